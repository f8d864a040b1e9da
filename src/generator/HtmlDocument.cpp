#include "generator/HtmlDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "generator/DocumentFile.h"
#include "util/CodePage.h"
#include "util/SystemMessage.h"

namespace kalv {
std::string SystemErrorText(int error_number) { return SystemMessage(error_number); }

namespace {

std::unique_ptr<char[]> EncodedBuffer(const DocumentEncoder& encoder, std::size_t size) {
    if (encoder.Identity()) return nullptr;
    return std::unique_ptr<char[]>(new char[DocumentEncoder::OutputRoom(size)]);
}

}  // namespace

HtmlDocument::HtmlDocument(std::string path, DocumentEncoding encoding,
                           const ProtectedFiles& protect)
    : path_(std::move(path)),
      file_(std::make_unique<DocumentFile>(path_, encoding, protect)),
      buffer_(new char[kBufferSize]),
      encoder_(encoding),
      encoded_(EncodedBuffer(encoder_, kBufferSize)) {}

HtmlDocument::HtmlDocument(InMemoryDocument, DocumentEncoding encoding)
    : buffer_(new char[kBufferSize]),
      encoder_(encoding),
      encoded_(EncodedBuffer(encoder_, kBufferSize)),
      in_memory_(true) {}

HtmlDocument::~HtmlDocument() {
    if (!file_) return;
    // A kept document holds what was written before the error, as far as it can be written;
    // the file removes what it created itself.
    try {
        Flush();
    } catch (const IoError&) {
    }
}

void HtmlDocument::ComposeLine(std::string& out, std::initializer_list<std::string_view> parts) {
    std::size_t room = kPieceCap;
    for (std::string_view part : parts) {
        const std::size_t n = std::min(part.size(), room);
        out.append(part.data(), n);
        room -= n;
    }
    out += "\r\n";
}

void HtmlDocument::Append(std::string_view bytes) {
    if (kBufferSize - used_ < bytes.size()) {
        Flush();
        if (bytes.size() > kBufferSize) {  // larger than the buffer: straight out
            const std::size_t keep = used_;
            for (std::size_t at = 0; at < bytes.size(); at += kBufferSize) {
                const std::size_t n = std::min(kBufferSize, bytes.size() - at);
                std::memcpy(buffer_.get(), bytes.data() + at, n);
                used_ = n;
                Flush();
            }
            used_ = keep;
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void HtmlDocument::Flush() {
    const char* out = buffer_.get();
    std::size_t size = used_;
    if (encoded_) {
        size = encoder_.Encode(buffer_.get(), used_, encoded_.get());
        out = encoded_.get();
    }
    used_ = 0;
    if (in_memory_) {
        text_.append(out, size);
        return;
    }
    if (file_) file_->Write(out, size);
}

void HtmlDocument::Close() {
    Flush();
    if (!file_) return;
    std::unique_ptr<DocumentFile> file = std::move(file_);
    file->Close();
}

}  // namespace kalv

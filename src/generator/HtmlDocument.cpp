/*
 * Collects a document's windows-1251 text in one buffer and passes it on, encoded where needed, to
 * a DocumentFile or to a string. Append and the inline writers of the class fill the buffer, Flush
 * empties and encodes it, and Put alone chooses the destination. Close has to be called for a
 * document to count as finished; the destructor handles one that was not.
 */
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

// A null result is what tells Flush to put the buffer out unencoded.
std::unique_ptr<char[]> EncodedBuffer(const DocumentEncoder& encoder, std::size_t size) {
    if (encoder.Identity()) return nullptr;
    return std::unique_ptr<char[]>(new char[size]);
}

}  // namespace

// Members are initialised in the order of their declaration: path_ is filled before file_ opens
// it, and encoder_ is ready before encoded_ asks it.
HtmlDocument::HtmlDocument(std::string path, DocumentEncoding encoding,
                           const ProtectedFiles& protect)
    : path_(std::move(path)),
      file_(std::make_unique<DocumentFile>(path_, encoding, protect)),
      buffer_(new char[kBufferSize]),
      encoder_(encoding),
      encoded_(EncodedBuffer(encoder_, kEncodedSize)) {}

HtmlDocument::HtmlDocument(InMemoryDocument, DocumentEncoding encoding)
    : buffer_(new char[kBufferSize]),
      encoder_(encoding),
      encoded_(EncodedBuffer(encoder_, kEncodedSize)),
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

// The cap is shared by all the parts and leaves out the line end: parts of 200 and 100 bytes give
// 200 + 55 + 2 = 257 bytes.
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
    if (!encoded_) {
        const std::size_t used = used_;
        used_ = 0;
        Put(buffer_.get(), used);
        return;
    }
    // Encoded a slice at a time into a buffer that holds the usual text of the whole buffer, so
    // that each flush is still about one write.
    const std::size_t used = used_;
    // Reset before anything is put out, so that after a failed write the destructor's Flush does
    // not send the same text again.
    used_ = 0;
    std::size_t pending = 0;
    for (std::size_t at = 0; at < used; at += kEncodeSlice) {
        const std::size_t n = std::min(kEncodeSlice, used - at);
        // Reckons with the worst case: a full slice may need 16384 * 7 + 8 = 114696 of the 327680
        // bytes, so more than 212984 pending bytes are put out first.
        if (kEncodedSize - pending < DocumentEncoder::OutputRoom(n)) {
            Put(encoded_.get(), pending);
            pending = 0;
        }
        pending += encoder_.Encode(buffer_.get() + at, n, encoded_.get() + pending);
    }
    Put(encoded_.get(), pending);
}

void HtmlDocument::Put(const char* bytes, std::size_t size) {
    if (in_memory_)
        text_.append(bytes, size);
    else if (file_)
        file_->Write(bytes, size);
}

void HtmlDocument::Close() {
    Flush();
    if (!file_) return;
    // Taken out of the member first: if closing throws, the local pointer destroys the file and
    // its cleanup runs, and ~HtmlDocument finds nothing left to flush.
    std::unique_ptr<DocumentFile> file = std::move(file_);
    file->Close();
}

}  // namespace kalv

#include "generator/HtmlDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/CodePage.h"
#include "util/NativePath.h"
#include "util/SystemMessage.h"

namespace kalv {
std::string SystemErrorText(int error_number) { return SystemMessage(error_number); }

HtmlDocument::HtmlDocument(std::string path)
    : path_(std::move(path)), buffer_(new char[kBufferSize]) {
    const std::string native = NativePath(path_);
    fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        created_ = true;
        return;
    }
    if (errno == EEXIST) fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail(errno);
}

HtmlDocument::HtmlDocument(InMemoryDocument) : buffer_(new char[kBufferSize]), in_memory_(true) {}

HtmlDocument::~HtmlDocument() {
    if (fd_ < 0) return;
    if (created_) {
        ::close(fd_);
        ::unlink(NativePath(path_).c_str());
        return;
    }
    // A kept document holds what was written before the error, as far as it can be written.
    try {
        Flush();
    } catch (const IoError&) {
    }
    ::close(fd_);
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
    if (in_memory_) {
        text_.append(buffer_.get(), used_);
        used_ = 0;
        return;
    }
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        if (n == 0) Fail(EIO);
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void HtmlDocument::Close() {
    if (in_memory_) {
        Flush();
        return;
    }
    if (fd_ < 0) return;
    Flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error_number = errno;
        if (created_) ::unlink(NativePath(path_).c_str());
        Fail(error_number);
    }
}

void HtmlDocument::Fail(int error_number) {
    used_ = 0;
    throw IoError(SystemErrorText(error_number));
}

}  // namespace kalv

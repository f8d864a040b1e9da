#include "generator/DocumentFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>

#include "generator/HtmlDocument.h"
#include "generator/Koi8Conversion.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv {
namespace {

// The file a symbolic link finally leads to, or nothing when that cannot be told.
std::optional<std::string> LinkTarget(const std::string& path) {
    std::unique_ptr<char, decltype(&::free)> real(::realpath(NativePath(path).c_str(), nullptr),
                                                  &::free);
    if (!real) return std::nullopt;
    return PathFromNative(real.get());
}

}  // namespace

DocumentFile::DocumentFile(std::string path, DocumentEncoding encoding,
                           const ProtectedFiles& protect)
    : path_(std::move(path)), target_(path_) {
    const std::string native = NativePath(path_);
    struct stat info {};
    bool exists = ::lstat(native.c_str(), &info) == 0;
    const bool link = exists && S_ISLNK(info.st_mode);
    if (link) exists = ::stat(native.c_str(), &info) == 0;  // a link that leads nowhere: no file
    if (exists) {
        if (const ProtectedFile* own = protect.Of(info.st_dev, info.st_ino))
            throw std::runtime_error(ProtectedFileRefusal(path_, *own));
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            OpenStream();
            return;
        }
    }
    if (encoding != DocumentEncoding::kKoi8R) {
        OpenDocument(exists);
        return;
    }
    if (exists) {
        // It must be a file that may be written (a read-only document is refused here, as a
        // direct write refuses it); it keeps its old text until the rename replaces it.
        if (S_ISDIR(info.st_mode)) Fail(EISDIR);
        if (::faccessat(AT_FDCWD, native.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
        if (link) {
            const std::optional<std::string> target = LinkTarget(path_);
            if (!target) {  // no file to put the temporary file beside: written through the link
                OpenDocument(true);
                return;
            }
            target_ = *target;
        }
    }
    OpenTemporary();
}

DocumentFile::~DocumentFile() { Abandon(); }

void DocumentFile::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (streaming_) return;
    if (!temporary_.empty()) ::unlink(NativePath(temporary_).c_str());
    temporary_.clear();
    if (created_) ::unlink(NativePath(path_).c_str());
    created_ = false;
}

void DocumentFile::OpenStream() {
    // Opened without waiting: a FIFO without a reader is refused, not waited on.
    fd_ = ::open(NativePath(path_).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno == ENXIO)
            throw IoError(std::string("Канал \""_w) + path_ + std::string("\" никто не читает"_w));
        Fail(errno);
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error_number = errno;
        ::close(fd_);
        fd_ = -1;
        Fail(error_number);
    }
    streaming_ = true;
}

void DocumentFile::OpenDocument(bool exists) {
    const std::string native = NativePath(path_);
    if (!exists) {
        fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            created_ = true;
            return;
        }
        if (errno != EEXIST) Fail(errno);
    }
    fd_ = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail(errno);
}

void DocumentFile::OpenTemporary() {
    const std::string temporary = Koi8TemporaryPath(target_);
    // Whatever stands under that name (an old temporary file, a link, a pipe) is replaced by a
    // new empty file: nothing is ever written through it.
    const std::string native = NativePath(temporary);
    constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    fd_ = ::open(native.c_str(), kCreate, 0666);
    if (fd_ < 0 && errno == EEXIST) {
        ::unlink(native.c_str());
        fd_ = ::open(native.c_str(), kCreate, 0666);
    }
    if (fd_ < 0) Fail(errno);
    temporary_ = temporary;
}

void DocumentFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        if (n == 0) Fail(EIO);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void DocumentFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail(errno);
    if (!temporary_.empty()) {
        if (::rename(NativePath(temporary_).c_str(), NativePath(target_).c_str()) != 0) Fail(errno);
        temporary_.clear();
    }
    created_ = false;
    streaming_ = false;
}

void DocumentFile::Fail(int error_number) { throw IoError(SystemErrorText(error_number)); }

}  // namespace kalv

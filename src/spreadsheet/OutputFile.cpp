/*
 * Decides at construction how the finished bytes will reach the chosen path, and keeps that
 * decision in copy_into_ for Commit. A regular or new file is replaced by a rename; other targets
 * have the bytes copied into them. The constructor closes the temporary file it creates, so the
 * writer opens it by name and must have written everything out before Commit. While temporary_
 * holds a name the destructor unlinks that file, and only a successful rename clears it, so after
 * a copy the temporary file is removed too.
 */
#include "spreadsheet/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "spreadsheet/SheetError.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::sheet {

namespace {

// Keeps the slash, so a name can be appended directly: "a/b.ods" gives "a/", "b.ods" gives "./".
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mask can be read only by setting it, hence the second call to restore it. A mask of 022
// gives 0644; mkstemp alone would leave 0600.
mode_t UsualMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// One write may take only part of the data, so the loop goes on from where it stopped. A result of
// 0 counts as failure, or the loop might never end.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)), native_(NativePath(path_)) {
    struct stat target {};
    const bool exists = ::stat(native_.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) ThrowWriteError(path_, EISDIR);
    copy_into_ = exists && !S_ISREG(target.st_mode);
    // A symbolic link is never replaced by the rename: the file it names is (found in full),
    // unless that lies among the system's special files (/dev/stdout names the process's
    // standard output, a regular file when that is redirected): then it is written into.
    struct stat link {};
    if (exists && !copy_into_ && ::lstat(native_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(native_.c_str(), nullptr);
        const std::string resolved = real != nullptr ? real : "";
        std::free(real);
        if (resolved.empty() || resolved.starts_with("/proc/") || resolved.starts_with("/dev/") ||
            native_.starts_with("/dev/") || native_.starts_with("/proc/"))
            copy_into_ = true;
        else
            native_ = resolved;
    }
    // Computed after the link is resolved: a rename works only within one file system, so the
    // temporary file must lie beside the real target.
    std::string directory = DirectoryOf(native_);
    if (copy_into_) {
        const char* tmp = std::getenv("TMPDIR");
        directory = tmp != nullptr && *tmp != '\0' ? std::string(tmp) + "/" : std::string("/tmp/");
    }
    std::string name = directory + "." + BaseOf(native_) + ".XXXXXX";
    // mkstemp replaces the X's in place and needs a writable, zero-terminated buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) ThrowWriteError(path_, errno);
    temporary_ = buffer.data();
    ::fchmod(fd, exists && !copy_into_ ? (target.st_mode & 07777) : UsualMode());
    ::close(fd);
}

OutputFile::~OutputFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Commit() {
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowWriteError(path_, errno);
    if (!copy_into_) {
        // Synced before the rename, so that a crash cannot leave the chosen name on a file whose
        // contents never reached the disk. errno is saved because close may change it.
        const bool synced = ::fsync(fd) == 0;
        const int error = errno;
        ::close(fd);
        if (!synced) ThrowWriteError(path_, error);
        if (::rename(temporary_.c_str(), native_.c_str()) != 0)
            ThrowWriteError(path_, errno);
        temporary_.clear();
        // Syncing the directory makes the rename itself durable. A failure here is ignored, since
        // the new file is already in place.
        const int dir = ::open(DirectoryOf(native_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return;
    }
    const int out = ::open(native_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(fd);
        ThrowWriteError(path_, error);
    }
    char block[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (!WriteAll(out, block, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    const int error = errno;
    ::close(fd);
    // Some file systems report a failed write only on close, so its result counts.
    if (::close(out) != 0) ok = false;
    if (!ok) ThrowWriteError(path_, error != 0 ? error : EIO);
}

}  // namespace kalv::sheet

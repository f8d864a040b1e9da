/*
 * Reads a regular file into memory in 64 KB pieces. What cannot be opened, and directories, give
 * nullopt; other refusals throw an error naming the path. The size limit is checked before reading
 * and again for each piece.
 */
#include "import/ImportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv {

namespace {

// Owns the descriptor, so it is closed on every return and throw; a negative one is left alone.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void Refuse(std::string_view before, std::string_view path, std::string_view after) {
    std::string text(before);
    text += path;
    text += after;
    throw std::runtime_error(text);
}

[[noreturn]] void ThrowReadError(std::string_view path) { Refuse(R"(Ошибка чтения файла : ")"_w, path, "\""); }

[[noreturn]] void ThrowTooLarge(std::string_view path) {
    Refuse(R"(Файл : ")"_w, path, R"(" слишком велик для импорта (больше 1 ГБ))"_w);
}

}  // namespace

std::optional<std::string> ReadImportFile(std::string_view path) {
    // Opened without waiting: a FIFO without a writer must not hold the program up.
    const FileDescriptor fd(::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat info {};
    // Opening a directory read-only succeeds on Linux, so it has to be recognised here.
    if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    if (!S_ISREG(info.st_mode))
        Refuse(R"(Файл : ")"_w, path,
               R"(" - не обычный файл (канал, устройство или гнездо), из него импорт невозможен)"_w);
    ::fcntl(fd.get(), F_SETFL, O_RDONLY);
    // A file of exactly kLargestImportFile bytes is still accepted. The check also bounds the
    // reserve below.
    if (static_cast<std::uint64_t>(info.st_size) > kLargestImportFile) ThrowTooLarge(path);

    try {
        std::string bytes;
        if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[1 << 16];
        for (;;) {
            const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                // A signal interrupted the read before any data came, so it is simply tried again.
                if (errno == EINTR) continue;
                ThrowReadError(path);
            }
            // A file that grows while it is read, or one whose size the system does not tell.
            if (bytes.size() + static_cast<std::size_t>(got) > kLargestImportFile) ThrowTooLarge(path);
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    } catch (const std::bad_alloc&) {
        // By now unwinding has freed bytes, which leaves memory for building the message.
        Refuse(R"(Не хватает памяти, чтобы прочесть файл : ")"_w, path, "\"");
    }
}

}  // namespace kalv

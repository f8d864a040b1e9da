#include "platform/profile/ProfileFile.h"

#include "util/NativePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "util/IntegerText.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

constexpr std::string_view kSpace = " \t";
constexpr std::size_t npos = std::string::npos;

std::string_view Strip(std::string_view s) {
    const auto first = s.find_first_not_of(kSpace);
    if (first == npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::string_view s = Strip(line);
    if (!s.starts_with('[')) return std::nullopt;
    const auto close = s.rfind(']');
    if (close == 0 || close == npos) return std::nullopt;
    return Strip(s.substr(1, close - 1));
}

struct KeyLine {
    std::string_view name;
    std::string_view value;
};

// The key and value of a "key=value" line; nothing for a section, comment or other line.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    const std::string_view s = Strip(line);
    if (s.starts_with(';') || s.starts_with('[')) return std::nullopt;
    const auto eq = s.find('=');
    if (eq == npos) return std::nullopt;
    return KeyLine{Strip(s.substr(0, eq)), Strip(s.substr(eq + 1))};
}

std::string Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return std::string(value.substr(1, value.size() - 2));
    return std::string(value);
}

constexpr std::size_t kLargestFile = 16u << 20;  // a settings file is a few kilobytes

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        const bool ok = ::close(fd_) == 0;
        fd_ = -1;
        return ok;
    }

private:
    int fd_;
};

// Opens without waiting (a FIFO or a device never holds the program up) and keeps the
// descriptor only for a regular file.
int OpenRegular(const std::string& native, int flags) {
    const int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

enum class Read { kMissing, kRead, kUnreadable };

Read ReadWholeFile(const std::string& native, std::string& bytes) {
    struct stat st{};
    if (::stat(native.c_str(), &st) != 0) return errno == ENOENT ? Read::kMissing : Read::kUnreadable;
    const Descriptor fd(OpenRegular(native, O_RDONLY));
    if (fd.get() < 0) return Read::kUnreadable;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return Read::kRead;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Read::kUnreadable;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > kLargestFile) return Read::kUnreadable;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The file that a write must change: the end of a chain of symbolic links (which need not exist
// yet), the path itself otherwise. Nothing when the chain loops or cannot be read.
std::optional<std::string> WriteTarget(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return path;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        if (!target.starts_with('/')) {
            const auto slash = path.rfind('/');
            if (slash != std::string::npos) target.insert(0, path.substr(0, slash + 1));
        }
        path = std::move(target);
    }
    return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes) {
    off_t at = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// A file the user may not change: the system refuses writing, or no one has the right to write
// it (a read-only file stays read-only for root too).
bool ReadOnlyFile(const std::string& native, const struct stat& st) {
    return (st.st_mode & 0222) == 0 || ::access(native.c_str(), W_OK) != 0;
}

constexpr std::string_view kTempMark = ".tmp~";

// Removes the temporary files that saves of the file by processes that no longer run left
// behind ("<name>.tmp~<process>-<n>").
void RemoveLeftTemporaries(const std::string& target) {
    const auto slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string prefix =
        (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kTempMark);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || end == rest.data() || *end != '-' || pid <= 0) continue;
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))
            continue;  // its save may still be running
        const std::string path = (slash == std::string::npos ? "" : directory) + std::string(name);
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// Writes the file over in place: it grows first, so that a full disk refuses before a byte
// changes, then the bytes, the new end, one flush.
bool WriteInPlace(const std::string& target, std::string_view text) {
    Descriptor fd(OpenRegular(target, O_WRONLY));
    if (fd.get() < 0) return false;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0) return false;
    if (static_cast<off_t>(text.size()) > st.st_size) {
        const int e = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(text.size()));
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) return false;
    }
    bool ok = WriteAll(fd.get(), text) && ::ftruncate(fd.get(), static_cast<off_t>(text.size())) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    return fd.Close() && ok;
}

std::atomic<unsigned> temp_counter{0};

}  // namespace

ProfileWriteError::ProfileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    std::string bytes;
    const Read read = ReadWholeFile(NativePath(path_), bytes);
    unreadable_ = read == Read::kUnreadable;
    if (read != Read::kRead) return;
    std::size_t start = 0;
    while (start < bytes.size()) {
        auto end = bytes.find('\n', start);
        if (end == npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (line.ends_with('\r')) line.pop_back();
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

std::size_t ProfileFile::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = SectionName(lines_[i]);
        if (name && EqualsIgnoringCase1251(*name, section)) return i;
    }
    return npos;
}

std::size_t ProfileFile::SectionEnd(std::size_t header) const {
    std::size_t i = header + 1;
    while (i < lines_.size() && !SectionName(lines_[i])) ++i;
    return i;
}

std::size_t ProfileFile::FindKey(std::size_t header, std::string_view key) const {
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const auto k = ParseKeyLine(lines_[i]);
        if (k && EqualsIgnoringCase1251(k->name, key)) return i;
    }
    return npos;
}

std::optional<std::string> ProfileFile::ReadString(std::string_view section,
                                                   std::string_view key) const {
    const std::size_t header = FindSection(section);
    if (header == npos) return std::nullopt;
    const std::size_t line = FindKey(header, key);
    if (line == npos) return std::nullopt;
    return Unquoted(ParseKeyLine(lines_[line])->value);
}

std::optional<std::int32_t> ProfileFile::ReadInteger(std::string_view section,
                                                     std::string_view key) const {
    const auto text = ReadString(section, key);
    if (!text) return std::nullopt;
    return ParseInteger(*text);
}

std::optional<bool> ProfileFile::ReadBool(std::string_view section, std::string_view key) const {
    const auto value = ReadInteger(section, key);
    if (!value) return std::nullopt;
    return *value != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    const std::size_t header = FindSection(section);
    if (header == npos) {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::string(key) + "=" + std::string(value));
        return;
    }
    const std::size_t line = FindKey(header, key);
    if (line != npos) {
        lines_[line] = std::string(ParseKeyLine(lines_[line])->name) + "=" + std::string(value);
        return;
    }
    std::size_t at = SectionEnd(header);
    while (at > header + 1 && Strip(lines_[at - 1]).empty()) --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  std::string(key) + "=" + std::string(value));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key,
                               std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ProfileFile::Save() const {
    // A file that could not be read is never replaced: what it held would be lost.
    if (unreadable_) throw ProfileWriteError(path_);
    const auto resolved = WriteTarget(NativePath(path_));
    if (!resolved) throw ProfileWriteError(path_);
    const std::string& target = *resolved;
    const std::string text = Text();

    struct stat st{};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) throw ProfileWriteError(path_);
    if (exists) {
        if (!S_ISREG(st.st_mode) || ReadOnlyFile(target, st)) throw ProfileWriteError(path_);
        std::string now;
        if (ReadWholeFile(target, now) == Read::kRead && now == text) return;  // nothing changes
    }
    RemoveLeftTemporaries(target);

    // A new file, or one that this user owns alone, is replaced by a rename, so that it is
    // always either the old or the new text; another user's file, a file with more names, or
    // one in a directory the user cannot write is written over in place.
    const bool in_place = exists && (st.st_uid != ::geteuid() || st.st_nlink > 1);
    if (!in_place) {
        const std::string temp = target + std::string(kTempMark) + std::to_string(::getpid()) +
                                 "-" + std::to_string(temp_counter++);
        Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd.get() >= 0) {
            bool ok = !exists || ::fchmod(fd.get(), st.st_mode & 07777) == 0;
            ok = ok && WriteAll(fd.get(), text) && ::fsync(fd.get()) == 0;
            ok = fd.Close() && ok;
            ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
            if (ok) return;
            ::unlink(temp.c_str());
            throw ProfileWriteError(path_);
        }
        if (!exists) throw ProfileWriteError(path_);
    }
    if (!WriteInPlace(target, text)) throw ProfileWriteError(path_);
}

}  // namespace kalv

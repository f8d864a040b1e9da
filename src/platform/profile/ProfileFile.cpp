#include "platform/profile/ProfileFile.h"

#include "util/NativePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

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

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    bytes = s.str();
    return true;
}

// The file that a write must replace: the target of a symbolic link, the path itself otherwise.
std::string WriteTarget(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    }
    return path;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::atomic<unsigned> temp_counter{0};

}  // namespace

ProfileWriteError::ProfileWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path) {}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    std::string bytes;
    if (!ReadWholeFile(NativePath(path_), bytes)) return;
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
    const std::string target = WriteTarget(NativePath(path_));
    const std::string temp = target + ".tmp~" + std::to_string(::getpid()) + "-" +
                             std::to_string(temp_counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw ProfileWriteError(path_);
    struct stat st{};
    bool ok = true;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ok = ::fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, Text()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        throw ProfileWriteError(path_);
    }
}

}  // namespace kalv

#include "util/FileUtils.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "util/NativePath.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

bool SameLetter(char a, char b) {
    UpCaseChar1251(a);
    UpCaseChar1251(b);
    return a == b;
}

// Wildcard match with backtracking over the last "*".
bool Match(std::string_view name, std::string_view mask) {
    std::size_t n = 0, m = 0, star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && SameLetter(mask[m], name[n])))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star != std::string_view::npos) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

std::string DocumentFileName(std::string_view text) {
    std::string name = Trimmed(text) + ".htm";
    CutToCapacity(name);
    return name;
}

std::string GroupDocumentFileName(std::string_view text) {
    std::string name = "G";  // built by appending: GCC 12 misreads "G" + string (-Wrestrict)
    name += Trimmed(text);
    name += ".htm";
    CutToCapacity(name);
    return name;
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (Match(name, mask)) return true;
    return mask.ends_with(".*") && name.find('.') == std::string_view::npos &&
           Match(std::string(name) + ".", mask.substr(0, mask.size() - 1));
}

void DeleteFilesByMask(std::string_view mask) {
    const auto slash = mask.rfind('/');
    const std::string directory(slash == std::string_view::npos ? "" : mask.substr(0, slash + 1));
    const std::string_view name_mask =
        slash == std::string_view::npos ? mask : mask.substr(slash + 1);

    const std::string native_directory = NativePath(directory);
    DIR* dir = ::opendir(directory.empty() ? "." : native_directory.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir)) {
        // Matched by its program text, deleted by the bytes the system gave: a name with
        // characters windows-1251 lacks ("?" in its program text) is still found and deleted.
        const std::string name = PathFromNative(entry->d_name);
        if (name.starts_with('.') || !MatchesMask(name, name_mask)) continue;
        struct stat st{};
        const std::string path = native_directory + entry->d_name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A read-only file is passed over, as the system of the original program did; no write
        // permission for anyone counts for root too.
        if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) continue;
        found.push_back(path);
    }
    ::closedir(dir);
    for (const auto& path : found) ::unlink(path.c_str());
}

bool FileExistsAt(std::string_view path) {
    struct stat st{};
    const std::string p = NativePath(path);
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void MakeDirectoryPath(std::string_view path) {
    std::string built;
    std::size_t start = 0;
    if (path.starts_with('/')) start = 1;  // components of an absolute path hang from the root
    while (start < path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (component.empty()) return;
        built = std::string(path.substr(0, end));
        ::mkdir(NativePath(built).c_str(), 0777);
        start = end + 1;
    }
}

}  // namespace kalv

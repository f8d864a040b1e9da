// ProtectedFiles: the program's own files that nothing it writes for the user (a document, the
// temporary file of a document, a report's PDF) may ever land on: the tables and memo files of
// the open catalogue, the settings file, the report files. A file is the same file when it has
// the same device and inode, whatever path, symbolic link or hard link leads to it. Each file's
// identity is taken once, when it is added (a file missing then cannot be written onto); a look-up
// costs one stat of the path looked up.
#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kalv {

struct ProtectedFile {
    std::string path;  // windows-1251, as the program names it
    std::string what;  // what it is, for the message: "таблица каталога", "файл настроек", ...
};

class ProtectedFiles {
public:
    ProtectedFiles() = default;
    ProtectedFiles(std::initializer_list<ProtectedFile> files);

    void Add(ProtectedFile file);
    bool empty() const { return files_.empty(); }

    // The protected file that path leads to (following links), or null when it leads to none
    // of them or to nothing at all.
    const ProtectedFile* At(std::string_view path) const;
    // The same for a file already looked at.
    const ProtectedFile* Of(dev_t device, ino_t inode) const;

private:
    struct Entry {
        ProtectedFile file;
        dev_t device;
        ino_t inode;
    };
    std::vector<Entry> files_;
};

// The refusal of a write onto a protected file, in windows-1251:
// Нельзя записать "PATH": это WHAT "FILE"; ничего не изменено (FILE only when it is another path)
std::string ProtectedFileRefusal(std::string_view path, const ProtectedFile& file);

// Throws std::runtime_error with that refusal when path leads to a protected file.
void RefuseProtectedFile(std::string_view path, const ProtectedFiles& files);

}  // namespace kalv

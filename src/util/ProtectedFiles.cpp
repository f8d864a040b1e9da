/*
 * Recognises protected files by what stat reports, not by comparing path texts. Add records device
 * and inode at that moment; At takes the same pair from the path asked about and leaves the search
 * to Of. RefuseProtectedFile turns a hit into an exception, so it has to be called before the
 * target is opened for writing.
 */
#include "util/ProtectedFiles.h"

#include <sys/stat.h>

#include <stdexcept>

#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv {

ProtectedFiles::ProtectedFiles(std::initializer_list<ProtectedFile> files) {
    for (const ProtectedFile& file : files) Add(file);
}

void ProtectedFiles::Add(ProtectedFile file) {
    struct stat info {};
    if (::stat(NativePath(file.path).c_str(), &info) != 0) return;
    files_.push_back({std::move(file), info.st_dev, info.st_ino});
}

// The pointer leads into files_, so a later Add may invalidate it. If one file was added under two
// paths, the first entry answers.
const ProtectedFile* ProtectedFiles::Of(dev_t device, ino_t inode) const {
    for (const Entry& entry : files_)
        if (entry.device == device && entry.inode == inode) return &entry.file;
    return nullptr;
}

const ProtectedFile* ProtectedFiles::At(std::string_view path) const {
    if (files_.empty()) return nullptr;
    struct stat target {};
    // A target that does not exist yet ends here and counts as unprotected.
    if (::stat(NativePath(path).c_str(), &target) != 0) return nullptr;
    return Of(target.st_dev, target.st_ino);
}

std::string ProtectedFileRefusal(std::string_view path, const ProtectedFile& file) {
    std::string text = std::string("Нельзя записать \""_w) + std::string(path) +
                       std::string("\": это "_w) + file.what;
    if (file.path != path) text += " \"" + file.path + "\"";
    return text + std::string("; ничего не изменено"_w);
}

void RefuseProtectedFile(std::string_view path, const ProtectedFiles& files) {
    if (const ProtectedFile* file = files.At(path))
        throw std::runtime_error(ProtectedFileRefusal(path, *file));
}

}  // namespace kalv

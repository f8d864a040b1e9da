// Paths in the program are windows-1251 texts, like every other text the user sees (they are
// typed into edits, kept in the settings file and shown in messages). The file system speaks
// UTF-8. NativePath is the one conversion at the system-call boundary: every open, stat, mkdir,
// rename, unlink, opendir and every argument handed to another program goes through it.
// PathFromNative is its inverse for names the system gives back (the executable's path,
// directory entries); a name that is not UTF-8 is taken as windows-1251 bytes already.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "util/CodePage.h"

namespace kalv {

inline std::string NativePath(std::string_view path) { return Cp1251ToUtf8(path); }

inline std::string PathFromNative(std::string_view native) {
    return IsValidUtf8(native) ? Utf8ToCp1251(native) : std::string(native);
}

// Whether a name the system gives comes back from its program text as the same bytes: every
// character it holds has a windows-1251 form ("中文.htm", "prog-αβγ" and "José" have not).
inline bool HasProgramText(std::string_view native) {
    return NativePath(PathFromNative(native)) == native;
}

// A path given from outside (a command line, a file dialog) that windows-1251 cannot hold: it
// would name another file ("??.htm"), so it is refused before anything is written.
class UnrepresentablePath : public std::runtime_error {
  public:
    explicit UnrepresentablePath(std::string_view native)
        : std::runtime_error(std::string("Путь \""_w) + PathFromNative(native) +
                             std::string("\" содержит знаки, которых нет в кодировке windows-1251; "
                                         "выберите имя без них"_w)) {}
};

// PathFromNative of a path that must be used exactly as given; UnrepresentablePath otherwise.
inline std::string ExactPathFromNative(std::string_view native) {
    if (!HasProgramText(native)) throw UnrepresentablePath(native);
    return PathFromNative(native);
}

}  // namespace kalv

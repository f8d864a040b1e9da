// Paths in the program are windows-1251 texts, like every other text the user sees (they are
// typed into edits, kept in the settings file and shown in messages). The file system speaks
// UTF-8. NativePath is the one conversion at the system-call boundary: every open, stat, mkdir,
// rename, unlink, opendir and every argument handed to another program goes through it.
// PathFromNative is its inverse for names the system gives back (the executable's path,
// directory entries); a name that is not UTF-8 is taken as windows-1251 bytes already.
#pragma once

#include <string>
#include <string_view>

#include "util/CodePage.h"

namespace kalv {

inline std::string NativePath(std::string_view path) { return Cp1251ToUtf8(path); }

inline std::string PathFromNative(std::string_view native) {
    return IsValidUtf8(native) ? Utf8ToCp1251(native) : std::string(native);
}

}  // namespace kalv

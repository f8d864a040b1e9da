// A database alias names the directory that holds its tables. The alias "Kalvinor" is defined in
// Databases.ini in the program directory: section [Kalvinor], key Path= (names are compared
// without regard to letter case; a relative path is taken from the program directory). Without
// the file, the section or the key, the alias is the directory "data/" in the program directory.
#pragma once

#include <string>
#include <string_view>

namespace kalv::dbase {

inline constexpr std::string_view kDefaultAlias = "Kalvinor";

// The directory of an alias, always ending in "/". program_dir is a program text (windows-1251)
// and may or may not end in "/"; the result is a file-system path (UTF-8), which is what tables,
// CreateTable and every path inside the engine take. An EngineError names its file in program
// text again.
std::string AliasDirectory(std::string_view program_dir, std::string_view alias = kDefaultAlias);

}  // namespace kalv::dbase

// Reading an import file whole.
//
// ReadImportFile gives the bytes of the file at path (windows-1251, as every path of the
// program), or nothing when the file cannot be opened for reading (missing, not permitted, a
// directory). A failure while reading an opened file throws std::runtime_error whose text
// (windows-1251) names the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalv {

std::optional<std::string> ReadImportFile(std::string_view path);

}  // namespace kalv

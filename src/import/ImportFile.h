// Reading an import file whole.
//
// ReadImportFile gives the file's bytes, or nothing when the file cannot be opened for reading
// (missing, not permitted, a directory). A failure while reading an opened file throws
// std::runtime_error whose text (windows-1251) names the file as given in display_name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

std::optional<std::string> ReadImportFile(const std::filesystem::path& file,
                                          std::string_view display_name);

}  // namespace kalv

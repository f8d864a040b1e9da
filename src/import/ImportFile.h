// Reading an import file whole.
//
// ReadImportFile gives the bytes of the file at path (windows-1251, as every path of the
// program), or nothing when the file cannot be opened for reading (missing, not permitted, a
// directory). It never waits and never runs out of memory: a FIFO, a device or a socket, a file
// of more than kLargestImportFile bytes, a read that fails and a file too large for the memory
// left throw std::runtime_error whose text (windows-1251) names the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

inline constexpr std::uint64_t kLargestImportFile = std::uint64_t{1} << 30;

std::optional<std::string> ReadImportFile(std::string_view path);

}  // namespace kalv

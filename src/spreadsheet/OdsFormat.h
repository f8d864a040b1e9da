// The parts of an OpenDocument spreadsheet that the writer and the reader share: the media
// type of the "mimetype" entry and the namespaces of the elements read and written.
#pragma once

#include <string_view>

namespace kalv::sheet::ods {

inline constexpr std::string_view kMediaType = "application/vnd.oasis.opendocument.spreadsheet";
inline constexpr std::string_view kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
inline constexpr std::string_view kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
inline constexpr std::string_view kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";

}  // namespace kalv::sheet::ods

// Texts of the catalogue and the settings as the modern document form writes them, so that they
// show as typed and never act as markup.
//
// EscapedText: "&" "<" ">" as "&amp;" "&lt;" "&gt;"; EscapedAttribute also '"' as "&quot;".
// CssFontFamily: a face name as a font-family value: the face attribute's list of names parted by
// commas, each trimmed and written as a quoted CSS string (backslash escapes for '"', '\\', '<',
// '>', '&' and control bytes, so that nothing ends the style block); empty names are dropped, and
// a face of none gives the empty text. Texts are windows-1251 bytes; other bytes pass unchanged.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

std::string EscapedText(std::string_view text);
std::string EscapedAttribute(std::string_view text);
std::string CssFontFamily(std::string_view face);

}  // namespace kalv

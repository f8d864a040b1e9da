// The CSV form of the exports: UTF-8 with a byte-order mark, ";" between fields, "," as the
// decimal separator, CR LF after every row, fields quoted as RFC 4180 says (a field holding
// ";", a quote, CR or LF is put in quotes, its quotes doubled). Dates are "dd.mm.yyyy".
// A text that a spreadsheet program would take for a formula (it starts with "=", "+", "-",
// "@", a tab or CR) is written with an apostrophe in front, the usual sign of a text; the
// reader takes that apostrophe away again, so the text comes back as it was.
#pragma once

#include <string_view>

namespace kalv::sheet {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr char kCsvSeparator = ';';
inline constexpr char kCsvDecimalSeparator = ',';
inline constexpr std::string_view kCsvRowEnd = "\r\n";
inline constexpr char kTextMark = '\'';

// True when a text written as it stands would be taken for a formula.
constexpr bool LooksLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

}  // namespace kalv::sheet

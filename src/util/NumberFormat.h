// The general number format: how codes, identifiers and prices are written into documents.
//
// The value rounded to 15 significant digits in its shortest form: no thousands separator, no
// trailing zeros after the decimal separator and no separator when nothing follows it, "-" before
// a negative value, "0" before the separator below 1 ("0,5"). A value whose integer part has more
// than 15 digits, and a non-zero value below 0.0001, is written in scientific form: one digit,
// the separator and further digits if any, "E", the exponent with "-" only when negative and no
// leading zeros ("1E15", "1,5E-5", "1,23456789012346E20"). Zero is "0"; a value that is not a
// number is "NAN", infinities "INF" and "-INF".
//
// Rounding follows the classic decimal conversion: the value is first taken to 18 significant
// digits, which are then rounded half up to 15.
//
// FormatGeneralTo writes the same text into a caller's buffer: values of up to 15 significant
// digits with at most 6 decimals (whole numbers, prices) take a quick way through integers;
// every other value goes through the decimal conversion (FormatGeneralByDigits).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalv {

// Room enough for any text of the general number format ("-1,23456789012346E-308").
inline constexpr std::size_t kGeneralTextMax = 32;

std::string FormatGeneral(double value, char decimal_separator);
// Writes the text at out (kGeneralTextMax bytes of room) and returns it.
std::string_view FormatGeneralTo(char* out, double value, char decimal_separator);
// The general number format through the 18-digit decimal conversion alone, without the quick
// way: the reference FormatGeneral must agree with.
std::string FormatGeneralByDigits(double value, char decimal_separator);

}  // namespace kalv

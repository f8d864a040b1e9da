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
#pragma once

#include <string>

namespace kalv {

std::string FormatGeneral(double value, char decimal_separator);

}  // namespace kalv

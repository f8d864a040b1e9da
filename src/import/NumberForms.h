// The two number forms of an import line, read exactly: no blanks, no other characters.
//
// Whole number: optional "+" or "-", then decimal digits (the value within -2147483648 ..
// 2147483647) or "$" and hexadecimal digits of either case (a value of up to 32 bits whose top
// bit is the sign, so "$FFFFFFFF" is -1; a "-" in front negates it).
// Decimal number: optional sign, digits with an optional "." and fraction digits (at least one
// digit in all), then optionally "E" or "e" and a whole number as above as the power of ten.
// The separator is always "."; a comma makes the text invalid.
// Both give nothing for an invalid text (an empty text and a sign alone included).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

std::optional<std::int32_t> ParseWholeNumber(std::string_view text);

// A decimal text beyond the range of double reads as an infinity, one below it as 0 or a
// subnormal; every value a price field can hold reads exactly as its nearest double.
std::optional<double> ParseDecimalNumber(std::string_view text);

// The exact value of a valid decimal text (REQUIRES: ParseDecimalNumber gives a value for it)
// rounded half away from zero to decimals fraction digits, as plain text: "-" for a value below
// zero, the whole part without leading zeros ("0" when it is zero), and for decimals > 0 a point
// and exactly that many digits ("1.5e2", 4 -> "150.0000"; "-0.00004", 4 -> "0.0000"). Nothing
// when the whole part would have more than max_whole_digits digits.
std::optional<std::string> FixedDecimalText(std::string_view text, int decimals,
                                            int max_whole_digits);

}  // namespace kalv

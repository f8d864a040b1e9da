// Integer texts as the program reads them from settings and spin edits: optional leading blanks,
// an optional sign, then decimal digits, or hexadecimal digits after "0x", "0X" or "$". Nothing
// may follow the digits. A decimal value must fit 32 signed bits; a hexadecimal one may use all
// 32 bits and is taken as their signed value ("0xFFFFFFFF" is -1).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kalv {

// The value, or nothing when the text is not a number.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A code typed by the user: an optional sign and decimal digits, nothing else (no blanks, no
// hexadecimal), within 32 signed bits; nothing otherwise.
std::optional<std::int32_t> ParseSignedDecimal(std::string_view text);

}  // namespace kalv

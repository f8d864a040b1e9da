// Subgroup and item identifiers: the keys that link the three catalogue levels.
//
// A subgroup identifier is group code x 10000 + subgroup code, computed in 32-bit signed
// arithmetic that wraps on overflow (no value is refused). An item identifier is the decimal
// subgroup identifier padded on the left with "0" to 9 characters followed by the decimal item
// code padded to 6 characters; a minus sign counts as a character (the zeros go in front of it)
// and a longer form is never cut.
#pragma once

#include <cstdint>
#include <string>

namespace kalv {

std::int32_t MakeSubgroupId(std::int32_t subgroup_code, std::int32_t group_code);
std::string MakeItemId(std::int32_t item_code, std::int32_t subgroup_id);

// The lowest and highest subgroup code of a group's identifier range, and the same for the
// item codes of a subgroup's range.
inline constexpr std::int32_t kFirstSubgroupCode = 0;
inline constexpr std::int32_t kLastSubgroupCode = 9999;
inline constexpr std::int32_t kFirstItemCode = 0;
inline constexpr std::int32_t kLastItemCode = 999999;

// The code after a code, in the same wrapping 32-bit arithmetic: the code a new record gets
// when it goes one above the highest record of its range (an empty range reads 0, giving 1).
inline constexpr std::int32_t NextCode(std::int32_t last_code) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(last_code) + 1u);
}

}  // namespace kalv

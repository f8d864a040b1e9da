// HtmlColourNames: the fixed list of the 16 basic colour keywords of HTML 4.01, index 0..15, and
// their standard colour values. Every colour choice of the program is an index into this list
// (-1 for none); generated HTML writes the name itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kalv {

inline constexpr std::array<std::string_view, 16> HtmlColourNames = {
    "Black", "Maroon", "Green", "Olive", "Navy",   "Purple",  "Teal", "Gray",
    "Silver", "Red", "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

// The colour value of each name, as 0x00BBGGRR (the font dialog's form): Navy is 00 00 80 in
// red, green, blue and 0x800000 here.
inline constexpr std::array<std::uint32_t, 16> HtmlColourValues = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

}  // namespace kalv

// The style pickers: the "(Шрифт)" button of a text-style column fills the font dialog from the
// column, and on OK copies face, size, colour and effects back.
//
// Translations between the column and the dialog:
//   HTML size 1..7 -> points = size x 10; points -> size = points / 10 rounded half to even,
//   brought into 1..7.
//   colour index   -> the colour value of its name (ColourOfName); colour value -> the first list
//   entry equal to ColourNameOf(value), trimmed and lower-cased on both sides, else "Black".
// Strike-out is ignored. Cancel leaves the column exactly as it was. The picker neither posts
// table edits nor saves the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/Dialogs.h"
#include "settings/HtmlColours.h"

namespace kalv {

inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// The colour value of a name of HtmlColourNames. Any other name shows "Error" in a plain box and
// gives white.
std::uint32_t ColourOfName(std::string_view name, Dialogs& dialogs);
// The name of a colour value of HtmlColourValues; empty for any other value.
std::string_view ColourNameOf(std::uint32_t colour);

// points / 10, half to even, into 1..7.
int HtmlSizeOfPoints(int points);

// One text-style column of the page "Настройка HTML(детали)", as references into the settings
// model. size_text is the spin edit's text; colour_index is the selection (-1: none) of the
// colour list, whose entries are HtmlColourNames in order.
struct TextStyleColumn {
    std::string& face;
    std::string& size_text;
    int& colour_index;
    bool& underline;
    bool& bold;
    bool& italic;
};

void PickTextStyle(TextStyleColumn column, Dialogs& dialogs);

}  // namespace kalv

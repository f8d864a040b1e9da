/*
 * Links the font dialog to a column of text style settings, translating between colour values and
 * list indexes and between points and HTML sizes. PickTextStyle fills the dialog from the column
 * and writes back only when ChooseFont returns true.
 */
#include "settings/StylePicker.h"

#include "settings/SettingsPages.h"
#include "util/TextUtils.h"

namespace kalv {

std::uint32_t ColourOfName(std::string_view name, Dialogs& dialogs) {
    for (std::size_t i = 0; i < HtmlColourNames.size(); ++i)
        if (HtmlColourNames[i] == name) return HtmlColourValues[i];
    dialogs.Message(MessageKind::Plain, "Error");
    return kWhite;
}

std::string_view ColourNameOf(std::uint32_t colour) {
    for (std::size_t i = 0; i < HtmlColourValues.size(); ++i)
        if (HtmlColourValues[i] == colour) return HtmlColourNames[i];
    return {};
}

int HtmlSizeOfPoints(int points) {
    // Floor division keeps the remainder in 0..9 for negative points too.
    int whole = points / 10;
    int rest = points % 10;
    if (rest < 0) {
        rest += 10;
        --whole;
    }
    // Rounds to the nearest size, and a half to the even one: 25 points give 2, 35 give 4.
    if (rest > 5 || (rest == 5 && whole % 2 != 0)) ++whole;
    return whole < 1 ? 1 : whole > 7 ? 7 : whole;
}

void PickTextStyle(TextStyleColumn column, Dialogs& dialogs) {
    FontChoice choice;
    choice.face = column.face;
    // Black stands in when no colour is selected (-1) or the index is outside the list.
    choice.colour = kBlack;
    if (column.colour_index >= 0 && column.colour_index < static_cast<int>(HtmlColourNames.size()))
        choice.colour = ColourOfName(HtmlColourNames[static_cast<std::size_t>(column.colour_index)], dialogs);
    // One HTML size counts as 10 points, the inverse of HtmlSizeOfPoints: size 3 goes out as 30
    // and returns as 3.
    choice.points = SpinEditValue(column.size_text) * 10;
    choice.underline = column.underline;
    choice.bold = column.bold;
    choice.italic = column.italic;
    choice.strike_out = false;
    if (!dialogs.ChooseFont(choice)) return;

    column.face = choice.face;
    column.size_text = std::to_string(HtmlSizeOfPoints(choice.points));
    column.underline = choice.underline;
    column.bold = choice.bold;
    column.italic = choice.italic;
    // Stays 0, Black, when the chosen colour is not one of the 16: ColourNameOf then gives an
    // empty name, which matches no entry.
    column.colour_index = 0;
    const std::string wanted = LoCased1251(Trimmed(ColourNameOf(choice.colour)));
    for (std::size_t i = 0; i < HtmlColourNames.size(); ++i) {
        if (LoCased1251(Trimmed(HtmlColourNames[i])) == wanted) {
            column.colour_index = static_cast<int>(i);
            break;
        }
    }
}

}  // namespace kalv

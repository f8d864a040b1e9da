/*
 * Turns the flags, colour and size of a TextStyle into the tags and attribute texts that a writer
 * puts around its text.
 */
#include "generator/TextStyle.h"

#include "settings/HtmlColours.h"
#include "settings/SettingsPages.h"
#include "util/CodePage.h"

namespace kalv {

std::string StyleOpenTags(const TextStyle& style) {
    std::string tags;
    if (style.underline) tags += "<u>";
    if (style.bold) tags += "<strong>";
    if (style.italic) tags += "<em>";
    return tags;
}

// Closes in the reverse of StyleOpenTags' order so that the elements nest: with underline and
// italic set, u opens first and closes last.
std::string StyleCloseTags(const TextStyle& style) {
    std::string tags;
    if (style.italic) tags += "</em>";
    if (style.bold) tags += "</strong>";
    if (style.underline) tags += "</u>";
    return tags;
}

// The range check comes before the cast, since -1 as a size_t would index far past the table.
std::string_view ColourNameOrEmpty(int colour_index) {
    if (colour_index < 0 || colour_index >= static_cast<int>(HtmlColourNames.size())) return {};
    return HtmlColourNames[static_cast<std::size_t>(colour_index)];
}

std::string_view FontColourName(const TextStyle& style) {
    const std::string_view name = ColourNameOrEmpty(style.colour_index);
    if (name.empty())
        throw NoColourSelected(std::string("Не выбран цвет шрифта в колонке \""_w) +
                               std::string(style.column) + "\"");
    return name;
}

std::string SizeValueText(const TextStyle& style) {
    return std::to_string(SpinEditValue(style.size_text));
}

}  // namespace kalv

// TextStyle: how one kind of generated text looks, as the settings pages show it at the moment
// of writing, and the inline tags and font attributes the writers make of it.
//
// StyleOpenTags: "<u>" if underline, "<strong>" if bold, "<em>" if italic, in this order;
// StyleCloseTags: "</em>", "</strong>", "</u>" in this order for the same flags.
// The font colour is the name of the selected entry of the style's colour list; a list without
// a selection has no name, and asking for it throws NoColourSelected naming the column.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kalv {

class NoColourSelected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TextStyle {
    std::string face;
    std::string size_text;  // the spin edit's text, as it stands
    int colour_index = -1;  // into HtmlColourNames; -1: nothing selected
    bool underline = false;
    bool bold = false;
    bool italic = false;
    std::string_view column;  // caption of its column on the settings page, for messages
};

std::string StyleOpenTags(const TextStyle& style);
std::string StyleCloseTags(const TextStyle& style);

// The name of an entry of HtmlColourNames; the empty text for an index outside 0..15 (a combo
// box without a selection).
std::string_view ColourNameOrEmpty(int colour_index);
// The font colour of a style; throws NoColourSelected when its list has no selection.
std::string_view FontColourName(const TextStyle& style);
// The spin edit's value as a decimal integer: the text read as a whole number in 1..7, or 1.
std::string SizeValueText(const TextStyle& style);

}  // namespace kalv

// The style block of the modern document form: one <style> element that gives the documents the
// look of the classic form on a desktop from the same settings (the four text styles, the page
// background, the table line colour and the head background), and keeps them readable on a
// phone and in print.
//
// Each style's face list, colour, HTML size (1..7 as x-small .. xxx-large, the sizes browsers
// give the font element) and bold, italic and underline go to its elements: the document heading
// h1, the group and subgroup headings h2 and h3 of a section, the head cells th and the body
// cells td of the item tables. A colour combo box without a selection sets no colour.
// On a narrow screen no text of the tables is smaller than the browser's default and a table
// wider than the screen scrolls inside its own box; in print the head row repeats on every page.
// The block is the same for every document of a run (it depends on the settings alone).
// Throws NoColourSelected when a font colour list has no selection, as the classic form does at
// the first text of that style.
#pragma once

#include <string>

#include "generator/GeneratorSettings.h"

namespace kalv {

// The CSS size keyword of an HTML font size 1..7 (a value outside is brought into it).
std::string_view CssFontSize(int html_size);

// The lines of the style block, "<style>" to "</style>", each ended with CR LF.
std::string ModernStyleSheet(const GeneratorSettings& settings);

}  // namespace kalv

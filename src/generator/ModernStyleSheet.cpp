/*
 * Turns the settings into CSS text. Small helpers each return declarations that begin with a space
 * and end with a semicolon, or nothing when a face or colour is not set, so the rules are made by
 * plain joining. The four text styles are worked out before the first line is added. Rule order
 * matters towards the end, where the narrow-screen rules must follow the general cell rules they
 * override.
 */
#include "generator/ModernStyleSheet.h"

#include <algorithm>
#include <array>

#include "generator/MarkupEscape.h"
#include "settings/SettingsPages.h"

namespace kalv {
namespace {

void Line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

// The declarations of a text style: face, size, colour, weight, slant, underline.
std::string FontDeclarations(const TextStyle& style) {
    std::string d;
    const std::string family = CssFontFamily(style.face);
    // An empty face list leaves the declaration out, so the browser's own font applies.
    if (!family.empty()) d += " font-family: " + family + ";";
    d += " font-size: " + std::string(CssFontSize(SpinEditValue(style.size_text))) + ";";
    d += " color: " + std::string(FontColourName(style)) + ";";
    // The normal values are written out too, because browsers make headings and head cells bold by
    // default and a style without bold would otherwise not show.
    d += style.bold ? " font-weight: bold;" : " font-weight: normal;";
    d += style.italic ? " font-style: italic;" : " font-style: normal;";
    d += style.underline ? " text-decoration: underline;" : " text-decoration: none;";
    return d;
}

std::string Background(int colour_index) {
    const std::string_view name = ColourNameOrEmpty(colour_index);
    return name.empty() ? std::string() : " background-color: " + std::string(name) + ";";
}

// The lines of the table and of its cells: solid in the chosen colour, or without a colour the
// raised and sunken grey lines that browsers give a table with a border.
std::string Border(int colour_index, bool cell) {
    const std::string_view name = ColourNameOrEmpty(colour_index);
    // The table is outset and its cells inset, which together give the raised and sunken look.
    if (name.empty()) return cell ? " border: 1px inset gray;" : " border: 1px outset gray;";
    return " border: 1px solid " + std::string(name) + ";";
}

}  // namespace

std::string_view CssFontSize(int html_size) {
    static constexpr std::array<std::string_view, 7> kSizes = {
        "x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large"};
    // The size is clamped first and then shifted to a zero-based index: 3 gives index 2, "medium";
    // 9 is brought to 7 and gives "xxx-large"; 0 gives "x-small".
    return kSizes[static_cast<std::size_t>(std::clamp(html_size, kMinHtmlSize, kMaxHtmlSize) - 1)];
}

std::string ModernStyleSheet(const GeneratorSettings& s) {
    const std::string heading = FontDeclarations(s.heading);
    const std::string section = FontDeclarations(s.section_heading);
    const std::string head = FontDeclarations(s.table_head);
    const std::string body = FontDeclarations(s.table_body);
    std::string out;
    Line(out, "<style>");
    Line(out, "html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }");
    Line(out, "body { margin: 8px;" + Background(s.page_background) + " overflow-wrap: break-word; }");
    // The classic heading paragraph and the spacer after it.
    Line(out, "h1 { margin: 1rem 0 3rem; text-align: center;" + heading + " }");
    Line(out, "h2, h3 { text-align: center;" + section + " }");
    Line(out, "h2 { margin: 1rem 0 0; }");
    Line(out, "h3 { margin: 0 0 1rem; }");
    // The selector "nav h2" is more specific than "h2", so it wins over the section style set
    // above; each property that style sets is given again here, or it would leak into the contents
    // heading.
    Line(out, "nav h2 { margin: 1rem 0; text-align: left; font-family: inherit; font-size: large; "
              "color: inherit; font-weight: bold; font-style: normal; text-decoration: underline; }");
    Line(out, "nav ul { margin: 1rem 0; padding: 0; list-style: none; }");
    Line(out, ".items { margin: 1rem 0; max-width: 100%; overflow-x: auto; }");
    Line(out, "table { margin: 0 auto; border-spacing: 1px;" + Border(s.table_line_colour, false) + " }");
    Line(out, "th, td { padding: 1px;" + Border(s.table_line_colour, true) + " }");
    Line(out, "th { text-align: center; vertical-align: middle;" + Background(s.table_head_background) +
                  head + " }");
    // Body cells take the page background, while head cells have a colour of their own.
    Line(out, "td { text-align: left; vertical-align: top;" + Background(s.page_background) + body +
                  " }");
    // The class makes these selectors outrank plain "td", so they change the alignment and leave
    // the rest of the body style in force.
    Line(out, "td.n, td.unit { text-align: center; }");
    Line(out, "td.price { text-align: right; white-space: nowrap; }");
    // A phone: nothing of the tables below the default text size.
    std::string narrow;
    // Size 3 is "medium", so just sizes 1 and 2 are raised. The rule has the same specificity as
    // the earlier one for th and wins by standing later.
    if (SpinEditValue(s.table_head.size_text) < 3) narrow += " th { font-size: medium; }";
    if (SpinEditValue(s.table_body.size_text) < 3) narrow += " td { font-size: medium; }";
    // With both sizes at 3 or more there is nothing to raise and the media block is left out.
    if (!narrow.empty()) Line(out, "@media (max-width: 40em) {" + narrow + " }");
    // Paper cannot scroll, so the box stops clipping wide tables; rows are kept from splitting
    // across pages.
    Line(out, "@media print { .items { overflow-x: visible; } thead { display: table-header-group; } "
              "tr { break-inside: avoid; } }");
    Line(out, "</style>");
    return out;
}

}  // namespace kalv

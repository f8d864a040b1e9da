/*
 * Writes one section: two headings and the table head go out first, then the item table is walked
 * from its first record and each item is sent as one finished row, then the table is closed. The
 * group and subgroup are read from their current records, so the caller must have positioned them.
 * During the walk ItemReader remembers the field numbers and QuietWalk holds back the controls.
 */
#include <array>
#include <string>

#include "generator/ItemWalk.h"
#include "generator/MarkupEscape.h"
#include "generator/ModernWriters.h"
#include "util/CodePage.h"
#include "util/GroupedNumber.h"

namespace kalv {
namespace {

// A heading element with its id, escaped; an element with neither id nor text is left out, as
// an empty element says nothing.
void HeadingLine(std::string& out, std::string_view element, std::string_view id,
                 std::string_view text) {
    if (id.empty() && text.empty()) return;
    out += "<";
    out += element;
    if (!id.empty()) out += " id=\"" + EscapedAttribute(id) + "\"";
    out += ">" + EscapedText(text) + "</" + std::string(element) + ">\r\n";
}

constexpr std::string_view kHeadRow =
    "<thead>\r\n<tr><th class=\"n\">N<br>п/п</th><th>Наименование</th><th>ЕдИзм</th>"
    "<th>Цена</th><th>Примечание</th></tr>\r\n</thead>\r\n"_w;

// The price cell's text: the general format, or fixed decimals grouped by three.
std::string PriceText(ItemReader& item, const GeneratorSettings& settings, char separator) {
    // A negative number of decimals selects the general format. In both formats an empty price
    // gives an empty cell, not a zero.
    if (settings.price_decimals < 0) return std::string(item.Number(item.price, "CENA"));
    const std::optional<double> price = item.Value(item.price, "CENA");
    if (!price) return {};
    return FormatFixedGrouped(*price, settings.price_decimals, separator);
}

}  // namespace

void WriteModernSection(HtmlDocument& document, const WriterContext& context,
                        const GeneratorSettings& settings, std::size_t row_limit,
                        bool with_group_anchor) {
    const char separator = context.decimal_separator;
    std::string out;
    // Without the anchor the id is empty, but the h2 still appears when the group has a name.
    HeadingLine(out, "h2", with_group_anchor ? "G" + NumberText(context.groups, "CODE", separator) : "",
                context.groups.GetText("NAME"));
    // This id has at least its "SG" prefix, so the h3 is written even for a subgroup without a
    // name and the anchor stays.
    HeadingLine(out, "h3", "SG" + NumberText(context.subgroups, "IDTHIS", separator),
                context.subgroups.GetText("NAME"));
    out += "<div class=\"items\">\r\n<table>\r\n";
    out += kHeadRow;
    document.Lines(out);

    dbase::Table& items = context.items;
    QuietWalk quiet(items);
    items.First();
    // With no items, or a limit of zero, tbody is left out and the table keeps just its head row.
    if (!items.Eof() && row_limit > 0) {
        document.Lines("<tbody>\r\n");
        // One reader serves the section, so the field numbers are looked up in the first row and
        // reused in the rest.
        ItemReader item(items, separator);
        for (std::size_t rows = 1;; ++rows) {
            std::string row = "<tr><td class=\"n\">";
            row += item.Number(item.code, "CODE");
            // The view from Text() lasts only until the next read, so each one is escaped into a
            // new string before the following field is read.
            row += "</td><td>" + EscapedText(item.Text(item.name, "NAME"));
            row += "</td><td class=\"unit\">" + EscapedText(item.Text(item.unit, "EDIZM"));
            row += "</td><td class=\"price\">" + PriceText(item, settings, separator);
            row += "</td><td>" + EscapedText(item.Text(item.note, "PRIM")) + "</td></tr>\r\n";
            document.Lines(row);
            // The limit is tested before moving on: with a limit of 3 the table is left on the
            // third item, and no record beyond it is visited.
            if (rows == row_limit) break;
            items.Next();
            if (items.Eof()) break;
        }
        document.Lines("</tbody>\r\n");
    }
    // Ended explicitly so that an error from enabling the controls reaches the caller; the
    // destructor would swallow it.
    quiet.End();
    document.Lines("</table>\r\n</div>\r\n");
}

}  // namespace kalv

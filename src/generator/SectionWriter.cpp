#include "generator/SectionWriter.h"

#include <array>
#include <string>

#include "generator/ItemWalk.h"
#include "generator/ModernWriters.h"
#include "util/CodePage.h"
#include "util/NumberFormat.h"

namespace kalv {

std::string GeneralNumberText(double value, char decimal_separator) {
    return FormatGeneral(value, decimal_separator);
}

std::string NumberText(const dbase::Table& table, std::string_view field, char decimal_separator) {
    if (table.IsFieldEmpty(field)) return {};
    return GeneralNumberText(table.GetFloat(field), decimal_separator);
}

std::string IntegerText(const dbase::Table& table, std::string_view field) {
    if (table.IsFieldEmpty(field)) return {};
    return std::to_string(table.GetInteger(field));
}

namespace {

void WriteHeading(HtmlDocument& document, const WriterContext& context, const TextStyle& h) {
    const std::string group_code = NumberText(context.groups, "CODE", context.decimal_separator);
    const std::string group_name = context.groups.GetText("NAME");
    const std::string subgroup_id =
        NumberText(context.subgroups, "IDTHIS", context.decimal_separator);
    const std::string subgroup_name = context.subgroups.GetText("NAME");
    document.Line({"<p align=\"center\"><font color=\"", FontColourName(h), "\" size=\"",
                   SizeValueText(h), "\""});
    document.Piece({"face=\"", h.face, "\">", "<a name=\"G", group_code, "\">", StyleOpenTags(h),
                    group_name, "</a>", "<br>", "<a name=\"SG", subgroup_id, "\">", subgroup_name,
                    "</a>"});
    document.Line({StyleCloseTags(h), "</font></p>"});
}

void WriteHeadRow(HtmlDocument& document, const GeneratorSettings& settings) {
    const TextStyle& t = settings.table_head;
    const std::string_view background = ColourNameOrEmpty(settings.table_head_background);
    const std::string open = StyleOpenTags(t);
    const std::string close = StyleCloseTags(t);
    document.Line({"<tr>"});
    document.Line({"    <td align=\"center\" bgcolor=\"", background, "\">"});
    document.Line({"     <p align=\"center\"><font"});
    const std::string_view colour = FontColourName(t);
    document.Line({"    color=\"", colour, "\" size=\"", t.size_text, "\" face=\"", t.face, "\">",
                   open, "N <br>"});
    document.Line({"    п/п"_w, close, "</font></p>"});
    document.Line({"    </td>"});
    static constexpr std::array<std::string_view, 4> kLabels = {
        "Наименование"_w, "ЕдИзм"_w, "Цена"_w, "Примечание"_w};
    for (const std::string_view label : kLabels) {
        document.Line({"    <td align=\"center\" bgcolor=\"", background, "\">"});
        document.Line({"     <font color=\"", colour, "\" size=\"", t.size_text, "\""});
        document.Line({"    face=\"", t.face, "\">", open, label, close, "</font></td>"});
    }
    document.Line({"</tr>"});
}

// A value cell's first line: "    <td align=..." with the page background.
void ComposeCellStart(std::string& block, const GeneratorSettings& settings, std::string_view align) {
    HtmlDocument::ComposeLine(block, {"    <td align=\"", align, "\" valign=\"top\" bgcolor=\"",
                                      ColourNameOrEmpty(settings.page_background), "\">"});
}

// The first three lines of an item row, which hold no body text.
std::string RowStartLines(const GeneratorSettings& settings) {
    std::string block;
    HtmlDocument::ComposeLine(block, {"<tr>"});
    ComposeCellStart(block, settings, "center");
    HtmlDocument::ComposeLine(block, {"     <p align=\"center\"><font"});
    return block;
}

// The constant parts of the item rows of one section after their first three lines, made once
// those of the first row are written (so that a body colour list without a selection stops the
// run at the first body text). A row is five pieces with a value each; what comes between two
// values is kept composed: the end of one piece, the whole lines after it and the parts before
// the next value. A piece is cut to 255 bytes from its start whatever its parts, so grouping
// its parts differently writes the same bytes.
struct RowParts {
    explicit RowParts(const GeneratorSettings& settings) {
        const TextStyle& b = settings.table_body;
        const std::string_view colour = FontColourName(b);
        const std::string font =
            "     <font color=\"" + std::string(colour) + "\" size=\"" + b.size_text + "\"";
        const std::string open = StyleOpenTags(b);
        const std::string close = StyleCloseTags(b);
        const std::string face = "    face=\"" + b.face + "\">" + open;
        // The lines between two value cells: their ends, the next cell's first two lines.
        auto between = [&](std::string_view align, bool after_number = false) {
            std::string block = "\r\n";
            if (after_number) {
                HtmlDocument::ComposeLine(block, {"</font></p>"});
                HtmlDocument::ComposeLine(block, {"    </td>"});
            }
            ComposeCellStart(block, settings, align);
            HtmlDocument::ComposeLine(block, {font});
            return block;
        };
        code_before = "    color=\"" + std::string(colour) + "\" size=\"" + b.size_text +
                      "\" face=\"" + b.face + "\">" + open + "&nbsp";
        code_after = close;
        before_name = between("left", true);
        before_unit = between("center");
        before_price = between("right");
        before_note = between("left");
        value_before = face;
        value_after = "&nbsp" + close + "</font></td>";
        price_before = face + "&nbsp";
        price_after = close + "</font></td>";
        row_end = "\r\n";
        HtmlDocument::ComposeLine(row_end, {"</tr>"});
    }
    std::string code_before, code_after;  // the number cell's third line around the code
    std::string before_name, before_unit, before_price, before_note, row_end;  // from CR LF
    std::string value_before, value_after;  // a text cell's third line around the text
    std::string price_before, price_after;  // the price cell's third line around the price
};

// An item row after its first three lines.
void WriteItemRowRest(HtmlDocument& document, const RowParts& parts, ItemReader& item) {
    document.Piece({parts.code_before, item.Number(item.code, "CODE"), parts.code_after});
    document.Lines(parts.before_name);
    document.Piece({parts.value_before, item.Text(item.name, "NAME"), parts.value_after});
    document.Lines(parts.before_unit);
    document.Piece({parts.value_before, item.Text(item.unit, "EDIZM"), parts.value_after});
    document.Lines(parts.before_price);
    document.Piece({parts.price_before, item.Number(item.price, "CENA"), parts.price_after});
    document.Lines(parts.before_note);
    document.Piece({parts.value_before, item.Text(item.note, "PRIM"), parts.value_after});
    document.Lines(parts.row_end);
}

}  // namespace

void WriteSubgroupSection(HtmlDocument& document, const WriterContext& context,
                          std::size_t row_limit, bool with_group_anchor) {
    const GeneratorSettings settings = context.Settings();
    if (settings.modern) {
        WriteModernSection(document, context, settings, row_limit, with_group_anchor);
        return;
    }
    WriteHeading(document, context, settings.section_heading);
    document.Line({"<p align=\"center\">"});
    document.Line({"<table border=\"1\" bordercolor=\"",
                   ColourNameOrEmpty(settings.table_line_colour),
                   "\" cellpadding=\"1\" cellspacing=\"1\">"});
    WriteHeadRow(document, settings);
    dbase::Table& items = context.items;
    QuietWalk quiet(items);
    items.First();
    if (!items.Eof() && row_limit > 0) {
        const std::string row_start = RowStartLines(settings);
        document.Lines(row_start);
        const RowParts parts(settings);
        ItemReader item(items, context.decimal_separator);
        for (std::size_t rows = 1;; ++rows) {
            WriteItemRowRest(document, parts, item);
            if (rows == row_limit) break;
            items.Next();
            if (items.Eof()) break;
            document.Lines(row_start);
        }
    }
    quiet.End();
    document.Line({"</table>"});
    document.Line({"</p>"});
}

}  // namespace kalv

#include "generator/SectionWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "util/CodePage.h"
#include "util/NumberFormat.h"

namespace kalv {

std::string GeneralNumberText(double value, char decimal_separator) {
    // A whole number below 10^15 is its own shortest 15-digit form: the decimal integer. This
    // spares the general conversion for codes, identifiers and whole prices.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits,
                                       static_cast<long long>(value)).ptr;
        return std::string(digits, end);
    }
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
// run at the first body text). The lines that do not change from row to row are kept composed:
// each run of them is one block.
struct RowParts {
    explicit RowParts(const GeneratorSettings& settings) {
        const TextStyle& b = settings.table_body;
        const std::string_view colour = FontColourName(b);
        const std::string font =
            "     <font color=\"" + std::string(colour) + "\" size=\"" + b.size_text + "\"";
        auto cell = [&](std::string& block, std::string_view align) {
            ComposeCellStart(block, settings, align);
        };
        HtmlDocument::ComposeLine(before_name, {"</font></p>"});
        HtmlDocument::ComposeLine(before_name, {"    </td>"});
        cell(before_name, "left");
        HtmlDocument::ComposeLine(before_name, {font});
        cell(before_unit, "center");
        HtmlDocument::ComposeLine(before_unit, {font});
        cell(before_price, "right");
        HtmlDocument::ComposeLine(before_price, {font});
        cell(before_note, "left");
        HtmlDocument::ComposeLine(before_note, {font});
        HtmlDocument::ComposeLine(row_end, {"</tr>"});
        number_font = "    color=\"" + std::string(colour) + "\" size=\"" + b.size_text +
                      "\" face=\"" + b.face + "\">";
        face = "    face=\"" + b.face + "\">";
        open = StyleOpenTags(b);
        close = StyleCloseTags(b);
    }
    std::string before_name, before_unit, before_price, before_note, row_end;
    std::string number_font, face, open, close;
};

// The third line of a value cell.
void WriteValueLine(HtmlDocument& document, const RowParts& parts, std::string_view before,
                    std::string_view after) {
    document.Line({parts.face, parts.open, before, after, parts.close, "</font></td>"});
}

// An item row after its first three lines.
void WriteItemRowRest(HtmlDocument& document, const RowParts& parts, const dbase::Table& items,
                      char separator) {
    static constexpr std::string_view kNbsp = "&nbsp";
    document.Line({parts.number_font, parts.open, kNbsp, NumberText(items, "CODE", separator),
                   parts.close});
    document.Lines(parts.before_name);
    WriteValueLine(document, parts, items.GetText("NAME"), kNbsp);
    document.Lines(parts.before_unit);
    WriteValueLine(document, parts, items.GetText("EDIZM"), kNbsp);
    document.Lines(parts.before_price);
    WriteValueLine(document, parts, kNbsp, NumberText(items, "CENA", separator));
    document.Lines(parts.before_note);
    WriteValueLine(document, parts, items.GetText("PRIM"), kNbsp);
    document.Lines(parts.row_end);
}

}  // namespace

void WriteSubgroupSection(HtmlDocument& document, const WriterContext& context) {
    const GeneratorSettings settings = context.Settings();
    WriteHeading(document, context, settings.section_heading);
    document.Line({"<p align=\"center\">"});
    document.Line({"<table border=\"1\" bordercolor=\"",
                   ColourNameOrEmpty(settings.table_line_colour),
                   "\" cellpadding=\"1\" cellspacing=\"1\">"});
    WriteHeadRow(document, settings);
    dbase::Table& items = context.items;
    items.First();
    if (!items.Eof()) {
        const std::string row_start = RowStartLines(settings);
        document.Lines(row_start);
        const RowParts parts(settings);
        for (;;) {
            WriteItemRowRest(document, parts, items, context.decimal_separator);
            items.Next();
            if (items.Eof()) break;
            document.Lines(row_start);
        }
    }
    document.Line({"</table>"});
    document.Line({"</p>"});
}

}  // namespace kalv

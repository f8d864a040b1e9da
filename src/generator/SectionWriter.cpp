#include "generator/SectionWriter.h"

#include <array>
#include <string>

#include "util/CodePage.h"
#include "util/NumberFormat.h"

namespace kalv {

std::string NumberText(const dbase::Table& table, std::string_view field, char decimal_separator) {
    if (table.IsFieldEmpty(field)) return {};
    return FormatGeneral(table.GetFloat(field), decimal_separator);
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

// The constant parts of the item rows of one section, made at the first row (so that a body
// colour list without a selection fails only where a body text is written).
struct RowParts {
    explicit RowParts(const GeneratorSettings& settings) {
        const TextStyle& b = settings.table_body;
        const std::string_view background = ColourNameOrEmpty(settings.page_background);
        const std::string_view colour = FontColourName(b);
        auto cell = [&](std::string_view align) {
            return "    <td align=\"" + std::string(align) + "\" valign=\"top\" bgcolor=\"" +
                   std::string(background) + "\">";
        };
        centre_cell = cell("center");
        left_cell = cell("left");
        right_cell = cell("right");
        number_font = "    color=\"" + std::string(colour) + "\" size=\"" + b.size_text +
                      "\" face=\"" + b.face + "\">";
        font = "     <font color=\"" + std::string(colour) + "\" size=\"" + b.size_text + "\"";
        face = "    face=\"" + b.face + "\">";
        open = StyleOpenTags(b);
        close = StyleCloseTags(b);
    }
    std::string centre_cell, left_cell, right_cell, number_font, font, face, open, close;
};

void WriteValueCell(HtmlDocument& document, const RowParts& parts, const std::string& first_line,
                    std::string_view before, std::string_view after) {
    document.Line({first_line});
    document.Line({parts.font});
    document.Line({parts.face, parts.open, before, after, parts.close, "</font></td>"});
}

void WriteItemRow(HtmlDocument& document, const RowParts& parts, const dbase::Table& items,
                  char separator) {
    static constexpr std::string_view kNbsp = "&nbsp";
    const std::string code = NumberText(items, "CODE", separator);
    document.Line({"<tr>"});
    document.Line({parts.centre_cell});
    document.Line({"     <p align=\"center\"><font"});
    document.Line({parts.number_font, parts.open, kNbsp, code, parts.close});
    document.Line({"</font></p>"});
    document.Line({"    </td>"});
    WriteValueCell(document, parts, parts.left_cell, items.GetText("NAME"), kNbsp);
    WriteValueCell(document, parts, parts.centre_cell, items.GetText("EDIZM"), kNbsp);
    WriteValueCell(document, parts, parts.right_cell, kNbsp, NumberText(items, "CENA", separator));
    WriteValueCell(document, parts, parts.left_cell, items.GetText("PRIM"), kNbsp);
    document.Line({"</tr>"});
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
        const RowParts parts(settings);
        while (!items.Eof()) {
            WriteItemRow(document, parts, items, context.decimal_separator);
            items.Next();
        }
    }
    document.Line({"</table>"});
    document.Line({"</p>"});
}

}  // namespace kalv

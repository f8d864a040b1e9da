/*
 * Finds which column of a sheet holds which item field by scoring the first rows as possible
 * headers. MapColumns passes each text cell of a row to FieldOfHeader, which normalises it and
 * looks it up, and the row with the most recognised cells becomes the header. When no row
 * qualifies, the columns are taken by fixed position. Names are compared as windows-1251 bytes,
 * while the header texts kept in the map stay in UTF-8.
 */
#include "spreadsheet/ColumnMapping.h"

#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

// Lower case, without blanks, "ё" as "е": how headers are compared (windows-1251 bytes).
std::string Normalised(std::string_view utf8) {
    const std::string text = Utf8ToCp1251(utf8);
    std::string out;
    for (const char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // 0xA0 is the no-break space of windows-1251. Blanks go wherever they stand, so "Ед. изм."
        // becomes "ед.изм.".
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0) continue;
        // Capitals lie 32 below their small letters both in ASCII and in the Cyrillic run
        // 0xC0..0xDF, so one offset serves both. Ё and ё lie outside that run and need their own
        // case.
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        else if (c >= 0xC0 && c <= 0xDF) c = static_cast<unsigned char>(c + 32);
        else if (c == 0xA8 || c == 0xB8) c = 0xE5;  // Ё ё
        out += static_cast<char>(c);
    }
    return out;
}

struct Name {
    std::string_view utf8;
    std::optional<Field> field;  // none: a known column that no field takes
};

// An entry with nullopt still counts towards recognising a header row. Price names that begin with
// "цена" need no entry, because FieldOfHeader tests that prefix before it searches here.
constexpr Name kNames[] = {
    {"код", Field::kCode}, {"артикул", Field::kCode}, {"арт.", Field::kCode}, {"арт", Field::kCode},
    {"кодтовара", Field::kCode}, {"code", Field::kCode}, {"sku", Field::kCode},
    {"наименование", Field::kName}, {"название", Field::kName}, {"товар", Field::kName},
    {"наименованиетовара", Field::kName}, {"товар/услуга", Field::kName}, {"услуга", Field::kName},
    {"name", Field::kName}, {"product", Field::kName},
    {"едизм", Field::kUnit}, {"ед.изм.", Field::kUnit}, {"ед.изм", Field::kUnit}, {"ед.", Field::kUnit},
    {"ед", Field::kUnit}, {"единица", Field::kUnit}, {"единицаизмерения", Field::kUnit}, {"unit", Field::kUnit},
    {"стоимость", Field::kPrice}, {"price", Field::kPrice},
    {"примечание", Field::kNote}, {"прим.", Field::kNote}, {"прим", Field::kNote},
    {"комментарий", Field::kNote}, {"note", Field::kNote}, {"comment", Field::kNote},
    {"дата", Field::kDate}, {"date", Field::kDate},
    {"описание", Field::kMemo}, {"подробно", Field::kMemo}, {"description", Field::kMemo},
    {"группа(код)", std::nullopt}, {"группа", std::nullopt}, {"подгруппа(код)", std::nullopt},
    {"подгруппа", std::nullopt}, {"№", std::nullopt}, {"№п/п", std::nullopt}, {"n", std::nullopt},
};

}  // namespace

std::string_view FieldTitle(Field f) {
    switch (f) {
        case Field::kCode: return "Код";
        case Field::kName: return "Наименование";
        case Field::kPrice: return "Цена";
        case Field::kUnit: return "ЕдИзм";
        case Field::kNote: return "Примечание";
        case Field::kDate: return "Дата";
        case Field::kMemo: break;
    }
    return "Описание";
}

std::optional<Field> FieldOfHeader(std::string_view utf8, bool* known) {
    const std::string n = Normalised(utf8);
    // Cleared first so that every return leaves it set. It tells apart two empty results: "Группа"
    // is known but has no field, an unlisted name is neither.
    if (known) *known = false;
    if (n.empty()) return std::nullopt;
    static const std::string price = Normalised("цена");
    if (n.starts_with(price)) {
        if (known) *known = true;
        return Field::kPrice;
    }
    for (const Name& name : kNames)
        if (n == Normalised(name.utf8)) {
            if (known) *known = true;
            return name.field;
        }
    return std::nullopt;
}

std::variant<ColumnMap, std::string> MapColumns(const SheetData& sheet) {
    ColumnMap best;
    // Zero is a valid column index, so an absent field needs the explicit kNoColumn.
    best.column.fill(kNoColumn);
    // Starting at 1 with a strict comparison demands two known cells, and among rows with equal
    // counts the upper one wins.
    std::size_t best_known = 1;
    for (std::size_t r = 0; r < sheet.rows.size() && r < kHeaderSearchRows; ++r) {
        ColumnMap map;
        map.column.fill(kNoColumn);
        std::size_t known_count = 0;
        const auto& cells = sheet.rows[r].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].kind != Cell::Kind::kText) continue;
            bool known = false;
            const auto field = FieldOfHeader(cells[c].text, &known);
            // Cells are counted, not distinct fields: a second price column raises the count
            // although its index is not taken.
            known_count += known ? 1 : 0;
            if (!field) continue;
            const auto f = static_cast<std::size_t>(*field);
            if (map.column[f] == kNoColumn) {
                map.column[f] = c;
                map.header[f] = cells[c].text;
            }
        }
        if (known_count > best_known) {
            best_known = known_count;
            best = map;
            best.header_row = r;
        }
    }
    // The date and memo columns stay kNoColumn here, and header_row stays empty, which marks the
    // map as positional.
    if (!best.header_row) {
        // By position: the text import's order.
        constexpr Field order[] = {Field::kCode, Field::kName, Field::kPrice, Field::kUnit, Field::kNote};
        for (std::size_t c = 0; c < std::size(order); ++c)
            best.column[static_cast<std::size_t>(order[c])] = c;
        return best;
    }
    // Only name and price are required. A positional map has already returned and cannot fail this
    // test.
    for (const Field f : {Field::kName, Field::kPrice})
        if (best.Of(f) == kNoColumn) {
            std::string text("не найден столбец \""_w);
            text += Utf8ToCp1251(FieldTitle(f));
            text += "\" в строке заголовков "_w;
            // The message gives the row's own number, which can be larger than its index plus one
            // where the reader left out blank rows.
            text += std::to_string(sheet.rows[*best.header_row].number);
            return text;
        }
    return best;
}

}  // namespace kalv::sheet

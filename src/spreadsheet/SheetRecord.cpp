/*
 * Turns one sheet row into an item, or into the first problem found in it. ReadRecord takes the
 * fields in a fixed order through the column map and reads each cell by its kind, parsing it when
 * it holds text. Texts are converted to windows-1251 in OneLine, Memo and Quoted. Code and date
 * may be blank, but a row without a price is incorrect.
 */
#include "spreadsheet/SheetRecord.h"

#include <cmath>
#include <limits>

#include "import/NumberForms.h"
#include "spreadsheet/SheetDates.h"
#include "spreadsheet/SheetPrice.h"
#include "spreadsheet/SheetWriter.h"
#include "util/CodePage.h"
#include "util/DateText.h"

namespace kalv::sheet {

namespace {

const Cell kEmptyCell;

// A row may hold fewer cells than the map has columns; a column past its end reads as an empty
// cell.
const Cell& CellAt(const SheetRow& row, std::size_t column) {
    return column < row.cells.size() ? row.cells[column] : kEmptyCell;
}

// A cell as the text of a one-line or a memo field (UTF-8).
std::string CellText(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::kNumber: return NumberText(cell.number, -1, ',');
        case Cell::Kind::kDate: return ShownDate(cell.date);
        case Cell::Kind::kBoolean: return cell.number != 0 ? "1" : "0";
        case Cell::Kind::kEmpty: return {};
        case Cell::Kind::kText:
        case Cell::Kind::kError: break;
    }
    return cell.text;
}

// The cut comes after the conversion, when one character is one byte, so width counts characters
// and none is split.
std::string OneLine(const Cell& cell, std::size_t width) {
    std::string text = Utf8ToCp1251(CellText(cell));
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    if (text.size() > width) text.resize(width);
    return text;
}

std::string Memo(const Cell& cell) {
    const std::string text = Utf8ToCp1251(CellText(cell));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone LF gets a CR before it, while an existing CR LF stays as it is.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string Quoted(const Cell& cell) {
    std::string text = Utf8ToCp1251(CellText(cell));
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return "\"" + text + "\"";
}

std::string_view TrimmedBlanks(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

}  // namespace

RowResult ReadRecord(const SheetRow& row, const ColumnMap& map) {
    RowResult result;
    bool any = false;
    for (const std::size_t c : map.column)
        if (c != kNoColumn && !CellAt(row, c).IsEmpty()) any = true;
    // A row with a code but no price, for example, gets past this test and is reported as
    // incorrect, not skipped.
    if (!any) return result;

    // Returns a copy of result marked incorrect. Fields read before the failure stay in its item,
    // so callers must look at kind first.
    const auto fail = [&](Field f, std::string what) {
        result.kind = RowKind::kIncorrect;
        result.problem = {map.Of(f), std::move(what)};
        return result;
    };
    SheetItem& out = result.item;

    if (map.Of(Field::kCode) != kNoColumn) {
        const Cell& cell = CellAt(row, map.Of(Field::kCode));
        if (cell.kind == Cell::Kind::kNumber) {
            // The range is tested before the cast, because converting a double outside int32 is
            // undefined. 12.5 fails the floor test and 3000000000 the upper bound.
            if (cell.number != std::floor(cell.number) || cell.number < std::numeric_limits<std::int32_t>::min() ||
                cell.number > std::numeric_limits<std::int32_t>::max())
                return fail(Field::kCode, std::string("не целое число "_w) + Quoted(cell));
            out.item.code = static_cast<std::int32_t>(cell.number);
            out.has_code = true;
        } else if (!cell.IsEmpty()) {
            // A date, boolean or error cell holds something but is no code, so it gives nothing
            // here and the row fails.
            const auto code = cell.kind == Cell::Kind::kText ? ParseWholeNumber(TrimmedBlanks(cell.text)) : std::nullopt;
            if (!code) return fail(Field::kCode, std::string("не целое число "_w) + Quoted(cell));
            out.item.code = *code;
            out.has_code = true;
        }
    }

    out.item.name = OneLine(CellAt(row, map.Of(Field::kName)), kImportNameWidth);

    const Cell& price = CellAt(row, map.Of(Field::kPrice));
    if (price.kind == Cell::Kind::kNumber) {
        out.item.price = price.number;
    } else if (price.IsEmpty()) {
        return fail(Field::kPrice, std::string("нет цены"_w));
    } else {
        const auto value = price.kind == Cell::Kind::kText ? ParseSheetPrice(price.text) : std::nullopt;
        if (!value) return fail(Field::kPrice, std::string("не число "_w) + Quoted(price));
        out.item.price = *value;
    }

    if (map.Of(Field::kUnit) != kNoColumn) out.item.unit = OneLine(CellAt(row, map.Of(Field::kUnit)), kImportUnitWidth);
    if (map.Of(Field::kNote) != kNoColumn) out.item.note = OneLine(CellAt(row, map.Of(Field::kNote)), kImportNoteWidth);

    if (map.Of(Field::kDate) != kNoColumn) {
        const Cell& cell = CellAt(row, map.Of(Field::kDate));
        if (cell.kind == Cell::Kind::kDate) {
            out.date = cell.date;
        } else if (cell.kind == Cell::Kind::kNumber) {
            // Called without the second argument, so a plain number is read in the 1900 system.
            out.date = DateOfSerial(cell.number);
            if (!out.date) return fail(Field::kDate, std::string("не дата "_w) + Quoted(cell));
        } else if (!cell.IsEmpty()) {
            RegionalSettings dotted;
            const std::string_view text = TrimmedBlanks(cell.text);
            // The dotted form is tried first, then the ISO form; a boolean or error cell tries
            // neither and fails.
            out.date = cell.kind == Cell::Kind::kText ? ParseShortDate(text, dotted) : std::nullopt;
            if (!out.date && cell.kind == Cell::Kind::kText) out.date = DateOfIso(text);
            if (!out.date) return fail(Field::kDate, std::string("не дата "_w) + Quoted(cell));
        }
    }
    // With a memo column an empty cell gives an empty memo, which differs from none.
    if (map.Of(Field::kMemo) != kNoColumn) out.memo = Memo(CellAt(row, map.Of(Field::kMemo)));
    result.kind = RowKind::kItem;
    return result;
}

}  // namespace kalv::sheet

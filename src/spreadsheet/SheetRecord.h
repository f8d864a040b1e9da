// One row of a sheet as an item, by the text import's record rules: the code a whole number
// (a numeric cell with a whole value, or a text of the text import's form), the price a
// number (a numeric cell keeps its exact value; a text is read by ParseSheetPrice), texts cut
// to their fields as the text import cuts them (after conversion to windows-1251; a line
// break in a one-line field becomes a blank), the date a date cell, a date serial or a text
// "dd.mm.yyyy" / "yyyy-mm-dd", the memo with CR LF line ends.
// A row is empty (and skipped) when none of its mapped cells holds anything. An incorrect row
// names its first wrong column and what is wrong with it (windows-1251).
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "import/ImportLine.h"
#include "spreadsheet/ColumnMapping.h"
#include "util/Date.h"

namespace kalv::sheet {

struct SheetItem {
    ImportItem item;          // code, name, price, unit, note as the text import stores them
    bool has_code = false;    // a code cell that held something
    std::optional<Date> date;
    std::optional<std::string> memo;  // windows-1251; none: no memo column
};

struct RowProblem {
    std::size_t column = 0;  // from 0
    std::string what;        // "не число \"abc\""
};

enum class RowKind { kEmpty, kItem, kIncorrect };

struct RowResult {
    RowKind kind = RowKind::kEmpty;
    SheetItem item;
    RowProblem problem;
};

RowResult ReadRecord(const SheetRow& row, const ColumnMap& map);

}  // namespace kalv::sheet

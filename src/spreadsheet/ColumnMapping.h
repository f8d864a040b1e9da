// Which column of a sheet holds which field of an item.
//
// The header row is the row among the first kHeaderSearchRows rows whose cells name the most
// known columns (at least two): the export's own titles (SheetColumns.h) and the names
// suppliers use ("Артикул", "Название", "Товар", "Ед.", "Ед. изм.", "Цена, руб.", ...),
// compared without regard to letter case, blanks and "ё"; any header that begins with "Цена"
// is a price. The first column of a name counts. Rows above the header (titles, merged
// captions) are passed over. A sheet with no such row is read by position in the order of the
// text import's fields: code, name, price, unit, note, from its first row.
// A header without a name or a price column gives an error text (windows-1251).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "spreadsheet/SheetColumns.h"
#include "spreadsheet/WorkbookReader.h"

namespace kalv::sheet {

inline constexpr std::size_t kHeaderSearchRows = 20;
inline constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);

// The fields an item takes from a sheet.
enum class Field { kCode, kName, kPrice, kUnit, kNote, kDate, kMemo };
inline constexpr std::size_t kFieldCount = 7;

struct ColumnMap {
    std::array<std::size_t, kFieldCount> column;  // kNoColumn: not in the sheet
    std::array<std::string, kFieldCount> header;  // the header's own text (UTF-8), or empty
    std::optional<std::size_t> header_row;        // index into the sheet's rows; none: by position
    std::size_t Of(Field f) const { return column[static_cast<std::size_t>(f)]; }
};

// The known column a header names, if any (the group columns of the export are known and
// taken by no field).
std::optional<Field> FieldOfHeader(std::string_view utf8, bool* known = nullptr);

// The map of a sheet, or the text of what is missing.
std::variant<ColumnMap, std::string> MapColumns(const SheetData& sheet);

// The title the user sees for a field: "Наименование", "Цена", ... (UTF-8).
std::string_view FieldTitle(Field f);

}  // namespace kalv::sheet

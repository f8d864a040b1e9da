// A writer of one sheet of rows into a spreadsheet file: CSV, XLSX or ODS.
//
// Begin names the sheet and gives the header row; Row adds one row of cells (at most as many
// as there are columns); Finish completes the file. The writer creates the file at the path it
// was made for (the caller picks a temporary name and renames it when Finish returned). Texts
// are UTF-8 and always stay texts (one that starts with "=" or "+" is never a formula). XLSX
// and ODS get a frozen header row, an autofilter over the rows, column widths that fit the
// longest value (within bounds), numbers with the format of their decimals, dates as dates.
// Every failure throws SheetError naming display_name (the name the user chose); after a
// failure the half-written file may remain at the path and is the caller's to remove.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/SheetCell.h"

namespace kalv::sheet {

enum class SheetFormat { kCsv, kXlsx, kOds };

class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    virtual void Begin(std::string_view sheet_name, const std::vector<std::string>& titles) = 0;
    virtual void Row(std::span<const Cell> cells) = 0;
    virtual void Finish() = 0;
};

// path: where the file is written (native bytes); display_name: how errors name it
// (windows-1251).
std::unique_ptr<SheetWriter> MakeCsvWriter(std::string path, std::string display_name);
std::unique_ptr<SheetWriter> MakeXlsxWriter(std::string path, std::string display_name);
std::unique_ptr<SheetWriter> MakeOdsWriter(std::string path, std::string display_name);
std::unique_ptr<SheetWriter> MakeSheetWriter(SheetFormat format, std::string path,
                                             std::string display_name);

// The width a column needs for a value, in characters: the longest line of a text, the digits
// of a number as written, ten for a date.
std::size_t CellWidth(const Cell& cell);

// A date as the writers show it: "dd.mm.yyyy".
std::string ShownDate(const Date& date);

// The text of a number as its format shows it, with "." or "," as separator: decimals digits
// after it, or the general form (decimals < 0).
std::string NumberText(double value, int decimals, char separator);

}  // namespace kalv::sheet

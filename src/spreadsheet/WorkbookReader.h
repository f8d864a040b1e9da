// Reading the sheets of a spreadsheet file: its sheet names, then the cells of one sheet.
//
// A sheet's rows come in order with the spreadsheet's own row numbers (from 1); rows without
// any value are left out, and so are trailing empty cells. Cells keep what the file stores: a
// numeric cell its double, a date cell its date (a number whose format is a date format in
// XLSX, a date value in ODS), a text cell its text (UTF-8; paragraphs and line breaks as
// "\n"). A merged range holds its value in its first cell only, as the file does.
// CSV has one sheet whose cells are all texts (its rows are its records).
// OpenWorkbook throws SheetError (naming display_name) for a file that cannot be understood;
// so does ReadSheet for a sheet that is damaged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spreadsheet/SheetCell.h"
#include "spreadsheet/SheetWriter.h"

namespace kalv::sheet {

struct SheetRow {
    std::size_t number = 0;  // the row's number in the sheet, from 1
    std::vector<Cell> cells;  // column A first
};

struct SheetData {
    std::string name;  // UTF-8; empty for CSV
    std::vector<SheetRow> rows;
};

class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual const std::vector<std::string>& SheetNames() const = 0;  // UTF-8, at least one
    virtual SheetData ReadSheet(std::size_t index) const = 0;
};

// The reader of a file's bytes in a format (SheetFormat.h tells which); it keeps the bytes.
std::unique_ptr<WorkbookReader> OpenWorkbook(SheetFormat format, std::string bytes,
                                             std::string display_name);
std::unique_ptr<WorkbookReader> OpenCsv(std::string bytes, std::string display_name);
std::unique_ptr<WorkbookReader> OpenXlsx(std::string bytes, std::string display_name);
std::unique_ptr<WorkbookReader> OpenOds(std::string bytes, std::string display_name);

// Limits against files that would exhaust memory: the rows and columns of a sheet read.
inline constexpr std::size_t kMaxRows = 1u << 22;     // 4194304
inline constexpr std::size_t kMaxColumns = 1u << 14;  // 16384, as many as a workbook has

// A column's letters: 0 is "A", 25 "Z", 26 "AA". And back: "AB" is 27; nothing for no letters.
std::string ColumnLetters(std::size_t index);

}  // namespace kalv::sheet

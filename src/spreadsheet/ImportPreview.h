// The preview of a spreadsheet import: what the window shows before anything is stored, and
// the port it is shown through (the window's dialog, kalvinor-cli's console, a scripted fake
// in the tests).
//
// The preview names the file and its sheets, says which column each field was found in (or
// that the columns are taken by position), and shows the first rows as they will be stored
// (texts cut to their fields, prices and dates as the table will hold them), each incorrect
// row with what is wrong. Texts are windows-1251, as every text of the ports. The answer
// accepts the preview, cancels the import, or asks for another sheet (then shown anew).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kalv::sheet {

inline constexpr std::size_t kPreviewRows = 20;
inline constexpr std::size_t kPreviewFields = 7;  // code, name, price, unit, note, date, memo

struct ImportPreview {
    struct Row {
        std::size_t number = 0;  // the row's number in the sheet
        std::array<std::string, kPreviewFields> values;
        std::string problem;  // empty for a correct row
    };
    std::string file_name;
    std::vector<std::string> sheets;  // empty for CSV
    std::size_t sheet = 0;
    std::array<std::string, kPreviewFields> titles;   // "Код", "Наименование", ...
    std::array<std::string, kPreviewFields> columns;  // "A «Артикул»", "B", or "-" (none)
    bool by_position = false;
    std::vector<Row> rows;  // at most kPreviewRows
    std::size_t item_rows = 0;       // rows that will be stored
    std::size_t incorrect_rows = 0;  // rows that will be reported
};

struct PreviewAnswer {
    enum Kind { kAccept, kCancel, kSheet } kind = kAccept;
    std::size_t sheet = 0;  // kSheet: the sheet to show instead
};

class ImportPreviewPort {
public:
    virtual ~ImportPreviewPort() = default;
    virtual PreviewAnswer Show(const ImportPreview& preview) = 0;
};

}  // namespace kalv::sheet

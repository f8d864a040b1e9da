/*
 * Creates the writer for a format and defines the text forms and widths of cells. CellWidth
 * measures a number through NumberText, so width and text agree, and ColumnWidths keeps the widest
 * value per column: Header sets the list up, then Row widens it.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "spreadsheet/SheetWriter.h"
#include "util/NumberFormat.h"

namespace kalv::sheet {

std::unique_ptr<SheetWriter> MakeSheetWriter(SheetFormat format, std::string path,
                                             std::string display_name) {
    switch (format) {
        case SheetFormat::kXlsx:
            return MakeXlsxWriter(std::move(path), std::move(display_name));
        case SheetFormat::kOds:
            return MakeOdsWriter(std::move(path), std::move(display_name));
        case SheetFormat::kCsv:
            break;
    }
    return MakeCsvWriter(std::move(path), std::move(display_name));
}

std::string NumberText(double value, int decimals, char separator) {
    if (decimals < 0 || !std::isfinite(value)) return FormatGeneral(value, separator);
    // The largest double has 309 digits before the point, so 400 bytes leave room for over 80
    // decimals; snprintf cuts anything longer.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text(buffer);
    for (char& c : text)
        if (c == '.') c = separator;
    // -0.004 with two decimals prints as "-0.00"; when nothing but zeros and a separator follows
    // the minus, the minus goes.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0.,", 1) == std::string::npos)
        text.erase(0, 1);  // -0,00
    return text;
}

std::string ShownDate(const Date& d) {
    char text[16];
    // The remainders bound each part, so the text fits into 16 bytes.
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", d.day % 100, d.month % 100, d.year % 10000);
    return text;
}

std::size_t CellWidth(const Cell& cell) {
    switch (cell.kind) {
        case Cell::Kind::kEmpty:
            return 0;
        case Cell::Kind::kNumber:
            return NumberText(cell.number, cell.decimals, ',').size();
        case Cell::Kind::kDate:
            return 10;
        case Cell::Kind::kBoolean:
            return 5;
        case Cell::Kind::kText:
        case Cell::Kind::kError:
            break;
    }
    // Counts characters, not bytes, and starts again at each line break: "ab", a break and "цена"
    // give 4.
    std::size_t widest = 0, line = 0;
    for (const char c : cell.text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++line;  // one character per UTF-8 lead byte
        }
    }
    return std::max(widest, line);
}

}  // namespace kalv::sheet

#include "spreadsheet/ColumnWidths.h"

namespace kalv::sheet {

void ColumnWidths::Header(const std::vector<std::string>& titles) {
    // Starts anew, so a call after Row would drop the widths gathered so far.
    widest_.assign(titles.size(), 0);
    for (std::size_t i = 0; i < titles.size(); ++i)
        widest_[i] = CellWidth(Cell::Text(titles[i])) + 2;  // the filter's button
}

void ColumnWidths::Row(std::span<const Cell> cells) {
    // A row longer than the header adds columns from width 0, so the loop below stays within the
    // list.
    if (cells.size() > widest_.size()) widest_.resize(cells.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i)
        widest_[i] = std::max(widest_[i], CellWidth(cells[i]));
}

}  // namespace kalv::sheet

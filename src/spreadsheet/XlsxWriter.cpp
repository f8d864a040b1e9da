/*
 * Writes one sheet to an XLSX file through libxlsxwriter, row by row, with a bold header, a filter
 * and fitted column widths. Begin must come first, then Row for each record, then Finish, which
 * closes the workbook and reads the file back to check it. The row counter links these steps: it
 * places each row, bounds the filter and tells the check which row must be present. Library errors
 * passed to Check become write errors, and the destructor closes a workbook that was not finished.
 */
#include <xlsxwriter.h>

#include <map>

#include "spreadsheet/ColumnWidths.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/SheetWriter.h"
#include "spreadsheet/ZipArchive.h"
#include "import/ImportFile.h"

namespace kalv::sheet {

namespace {

constexpr std::size_t kCellTextMax = 32767;  // characters a cell of a workbook holds

// The first kCellTextMax characters of a UTF-8 text.
std::string_view CellText(std::string_view text) {
    // A character takes at least one byte, so a text with no more bytes than the limit fits
    // without counting.
    if (text.size() <= kCellTextMax) return text;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Here i is the first byte of character 32768, so the cut falls between characters and the
        // result stays valid UTF-8.
        if (chars++ == kCellTextMax) return text.substr(0, i);
    }
    return text;
}

class XlsxWriter final : public SheetWriter {
public:
    XlsxWriter(std::string path, std::string display_name)
        : path_(std::move(path)), display_name_(std::move(display_name)) {}
    ~XlsxWriter() override {
        // Non-null only between Begin and the closing step of Finish, for example after a Check
        // that threw.
        if (workbook_ != nullptr) {
            // Never finished: the file is the caller's to remove; close to free the memory.
            workbook_close(workbook_);
        }
    }

    void Begin(std::string_view sheet_name, const std::vector<std::string>& titles) override {
        lxw_workbook_options options{};
        // Finished rows go to a temporary file instead of staying in memory. In return, rows have
        // to be written from top to bottom and cannot be revisited.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        workbook_ = workbook_new_opt(path_.c_str(), &options);
        if (workbook_ == nullptr) ThrowWriteError(display_name_);
        const std::string name(sheet_name);
        sheet_ = workbook_add_worksheet(workbook_, name.c_str());
        if (sheet_ == nullptr) ThrowWriteError(display_name_);
        // Formats belong to the workbook and are freed when it closes, so they are not freed
        // separately.
        header_ = workbook_add_format(workbook_);
        format_set_bold(header_);
        date_ = workbook_add_format(workbook_);
        format_set_num_format(date_, "dd.mm.yyyy");
        widths_.Header(titles);
        columns_ = titles.size();
        for (std::size_t i = 0; i < titles.size(); ++i)
            Check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(i),
                                         std::string(CellText(titles[i])).c_str(), header_));
        // The library counts rows from 0 and the titles took row 0.
        row_ = 1;
    }

    void Row(std::span<const Cell> cells) override {
        widths_.Row(cells);
        for (std::size_t i = 0; i < cells.size(); ++i) WriteCell(static_cast<lxw_col_t>(i), cells[i]);
        // Advances even if every cell was empty, so each record keeps its own row.
        ++row_;
    }

    void Finish() override {
        // The widths are set last because they depend on the titles and on all the rows seen.
        for (std::size_t i = 0; i < widths_.Count(); ++i)
            Check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(i),
                                       static_cast<lxw_col_t>(i), widths_.Width(i), nullptr));
        worksheet_freeze_panes(sheet_, 1, 0);
        // row_ is the next free row, so row_ - 1 is the last one written: with three records it is
        // 4 and the filter ends at row 3, counted from 0. Without columns, columns_ - 1 would wrap
        // around.
        if (columns_ > 0)
            Check(worksheet_autofilter(sheet_, 0, 0, row_ - 1, static_cast<lxw_col_t>(columns_ - 1)));
        lxw_workbook* workbook = workbook_;
        // Cleared before closing because workbook_close frees the workbook even when it fails; the
        // destructor would otherwise close it a second time.
        workbook_ = nullptr;
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR) ThrowWriteError(display_name_, lxw_strerror(error));
        Verify();
    }

private:
    // The library keeps a sheet's rows in temporary files whose write failures it does not
    // report (a full temporary disk gives a shortened sheet): the finished file is read back
    // and its sheet must hold the last row and end complete.
    void Verify() const {
        const auto bytes = ReadImportFile(path_);
        std::optional<ZipReader> zip;
        if (bytes) zip = ZipReader::Open(*bytes, display_name_);
        std::optional<std::string> sheet;
        if (zip) sheet = zip->Read("xl/worksheets/sheet1.xml");
        // The file counts rows from 1, so the next free row counted from 0 equals the number of
        // the last row: a header and three records give row_ 4 and r="4".
        const std::string last_row = "<row r=\"" + std::to_string(row_) + "\"";
        const std::string_view end = "</worksheet>";
        // The size test comes first, since the subtraction in the comparison would wrap for a
        // shorter text.
        if (!sheet || sheet->size() < end.size() ||
            sheet->compare(sheet->size() - end.size(), end.size(), end) != 0 ||
            sheet->rfind(last_row) == std::string::npos)
            ThrowWriteError(display_name_, "временные файлы листа записаны не полностью");
    }

    void WriteCell(lxw_col_t col, const Cell& cell) {
        switch (cell.kind) {
            case Cell::Kind::kEmpty:
                return;
            case Cell::Kind::kNumber:
                Check(worksheet_write_number(sheet_, row_, col, cell.number,
                                             NumberFormat(cell.decimals)));
                return;
            case Cell::Kind::kBoolean:
                Check(worksheet_write_boolean(sheet_, row_, col, cell.number != 0, nullptr));
                return;
            case Cell::Kind::kDate:
                // An earlier date leaves the switch by break and reaches the text output at the
                // end, which no other kind does.
                if (cell.date.year >= 1900) {
                    lxw_datetime when{cell.date.year, cell.date.month, cell.date.day, 0, 0, 0};
                    Check(worksheet_write_datetime(sheet_, row_, col, &when, date_));
                    return;
                }
                break;  // before the calendar of a workbook: as text
            case Cell::Kind::kText:
            case Cell::Kind::kError:
                if (cell.text.empty()) return;
                Check(worksheet_write_string(sheet_, row_, col,
                                             std::string(CellText(cell.text)).c_str(), nullptr));
                return;
        }
        Check(worksheet_write_string(sheet_, row_, col, ShownDate(cell.date).c_str(), nullptr));
    }

    // Makes one format for each count of decimals and reuses it, so the workbook does not gain a
    // format with every cell. 2 gives "0.00", 0 gives "0", and a negative count means the default
    // format.
    lxw_format* NumberFormat(int decimals) {
        if (decimals < 0) return nullptr;
        auto it = numbers_.find(decimals);
        if (it != numbers_.end()) return it->second;
        std::string pattern = "0";
        if (decimals > 0) pattern += '.' + std::string(static_cast<std::size_t>(decimals), '0');
        lxw_format* format = workbook_add_format(workbook_);
        format_set_num_format(format, pattern.c_str());
        numbers_.emplace(decimals, format);
        return format;
    }

    void Check(lxw_error error) {
        if (error != LXW_NO_ERROR) ThrowWriteError(display_name_, lxw_strerror(error));
    }

    std::string path_;
    std::string display_name_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* date_ = nullptr;
    // The pointers are owned by the workbook and are valid until it closes.
    std::map<int, lxw_format*> numbers_;
    ColumnWidths widths_;
    std::size_t columns_ = 0;
    lxw_row_t row_ = 0;
};

}  // namespace

std::unique_ptr<SheetWriter> MakeXlsxWriter(std::string path, std::string display_name) {
    return std::make_unique<XlsxWriter>(std::move(path), std::move(display_name));
}

}  // namespace kalv::sheet

// The CSV reader: UTF-8 (with or without the byte-order mark) or windows-1251 (a text that is
// not valid UTF-8), the separator (";", tab or ",") the one that splits the first lines most
// evenly, quotes as RFC 4180 says, records ended by CR LF, LF or CR. A quoted field that starts
// with the apostrophe mark before a formula sign (CsvFormat.h) loses the mark.
#include <array>

#include "spreadsheet/CsvFormat.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/WorkbookReader.h"
#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

constexpr std::size_t kLinesLooked = 20;

// The number of each candidate separator outside quotes on each of the first lines.
char FindSeparator(std::string_view text) {
    // The order matters: a later candidate must score strictly higher to win, and ";" is the
    // answer when the first line holds none of the three.
    constexpr std::array<char, 3> candidates = {';', '\t', ','};
    std::vector<std::array<std::size_t, 3>> lines;
    std::array<std::size_t, 3> counts{};
    bool quoted = false, any = false;
    for (std::size_t i = 0; i < text.size() && lines.size() < kLinesLooked; ++i) {
        const char c = text[i];
        // A doubled quote flips the state twice and so leaves it unchanged. Separators and line
        // ends inside quotes are not counted.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF pair arrives with any false, so it adds no second line; blank
            // lines drop out the same way.
            if (any) lines.push_back(counts);
            counts = {};
            any = false;
            continue;
        }
        any = true;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (c == candidates[k]) ++counts[k];
    }
    if (any && lines.size() < kLinesLooked) lines.push_back(counts);
    // Score: the lines that hold the candidate as often as the first line does (and at all).
    std::size_t best = 0, best_score = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        // The first line is the model, so a candidate missing from it cannot win. For "a;b,c"
        // followed by "d;e", ";" scores 2 + 2 = 4 and "," scores 2 + 0 = 2. A line with a
        // different count above zero adds 1.
        if (lines.empty() || lines[0][k] == 0) continue;
        std::size_t score = 0;
        for (const auto& line : lines) score += line[k] == lines[0][k] ? 2 : line[k] > 0 ? 1 : 0;
        if (score > best_score) {
            best_score = score;
            best = k;
        }
    }
    return candidates[best];
}

// Holds the whole text as UTF-8 from construction on. ReadSheet parses it afresh on each call and
// ignores its index, since a CSV file is a single sheet.
class CsvReader final : public WorkbookReader {
public:
    CsvReader(std::string bytes, std::string display_name) : names_{std::string()} {
        std::string_view view(bytes);
        // substr shortens itself to the text's length, so a file of fewer than three bytes
        // compares unequal without an error.
        if (view.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
            view.remove_prefix(kUtf8Bom.size());
            text_ = std::string(view);
        } else if (IsValidUtf8(view)) {
            text_ = std::string(view);
        } else {
            text_ = Cp1251ToUtf8(view);
        }
        if (text_.find('\0') != std::string::npos)
            ThrowUnreadable(display_name, "это не текст и не таблица"_w);
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    SheetData ReadSheet(std::size_t) const override {
        SheetData sheet;
        const char separator = FindSeparator(text_);
        std::vector<Cell> cells;
        std::string field;
        bool quoted_field = false, in_quotes = false, any = false;
        std::size_t record = 0;
        // Only a quoted field loses the mark: "'=1" in quotes becomes =1, while the same
        // characters without quotes keep their apostrophe.
        const auto end_field = [&] {
            if (quoted_field && field.size() > 1 && field[0] == kTextMark &&
                LooksLikeFormula(std::string_view(field).substr(1)))
                field.erase(0, 1);
            cells.push_back(field.empty() ? Cell{} : Cell::Text(std::move(field)));
            // A moved-from string has an unspecified value, so it is cleared before the next field
            // is gathered.
            field.clear();
            quoted_field = false;
        };
        // Blank records are numbered but not stored: "a", an empty line and "b" give rows 1 and 3.
        // Trailing empty cells are dropped, so "a;b;;" keeps two cells and ";;" stores no row.
        // Past kMaxRows the records are still parsed but no longer kept.
        const auto end_record = [&] {
            ++record;
            if (any) {
                end_field();
                while (!cells.empty() && cells.back().IsEmpty()) cells.pop_back();
                if (!cells.empty() && sheet.rows.size() < kMaxRows)
                    sheet.rows.push_back({record, std::move(cells)});
            }
            cells.clear();
            field.clear();
            any = false;
        };
        for (std::size_t i = 0; i < text_.size(); ++i) {
            const char c = text_[i];
            if (in_quotes) {
                if (c == '"') {
                    // Two quotes inside a quoted field stand for one, and the index steps over the
                    // second so that it does not close the field.
                    if (i + 1 < text_.size() && text_[i + 1] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        in_quotes = false;
                    }
                } else {
                    field += c;
                }
                continue;
            }
            // A quote opens a quoted field only while the field is still empty; in 5" it is an
            // ordinary character.
            if (c == '"' && field.empty()) {
                in_quotes = quoted_field = any = true;
            } else if (c == separator) {
                any = true;
                end_field();
            } else if (c == '\r' || c == '\n') {
                // CR LF is taken as one end; otherwise its LF would count as another record and
                // shift the numbers of the rows below.
                if (c == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
                end_record();
            } else {
                any = true;
                field += c;
            }
        }
        // Stores a last record that has no line end, including one whose quotes were never closed.
        if (any || !field.empty()) end_record();
        return sheet;
    }

private:
    std::vector<std::string> names_;
    std::string text_;
};

}  // namespace

std::unique_ptr<WorkbookReader> OpenCsv(std::string bytes, std::string display_name) {
    return std::make_unique<CsvReader>(std::move(bytes), std::move(display_name));
}

// Letters have no zero digit, hence the n - 1 in both steps. Index 25 gives "Z"; index 26 starts
// with n = 27, yields "A", goes on with n = 1 and yields "AA".
std::string ColumnLetters(std::size_t index) {
    std::string name;
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::unique_ptr<WorkbookReader> OpenWorkbook(SheetFormat format, std::string bytes,
                                             std::string display_name) {
    switch (format) {
        case SheetFormat::kXlsx:
            return OpenXlsx(std::move(bytes), std::move(display_name));
        case SheetFormat::kOds:
            return OpenOds(std::move(bytes), std::move(display_name));
        case SheetFormat::kCsv:
            // Leaving the switch here gives every path a return.
            break;
    }
    return OpenCsv(std::move(bytes), std::move(display_name));
}

}  // namespace kalv::sheet

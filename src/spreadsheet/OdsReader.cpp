// The ODS reader: content.xml's tables, their rows and cells with the repetitions written out
// (within the limits of WorkbookReader.h; a repeated empty row or cell costs nothing), values
// by their value type, texts from their paragraphs with the spaces, tabs and line breaks that
// the format spells as elements.
#include <charconv>
#include <cstdlib>

#include "spreadsheet/OdsFormat.h"
#include "spreadsheet/SheetDates.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/XmlReader.h"
#include "spreadsheet/ZipArchive.h"
#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

// A missing attribute, a zero and text without digits all count as one repetition, so a caller
// never loses a row or cell. The cap at kMaxRows bounds the loops that write repetitions out.
std::size_t Repeat(const char** attrs, std::string_view name) {
    const char* value = Attribute(attrs, name);
    if (value == nullptr) return 1;
    const unsigned long long n = std::strtoull(value, nullptr, 10);
    return n == 0 ? 1 : static_cast<std::size_t>(std::min<unsigned long long>(n, kMaxRows));
}

// Start opens a table, row or cell and resets its state, Text gathers characters, and End commits:
// a cell into cells_, a row into out_->rows. With a null out the same pass gathers the table names
// alone.
class Content : public XmlHandler {
public:
    // wanted: the table whose cells are collected (names are collected for all).
    Content(std::size_t wanted, SheetData* out) : wanted_(wanted), out_(out) {}
    std::vector<std::string> names;

    void Start(std::string_view ns, std::string_view name, const char** attrs) override {
        if (ns == ods::kTableNs) {
            if (name == "table") {
                const char* n = Attribute(attrs, "name");
                names.emplace_back(n ? n : "");
                // names already holds this table, so its index is size() - 1.
                collecting_ = out_ != nullptr && names.size() - 1 == wanted_;
                if (collecting_) out_->name = names.back();
                row_ = 0;
            } else if (collecting_ && name == "table-row") {
                row_repeat_ = Repeat(attrs, "number-rows-repeated");
                cells_.clear();
            } else if (collecting_ && (name == "table-cell" || name == "covered-table-cell")) {
                // Repeat caps at the row limit, so the column limit has to be applied here.
                cell_repeat_ = std::min(Repeat(attrs, "number-columns-repeated"), kMaxColumns);
                // The attributes settle kind and value now. A text cell may still get its text at
                // its end tag, once the paragraphs have been read.
                cell_ = MakeCell(attrs);
                in_cell_ = true;
                text_.clear();
                paragraphs_ = 0;
            }
            return;
        }
        if (!in_cell_ || ns != ods::kTextNs) return;
        if (name == "p" || name == "h") {
            // The break goes between paragraphs, not before the first: "a" and "b" give "a\nb",
            // and an empty paragraph between them gives "a\n\nb".
            if (paragraphs_++ > 0) text_ += '\n';
        } else if (name == "s") {
            const char* c = Attribute(attrs, "c");
            // Without a count the element stands for one space. The cap of 1024 keeps a huge count
            // from filling memory.
            text_.append(c ? std::min<std::size_t>(std::strtoull(c, nullptr, 10), 1024) : 1, ' ');
        } else if (name == "tab") {
            text_ += '\t';
        } else if (name == "line-break") {
            text_ += '\n';
        } else if (name == "note" || name == "annotation") {
            ++skipping_;
        }
    }
    void Text(std::string_view t) override {
        if (in_cell_ && skipping_ == 0 && paragraphs_ > 0) text_ += t;
    }
    void End(std::string_view ns, std::string_view name) override {
        if (ns == ods::kTextNs && (name == "note" || name == "annotation")) --skipping_;
        if (ns != ods::kTableNs) {
            if (ns == ods::kOfficeNs && name == "annotation") --skipping_;
            return;
        }
        if (name == "table") {
            collecting_ = false;
        } else if (collecting_ && (name == "table-cell" || name == "covered-table-cell")) {
            in_cell_ = false;
            // A string-value attribute wins over the paragraphs. Numbers, dates and booleans keep
            // the value from their attributes, whatever text the cell shows.
            if (cell_.kind == Cell::Kind::kText && !has_string_value_) cell_.text = text_;
            if (cell_.IsEmpty()) {
                // Empty cells are counted, not stored, until a filled cell follows. After "x", an
                // empty cell repeated 3 times and then "y", column_skip_ is 3, cells_ grows from 1
                // to 4 and "y" lands at index 4. Empty cells at the end of a row are never stored.
                column_skip_ += cell_repeat_;
            } else {
                if (column_skip_ > 0) cells_.resize(std::min(cells_.size() + column_skip_, kMaxColumns));
                column_skip_ = 0;
                for (std::size_t i = 0; i < cell_repeat_ && cells_.size() < kMaxColumns; ++i) cells_.push_back(cell_);
            }
        } else if (collecting_ && name == "table-row") {
            // Empty cells left over at the row's end must not shift the first cell of the next
            // row.
            column_skip_ = 0;
            if (cells_.empty()) {
                // An empty row moves the numbering on and stores nothing: after row 1, an empty
                // row repeated 1000 times makes row_ 1001, and the next filled row gets number
                // 1002.
                row_ += row_repeat_;
                return;
            }
            // Row numbers start at 1, as row_ is raised before use. Each repetition stores its own
            // copy of the cells, and rows past kMaxRows are dropped.
            for (std::size_t i = 0; i < row_repeat_ && out_->rows.size() < kMaxRows; ++i)
                out_->rows.push_back({++row_, cells_});
        }
    }

private:
    Cell MakeCell(const char** attrs) {
        // The flag describes the current cell only; left set, it would make the next text cell
        // ignore its paragraphs.
        has_string_value_ = false;
        const char* type = Attribute(attrs, "value-type");
        const std::string_view t = type ? type : "";
        if (t == "float" || t == "percentage" || t == "currency") {
            const char* v = Attribute(attrs, "value");
            double value = 0;
            if (v != nullptr) {
                const std::string_view s(v);
                const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
                // from_chars ignores the locale, and the whole value must be consumed: "12.5" is a
                // number, while "12x" falls back to the text shown.
                if (ec == std::errc() && end == s.data() + s.size()) return Cell::Number(value);
            }
            return Cell::Text({});  // the text of the paragraphs
        }
        if (t == "date") {
            const char* v = Attribute(attrs, "date-value");
            // DateOfIso drops a time after the date. A value it refuses leaves the cell as the
            // text shown.
            const auto d = v ? DateOfIso(v) : std::nullopt;
            if (d) return Cell::OfDate(*d);
            return Cell::Text({});
        }
        if (t == "boolean") {
            const char* v = Attribute(attrs, "boolean-value");
            Cell c;
            c.kind = Cell::Kind::kBoolean;
            c.number = v != nullptr && std::string_view(v) == "true" ? 1 : 0;
            return c;
        }
        if (t == "string") {
            if (const char* v = Attribute(attrs, "string-value")) {
                has_string_value_ = true;
                return Cell::Text(v);
            }
            return Cell::Text({});
        }
        if (t.empty()) return Cell::Text({});
        // An unknown type comes in as the text shown too.
        return Cell::Text({});
    }

    std::size_t wanted_;
    SheetData* out_;
    bool collecting_ = false, in_cell_ = false, has_string_value_ = false;
    // row_ is the number of the last row passed, and column_skip_ counts the empty cells still
    // waiting for a filled one.
    std::size_t row_ = 0, row_repeat_ = 1, cell_repeat_ = 1, column_skip_ = 0, paragraphs_ = 0;
    int skipping_ = 0;
    Cell cell_;
    std::string text_;
    std::vector<Cell> cells_;
};

// Opening parses content.xml for the names, and each ReadSheet parses it again for one table, so
// the cells of other tables are never held.
class OdsReader final : public WorkbookReader {
public:
    OdsReader(std::string bytes, std::string display_name)
        : bytes_(std::move(bytes)), display_name_(std::move(display_name)) {
        // The parameter has been moved from by now; the bytes are in the member.
        auto zip = ZipReader::Open(bytes_, display_name_);
        if (!zip) ThrowUnreadable(display_name_, "повреждён архив"_w);
        zip_.emplace(std::move(*zip));
        const auto content = zip_->Read("content.xml");
        Content names(0, nullptr);
        if (!content || !ParseXml(*content, names)) Damaged();
        if (names.names.empty()) ThrowUnreadable(display_name_, "в файле нет ни одного листа"_w);
        names_ = std::move(names.names);
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    // An index past the last table matches none, and the result then has no rows.
    SheetData ReadSheet(std::size_t index) const override {
        SheetData data;
        const auto content = zip_->Read("content.xml");
        Content cells(index, &data);
        if (!content || !ParseXml(*content, cells)) Damaged();
        return data;
    }

private:
    [[noreturn]] void Damaged() const { ThrowUnreadable(display_name_, "повреждена часть content.xml"_w); }

    std::string bytes_;
    std::string display_name_;
    std::optional<ZipReader> zip_;
    std::vector<std::string> names_;
};

}  // namespace

std::unique_ptr<WorkbookReader> OpenOds(std::string bytes, std::string display_name) {
    return std::make_unique<OdsReader>(std::move(bytes), std::move(display_name));
}

}  // namespace kalv::sheet

// The XLSX reader: the workbook's sheet list and their parts through the relationships, the
// shared strings (rich runs joined, phonetic runs left out), the cell styles whose number
// format is a date format, and a sheet's cells by their references.
#include <charconv>
#include <map>

#include "spreadsheet/SheetDates.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/XmlReader.h"
#include "spreadsheet/ZipArchive.h"
#include "util/CodePage.h"

namespace kalv::sheet {

namespace {

// The column (from 0) and row (from 1) of a reference such as "AB12"; false when malformed.
bool ParseReference(std::string_view ref, std::size_t& column, std::size_t& row) {
    // Letters are digits from 1 to 26 in base 26, so the sum runs one ahead of the index: "AB"
    // gives 1 * 26 + 2 = 28, stored as column 27. Setting bit 0x20 lowers the letter, so "ab12"
    // reads like "AB12".
    std::size_t i = 0, col = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        col = col * 26 + static_cast<std::size_t>((ref[i] | 0x20) - 'a' + 1);
        // Checked after every letter, so a long run of letters stops here before col can overflow.
        // The highest column let through is 16384, which is index 16383.
        if (col > kMaxColumns) return false;
        ++i;
    }
    if (i == 0) return false;
    std::size_t r = 0;
    const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
    // The number must reach the end of the reference: "AB" and "AB1x" fail, and so does row 0. The
    // outputs are set after this test, so a failed call leaves the caller's values as they were.
    if (ec != std::errc() || end != ref.data() + ref.size() || r == 0) return false;
    column = col - 1;
    row = r;
    return true;
}

// Looks for a day or year letter that is part of the pattern itself. "dd.mm.yyyy" is a date at its
// first character, while "[Red]0.00" is not, because its "d" stands in brackets. A pattern with
// neither letter, such as "h:mm", counts as a number.
bool IsDateFormatCode(std::string_view code) {
    bool quoted = false, bracket = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        // Inside quotes or brackets nothing but the closing character matters. Outside them a
        // backslash, "_" or "*" takes the next character with it, so an escaped "d" is passed
        // over.
        if (quoted) { quoted = c != '"'; continue; }
        if (bracket) { bracket = c != ']'; continue; }
        if (c == '"') quoted = true;
        else if (c == '[') bracket = true;
        else if (c == '\\' || c == '_' || c == '*') ++i;
        else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') return true;
    }
    return false;
}

// Formats known by id alone, which a workbook uses without declaring a pattern. Styles asks here
// when the id has no pattern of its own.
bool IsBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Collects the text of the elements named `text` inside each element named `item`, leaving
// out the text inside elements named `skip`.
class ItemTexts : public XmlHandler {
public:
    // The three names are kept as views, so their text must outlive the parse; ReadSheet passes
    // literals. Results are appended to the caller's vector.
    ItemTexts(std::string_view item, std::string_view text, std::string_view skip, std::vector<std::string>& out)
        : item_(item), text_(text), skip_(skip), out_(out) {}
    void Start(std::string_view, std::string_view name, const char**) override {
        // The entry is added at the start of the item, even if no text follows. Cells refer to
        // shared strings by position, so leaving out an empty one would shift all later ones.
        if (name == item_) { in_item_ = true; out_.emplace_back(); }
        else if (name == skip_) ++skipping_;
        else if (name == text_ && in_item_) in_text_ = true;
    }
    void Text(std::string_view t) override {
        // Appending joins both the runs of a rich text and the pieces in which the parser may
        // deliver one run.
        if (in_text_ && skipping_ == 0) out_.back() += t;
    }
    void End(std::string_view, std::string_view name) override {
        if (name == item_) in_item_ = false;
        else if (name == skip_) --skipping_;
        else if (name == text_) in_text_ = false;
    }

private:
    std::string_view item_, text_, skip_;
    std::vector<std::string>& out_;
    bool in_item_ = false, in_text_ = false;
    int skipping_ = 0;
};

// Keeps the sheets in document order; a sheet's position here is the index that ReadSheet takes.
class WorkbookParts : public XmlHandler {
public:
    struct Sheet { std::string name, relation; };
    std::vector<Sheet> sheets;
    bool system_1904 = false;
    void Start(std::string_view, std::string_view name, const char** attrs) override {
        if (name == "sheet") {
            const char* n = Attribute(attrs, "name");
            const char* id = Attribute(attrs, "id");
            // A missing attribute becomes an empty text. An id without a matching relationship
            // sends ReadSheet to the path built from the sheet's number.
            sheets.push_back({n ? n : "", id ? id : ""});
        } else if (name == "workbookPr") {
            const char* d = Attribute(attrs, "date1904");
            system_1904 = d != nullptr && (std::string_view(d) == "1" || std::string_view(d) == "true");
        }
    }
    void End(std::string_view, std::string_view) override {}
};

// Maps relationship ids to targets and picks out the two parts that all sheets share. Targets stay
// as written; PartPath turns them into archive paths later.
class Relations : public XmlHandler {
public:
    std::map<std::string, std::string> targets;  // id -> target
    std::string shared_strings, styles;
    void Start(std::string_view, std::string_view name, const char** attrs) override {
        if (name != "Relationship") return;
        const char* id = Attribute(attrs, "Id");
        const char* target = Attribute(attrs, "Target");
        const char* type = Attribute(attrs, "Type");
        if (id == nullptr || target == nullptr) return;
        targets[id] = target;
        const std::string_view t = type ? type : "";
        // The type is a long URI, so its ending is compared and the leading part may differ.
        if (t.ends_with("/sharedStrings")) shared_strings = target;
        if (t.ends_with("/styles")) styles = target;
    }
    void End(std::string_view, std::string_view) override {}
};

// Turns each cell format into a yes or no for dates. An xf is decided as soon as it is met, so the
// numFmt elements have to come before cellXfs, as they do in a styles part.
class Styles : public XmlHandler {
public:
    std::map<int, bool> custom_dates;  // numFmtId -> date
    std::vector<bool> xf_dates;        // cellXfs index -> date
    void Start(std::string_view, std::string_view name, const char** attrs) override {
        if (name == "numFmt") {
            const char* id = Attribute(attrs, "numFmtId");
            const char* code = Attribute(attrs, "formatCode");
            if (id && code) custom_dates[std::atoi(id)] = IsDateFormatCode(code);
        } else if (name == "cellXfs") {
            // Cells number their styles by position within cellXfs. An xf in another list, such as
            // cellStyleXfs, must not be counted or the positions would shift.
            in_xfs_ = true;
        } else if (name == "xf" && in_xfs_) {
            const char* id = Attribute(attrs, "numFmtId");
            const int n = id ? std::atoi(id) : 0;
            const auto it = custom_dates.find(n);
            // A declared pattern wins over the built-in meaning of the same id. An xf without an
            // id gets 0, which is no date unless declared as one.
            xf_dates.push_back(it != custom_dates.end() ? it->second : IsBuiltInDateFormat(n));
        }
    }
    void End(std::string_view, std::string_view name) override {
        if (name == "cellXfs") in_xfs_ = false;
    }

private:
    bool in_xfs_ = false;
};

// Builds rows as the parse goes: a "c" start resets the cell state, text gathers in value_, the
// "c" end makes the cell, and the "row" end hands the finished row to out_. Malformed content sets
// bad and parsing goes on; ReadSheet then rejects the sheet.
class SheetCells : public XmlHandler {
public:
    SheetCells(const std::vector<std::string>& strings, const std::vector<bool>& dates, bool system_1904, SheetData& out)
        : strings_(strings), dates_(dates), system_1904_(system_1904), out_(out) {}
    bool bad = false;

    void Start(std::string_view, std::string_view name, const char** attrs) override {
        if (name == "row") {
            const char* r = Attribute(attrs, "r");
            // A row without a number follows the previous one, so the first such row is 1.
            row_ = r ? static_cast<std::size_t>(std::strtoull(r, nullptr, 10)) : row_ + 1;
            if (row_ == 0) row_ = 1;
            cells_.clear();
            column_ = 0;
        } else if (name == "c") {
            const char* ref = Attribute(attrs, "r");
            // The running column is the default for a cell without a reference. The row parsed
            // from a reference is not used; the number of the row element stands.
            std::size_t col = column_, row = row_;
            if (ref != nullptr && !ParseReference(ref, col, row)) bad = true;
            column_ = col;
            const char* t = Attribute(attrs, "t");
            // A cell without a type is numeric, and one without a style uses style 0.
            type_ = t ? t : "n";
            const char* s = Attribute(attrs, "s");
            style_ = s ? static_cast<std::size_t>(std::strtoull(s, nullptr, 10)) : 0;
            value_.clear();
            in_cell_ = true;
        } else if (in_cell_ && (name == "v" || name == "t")) {
            in_value_ = true;
        } else if (in_cell_ && name == "rPh") {
            ++skipping_;
        }
    }
    void Text(std::string_view t) override {
        if (in_value_ && skipping_ == 0) value_ += t;
    }
    void End(std::string_view, std::string_view name) override {
        if (name == "v" || name == "t") in_value_ = false;
        else if (name == "rPh") --skipping_;
        else if (name == "c") {
            in_cell_ = false;
            Cell cell = MakeCell();
            if (!cell.IsEmpty() && column_ < kMaxColumns) {
                // Skipped columns are filled with empty cells. With A filled and C next, the size
                // grows from 1 to 3 and B stays empty.
                if (cells_.size() <= column_) cells_.resize(column_ + 1);
                cells_[column_] = std::move(cell);
            }
            // Moves on even after an empty cell, so that a following cell without a reference
            // lands in the right column.
            ++column_;
        } else if (name == "row") {
            while (!cells_.empty() && cells_.back().IsEmpty()) cells_.pop_back();
            // The row keeps its own number, so gaps between rows remain visible to the caller. At
            // most kMaxRows rows are kept.
            if (!cells_.empty() && out_.rows.size() < kMaxRows) out_.rows.push_back({row_, std::move(cells_)});
            cells_.clear();
        }
    }

private:
    Cell MakeCell() {
        // The value is a position in the shared strings. No value means an empty cell, but a
        // position past the end marks the sheet as bad.
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), index);
            if (ec != std::errc() || index >= strings_.size()) {
                if (!value_.empty()) bad = true;
                return {};
            }
            return Cell::Text(strings_[index]);
        }
        if (type_ == "inlineStr" || type_ == "str") return Cell::Text(value_);
        if (type_ == "e") {
            Cell c;
            c.kind = Cell::Kind::kError;
            c.text = value_;
            return c;
        }
        // Placed after the text and error types, which may have an empty value. For the types
        // below, a cell without a value carries formatting alone.
        if (value_.empty()) return {};
        if (type_ == "b") {
            Cell c;
            c.kind = Cell::Kind::kBoolean;
            c.number = value_ == "1" ? 1 : 0;
            return c;
        }
        if (type_ == "d") {
            const auto d = DateOfIso(value_);
            // A value that DateOfIso does not accept is kept as text instead of being lost.
            return d ? Cell::OfDate(*d) : Cell::Text(value_);
        }
        double v = 0;
        const auto [end, ec] = std::from_chars(value_.data(), value_.data() + value_.size(), v);
        // The whole value must be a number; "12abc" marks the sheet as bad.
        if (ec != std::errc() || end != value_.data() + value_.size()) {
            bad = true;
            return {};
        }
        // A style past the end of the list counts as no date. When DateOfSerial gives no date, the
        // cell falls through to the plain number.
        if (style_ < dates_.size() && dates_[style_]) {
            const auto d = DateOfSerial(v, system_1904_);
            if (d) return Cell::OfDate(*d);
        }
        return Cell::Number(v);
    }

    // The references point to locals of ReadSheet, which outlive the parse.
    const std::vector<std::string>& strings_;
    const std::vector<bool>& dates_;
    bool system_1904_;
    SheetData& out_;
    std::size_t row_ = 0, column_ = 0, style_ = 0;
    std::vector<Cell> cells_;
    std::string type_, value_;
    bool in_cell_ = false, in_value_ = false;
    int skipping_ = 0;
};

// A part's path in the archive from a relationship's target (relative to xl/ or absolute).
std::string PartPath(const std::string& target) {
    // Archive entries have no leading slash: "/xl/styles.xml" becomes "xl/styles.xml", and so does
    // the relative "styles.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    return "xl/" + target;
}

class XlsxReader final : public WorkbookReader {
public:
    XlsxReader(std::string bytes, std::string display_name)
        : bytes_(std::move(bytes)), display_name_(std::move(display_name)) {
        // Opened on the member, not on the parameter, which has been moved from: the archive reads
        // from this buffer without copying it.
        auto zip = ZipReader::Open(bytes_, display_name_);
        if (!zip) ThrowUnreadable(display_name_, "повреждён архив"_w);
        zip_.emplace(std::move(*zip));
        const auto workbook = zip_->Read("xl/workbook.xml");
        // Refusing a workbook without sheets keeps the promise that SheetNames has at least one
        // entry.
        if (!workbook || !ParseXml(*workbook, parts_) || parts_.sheets.empty())
            Damaged("xl/workbook.xml");
        const auto rels = zip_->Read("xl/_rels/workbook.xml.rels");
        // The relationships may be absent; ReadSheet then uses the customary paths. If present,
        // they must parse.
        if (rels && !ParseXml(*rels, relations_)) Damaged("xl/_rels/workbook.xml.rels");
        for (const auto& s : parts_.sheets) names_.push_back(s.name);
    }

    const std::vector<std::string>& SheetNames() const override { return names_; }

    // Strings and styles are read first because the cells are resolved against them while the
    // sheet is parsed. Both are read again on each call, so nothing is cached between sheets.
    SheetData ReadSheet(std::size_t index) const override {
        std::vector<std::string> strings;
        const std::string strings_path =
            relations_.shared_strings.empty() ? "xl/sharedStrings.xml" : PartPath(relations_.shared_strings);
        // A workbook without text cells may lack this part. The list then stays empty, and a cell
        // that refers to it makes the sheet damaged.
        if (const auto xml = zip_->Read(strings_path)) {
            ItemTexts texts("si", "t", "rPh", strings);
            if (!ParseXml(*xml, texts)) Damaged(strings_path);
        }
        Styles styles;
        const std::string styles_path = relations_.styles.empty() ? "xl/styles.xml" : PartPath(relations_.styles);
        if (const auto xml = zip_->Read(styles_path)) {
            if (!ParseXml(*xml, styles)) Damaged(styles_path);
        }
        // An index past the last sheet throws std::out_of_range, not SheetError.
        const auto& sheet = parts_.sheets.at(index);
        const auto target = relations_.targets.find(sheet.relation);
        const std::string path = target != relations_.targets.end()
                                     ? PartPath(target->second)
                                     : "xl/worksheets/sheet" + std::to_string(index + 1) + ".xml";
        const auto xml = zip_->Read(path);
        if (!xml) Damaged(path);
        SheetData data;
        data.name = sheet.name;
        SheetCells cells(strings, styles.xf_dates, parts_.system_1904, data);
        // One bad cell rejects the whole sheet, so the caller never gets a partly read one.
        if (!ParseXml(*xml, cells) || cells.bad) Damaged(path);
        return data;
    }

private:
    [[noreturn]] void Damaged(const std::string& part) const {
        std::string what("повреждена часть "_w);
        what += Utf8ToCp1251(part);
        ThrowUnreadable(display_name_, what);
    }

    // Must be declared before zip_: members are destroyed in reverse order, and the archive has to
    // go before the bytes it reads.
    std::string bytes_;
    std::string display_name_;
    std::optional<ZipReader> zip_;
    WorkbookParts parts_;
    Relations relations_;
    std::vector<std::string> names_;
};

}  // namespace

// Opening happens in the constructor, so a damaged workbook throws here, while a damaged sheet
// shows up in ReadSheet.
std::unique_ptr<WorkbookReader> OpenXlsx(std::string bytes, std::string display_name) {
    return std::make_unique<XlsxReader>(std::move(bytes), std::move(display_name));
}

}  // namespace kalv::sheet

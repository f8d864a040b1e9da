// The ODS writer. The rows go to a temporary file as they come; Finish writes content.xml as
// its head (the column widths and the number styles are known only then), those rows and its
// tail, and zips it with the mimetype, the manifest, the styles and the settings (the frozen
// header row). Text in a paragraph keeps its blanks (a run of spaces as <text:s/>), tabs
// (<text:tab/>) and line breaks (one paragraph per line).
#include <charconv>
#include <cstdio>
#include <set>

#include "spreadsheet/ColumnWidths.h"
#include "spreadsheet/OdsFormat.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/SheetWriter.h"
#include "spreadsheet/WorkbookReader.h"
#include "spreadsheet/XmlText.h"
#include "spreadsheet/ZipArchive.h"

namespace kalv::sheet {

// Serves element text and attribute values. The flag matters only for the double quote, which
// would end an attribute value; the apostrophe can stay, since the callers delimit attributes with
// double quotes.
void AppendXmlEscaped(std::string& out, std::string_view text, bool attribute) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"':
                if (attribute) out += "&quot;";
                else out += c;
                break;
            default:
                // XML 1.0 allows no other control characters, even as references, so they are
                // dropped. The cast matters for UTF-8: where char is signed, its bytes from 0x80
                // up are negative and would be dropped as well.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    break;
                out += c;
        }
    }
}

namespace {

// The leading blank lets this follow an element name directly. It closes with the version
// attribute, so each root that uses it gets both.
constexpr std::string_view kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
    R"( xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0")"
    R"( office:version="1.2")";

// A paragraph's text: blanks, tabs and line breaks as the format spells them.
void AppendParagraphs(std::string& out, std::string_view text) {
    // Even an empty text gives one paragraph, so the tags always balance.
    out += "<text:p>";
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') {
            std::size_t run = 1;
            while (i + run < text.size() && text[i + run] == ' ') ++run;
            // The first blank of a run stands as itself unless it starts the paragraph.
            const bool at_start = i == 0 || text[i - 1] == '\n';
            // Readers collapse runs of blanks and strip those at the start of a paragraph, so
            // these are coded. "a  b" becomes "a <text:s/>b", with one blank written plainly and
            // one coded; "  a" becomes a text:s with count 2, then "a".
            std::size_t coded = run;
            if (!at_start) {
                out += ' ';
                coded = run - 1;
            }
            if (coded == 1) out += "<text:s/>";
            if (coded > 1) out += "<text:s text:c=\"" + std::to_string(coded) + "\"/>";
            i += run;
            continue;
        }
        // A line break closes one paragraph and opens the next. The carriage return is dropped, so
        // "a\r\nb" gives two paragraphs, like "a\nb". The rest is escaped byte by byte, which
        // leaves multibyte UTF-8 characters whole.
        if (c == '\t') out += "<text:tab/>";
        else if (c == '\n') out += "</text:p><text:p>";
        else if (c != '\r') AppendXmlEscaped(out, text.substr(i, 1));
        ++i;
    }
    out += "</text:p>";
}

// Without a precision, to_chars writes the shortest digits that read back as the same double, with
// a point in any locale: 0.1 gives "0.1". It adds no terminating zero, hence the string built from
// two pointers.
std::string ShortestNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string IsoDate(const Date& d) {
    char text[16];
    // The remainders bound the length of each field, so the text fits the buffer. 5 March 2024
    // gives "2024-03-05", the form DateOfIso reads.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
    return text;
}

// The order is Begin, then a Row for each line, then Finish once. Begin opens rows_, which Row and
// Finish need. Row also gathers the column widths and decimal counts from which Finish makes the
// styles.
class OdsWriter final : public SheetWriter {
public:
    OdsWriter(std::string path, std::string display_name)
        : path_(std::move(path)), display_name_(std::move(display_name)) {}
    // Covers an export dropped before Finish; Finish sets rows_ to null after closing it, so it is
    // not closed twice. A file from tmpfile disappears when closed.
    ~OdsWriter() override {
        if (rows_ != nullptr) std::fclose(rows_);
    }

    void Begin(std::string_view sheet_name, const std::vector<std::string>& titles) override {
        sheet_name_ = sheet_name;
        columns_ = titles.size();
        widths_.Header(titles);
        rows_ = std::tmpfile();
        if (rows_ == nullptr) ThrowWriteError(display_name_, "tmpfile");
        // Rows inside table-header-rows are repeated at the top of each printed page.
        buffer_ = "<table:table-header-rows><table:table-row>";
        for (const std::string& title : titles) {
            buffer_ += R"(<table:table-cell table:style-name="ceH" office:value-type="string">)";
            AppendParagraphs(buffer_, title);
            buffer_ += "</table:table-cell>";
        }
        buffer_ += "</table:table-row></table:table-header-rows>";
        // The header counts, so row_count_ is also the number of the last row in the sheet, as the
        // filter range needs.
        row_count_ = 1;
    }

    void Row(std::span<const Cell> cells) override {
        widths_.Row(cells);
        buffer_ += "<table:table-row>";
        for (const Cell& cell : cells) AppendCell(cell);
        buffer_ += "</table:table-row>";
        ++row_count_;
        // Writing out at 64 KiB keeps memory use from growing with the number of rows.
        if (buffer_.size() >= (1 << 16)) FlushRows();
    }

    void Finish() override {
        // The last rows are still in buffer_ and must reach the file before it is read back.
        FlushRows();
        std::FILE* content = std::tmpfile();
        if (content == nullptr) ThrowWriteError(display_name_, "tmpfile");
        // Made after the last Row, when the widths and the set of decimal counts are complete.
        const std::string head = ContentHead();
        std::string tail = "</table:table><table:database-ranges>";
        tail += R"(<table:database-range table:name="__Anonymous_Sheet_DB__0" table:target-range-address=")";
        const std::string quoted = "'" + Quoted(sheet_name_) + "'";
        // Covers the titles and all rows. With 11 titles and 500 rows the last column index is 10
        // and the last row 501. Without titles the range stays in the first column, as columns_ -
        // 1 would wrap around at 0.
        std::string range = quoted + ".A1:" + quoted + "." +
                            ColumnLetters(columns_ == 0 ? 0 : columns_ - 1) +
                            std::to_string(row_count_);
        // The sheet name is part of the range and may hold characters that XML reserves.
        AppendXmlEscaped(tail, range, true);
        tail += R"(" table:display-filter-buttons="true"/></table:database-ranges>)";
        tail += "</office:spreadsheet></office:body></office:document-content>";
        bool ok = std::fwrite(head.data(), 1, head.size(), content) == head.size();
        // Besides going back to the start, this is the positioning call that C requires between
        // writing to a stream and reading from it.
        std::rewind(rows_);
        char block[1 << 16];
        // Copies block by block, so the rows are never in memory together. The loop stops at the
        // first failed write.
        for (std::size_t n; ok && (n = std::fread(block, 1, sizeof block, rows_)) > 0;)
            ok = std::fwrite(block, 1, n, content) == n;
        // fread returns 0 at the end and on an error alike; only this check tells a full copy from
        // a broken one.
        ok = ok && !std::ferror(rows_);
        ok = ok && std::fwrite(tail.data(), 1, tail.size(), content) == tail.size();
        // Forces buffered bytes out, so that a full disk shows here and not after the archive has
        // been started.
        ok = ok && std::fflush(content) == 0;
        std::fclose(rows_);
        // Cleared before the throw below, or the destructor would close the file a second time.
        rows_ = nullptr;
        if (!ok) {
            std::fclose(content);
            ThrowWriteError(display_name_, "tmpfile");
        }
        // The stream stands at its end after the writing; AddFile is to get it from the first
        // byte.
        std::rewind(content);

        ZipWriter zip(path_, display_name_);
        // The package format wants mimetype as the first entry, so this call stays ahead of the
        // others.
        zip.Add("mimetype", std::string(ods::kMediaType), true);
        zip.Add("META-INF/manifest.xml", Manifest());
        // An empty root is enough, since the styles used are automatic ones inside content.xml.
        zip.Add("styles.xml", std::string(R"(<?xml version="1.0" encoding="UTF-8"?>)") +
                                  "<office:document-styles" + std::string(kNamespaces) +
                                  "/>");
        zip.Add("settings.xml", Settings());
        zip.AddFile("content.xml", content);
        zip.Close();
    }

private:
    // A filled cell carries its value twice: in attributes for programs and in a paragraph as the
    // text shown. An empty cell is still written, because a cell's place in the row decides its
    // column.
    void AppendCell(const Cell& cell) {
        switch (cell.kind) {
            case Cell::Kind::kEmpty:
                buffer_ += "<table:table-cell/>";
                return;
            case Cell::Kind::kNumber: {
                // Any negative count means the general form. The cap comes before the style name
                // is made, so a count of 20 uses "ceN15" and ContentHead defines that same style.
                const int decimals = cell.decimals < 0 ? -1 : std::min(cell.decimals, 15);
                buffer_ += "<table:table-cell";
                if (decimals >= 0) {
                    decimals_.insert(decimals);
                    buffer_ += " table:style-name=\"ceN" + std::to_string(decimals) + "\"";
                }
                // The attribute keeps the full double, whatever number of decimals the paragraph
                // shows, so reading the file back loses no digits.
                buffer_ += R"( office:value-type="float" office:value=")" + ShortestNumber(cell.number) + "\">";
                AppendParagraphs(buffer_, NumberText(cell.number, decimals, ','));
                buffer_ += "</table:table-cell>";
                return;
            }
            case Cell::Kind::kBoolean:
                buffer_ += R"(<table:table-cell office:value-type="boolean" office:boolean-value=")";
                // Each piece closes the attribute and the start tag and opens the paragraph. Any
                // number other than 0 is true.
                buffer_ += cell.number != 0 ? "true\"><text:p>ИСТИНА" : "false\"><text:p>ЛОЖЬ";
                buffer_ += "</text:p></table:table-cell>";
                return;
            case Cell::Kind::kDate:
                buffer_ += R"(<table:table-cell table:style-name="ceD" office:value-type="date" office:date-value=")";
                buffer_ += IsoDate(cell.date) + "\"><text:p>" + ShownDate(cell.date) + "</text:p></table:table-cell>";
                return;
            case Cell::Kind::kText:
            case Cell::Kind::kError:
                // Matches Cell::IsEmpty, which takes an empty text for an empty cell. An error is
                // stored as plain text and so reads back as kText.
                if (cell.text.empty()) {
                    buffer_ += "<table:table-cell/>";
                    return;
                }
                buffer_ += R"(<table:table-cell office:value-type="string">)";
                AppendParagraphs(buffer_, cell.text);
                buffer_ += "</table:table-cell>";
                return;
        }
    }

    // Appends the pending markup to rows_. The buffer is cleared only after a full write; an empty
    // buffer passes, as 0 bytes written equal 0 asked for.
    void FlushRows() {
        if (std::fwrite(buffer_.data(), 1, buffer_.size(), rows_) != buffer_.size())
            ThrowWriteError(display_name_, "tmpfile");
        buffer_.clear();
    }

    // Inside a quoted sheet name an apostrophe is doubled: May's becomes 'May''s' in the range.
    static std::string Quoted(const std::string& name) {
        std::string out;
        for (const char c : name) {
            if (c == '\'') out += '\'';
            out += c;
        }
        return out;
    }

    // Everything up to the first row. It ends inside the open table element, which the tail in
    // Finish closes, so the two must be changed together.
    std::string ContentHead() const {
        std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>)";
        head += "<office:document-content" + std::string(kNamespaces) + ">";
        head += "<office:automatic-styles>";
        for (std::size_t i = 0; i < widths_.Count(); ++i) {
            char width[32];
            // Each unit of width takes 0.2 cm, with 0.2 cm added per column: a width of 10 gives
            // "2.20cm".
            std::snprintf(width, sizeof width, "%.2fcm", 0.2 * widths_.Width(i) + 0.2);
            head += "<style:style style:name=\"co" + std::to_string(i) +
                    R"(" style:family="table-column"><style:table-column-properties style:column-width=")" +
                    width + "\"/></style:style>";
        }
        // Each count in use needs two styles: for 2, the number format "N2" and the cell style
        // "ceN2" that points to it. AppendCell has already written the second name into the cells.
        for (const int d : decimals_) {
            const std::string n = std::to_string(d);
            head += "<number:number-style style:name=\"N" + n + "\"><number:number number:decimal-places=\"" +
                    n + "\" number:min-integer-digits=\"1\"/></number:number-style>";
            head += "<style:style style:name=\"ceN" + n +
                    "\" style:family=\"table-cell\" style:data-style-name=\"N" + n + "\"/>";
        }
        // Dates show as day, month and year with points between. These styles are written even if
        // no cell uses them; the names ceD and ceH must match those in AppendCell and Begin.
        head += R"(<number:date-style style:name="ND"><number:day number:style="long"/><number:text>.</number:text>)"
                R"(<number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>)"
                R"(<style:style style:name="ceD" style:family="table-cell" style:data-style-name="ND"/>)"
                R"(<style:style style:name="ceH" style:family="table-cell"><style:text-properties fo:font-weight="bold"/></style:style>)";
        head += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"";
        AppendXmlEscaped(head, sheet_name_, true);
        head += "\">";
        // Columns take their styles by order, the first element being column A, and must stand
        // before the rows.
        for (std::size_t i = 0; i < widths_.Count(); ++i)
            head += "<table:table-column table:style-name=\"co" + std::to_string(i) + "\"/>";
        return head;
    }

    // Lists the parts that Finish adds to the archive; a new part needs an entry here as well. The
    // entry "/" stands for the document itself and repeats the media type of mimetype.
    static std::string Manifest() {
        return R"(<?xml version="1.0" encoding="UTF-8"?>)"
               R"(<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">)"
               R"(<manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type=")" +
               std::string(ods::kMediaType) +
               R"("/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>)"
               R"(<manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>)"
               R"(<manifest:file-entry manifest:full-path="settings.xml" manifest:media-type="text/xml"/>)"
               R"(</manifest:manifest>)";
    }

    std::string Settings() const {
        std::string name;
        // The name must equal the table's name in content.xml for the settings to apply to it.
        // Escaped as for an attribute, it also fits the element text of ActiveTable.
        AppendXmlEscaped(name, sheet_name_, true);
        auto item = [](const char* key, const char* type, const std::string& value) {
            return std::string("<config:config-item config:name=\"") + key + "\" config:type=\"" +
                   type + "\">" + value + "</config:config-item>";
        };
        std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>)";
        s += "<office:document-settings" + std::string(kNamespaces) + "><office:settings>";
        s += R"(<config:config-item-set config:name="ooo:view-settings"><config:config-item-map-indexed config:name="Views"><config:config-item-map-entry>)";
        s += item("ViewId", "string", "view1");
        s += R"(<config:config-item-map-named config:name="Tables"><config:config-item-map-entry config:name=")" + name + "\">";
        // The split after one row matches the single header row that Begin writes.
        s += item("VerticalSplitMode", "short", "2") + item("VerticalSplitPosition", "int", "1") +
             item("ActiveSplitRange", "short", "2") + item("PositionTop", "int", "0") +
             item("PositionBottom", "int", "1");
        s += "</config:config-item-map-entry></config:config-item-map-named>";
        s += item("ActiveTable", "string", name);
        s += "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>";
        s += "</office:settings></office:document-settings>";
        return s;
    }

    std::string path_;
    std::string display_name_;
    std::string sheet_name_;
    std::size_t columns_ = 0;
    std::size_t row_count_ = 0;
    ColumnWidths widths_;
    // A set, so that each style is defined once however many cells use it.
    std::set<int> decimals_;
    std::FILE* rows_ = nullptr;
    std::string buffer_;
};

}  // namespace

// Touches no file yet: the temporary one is opened in Begin, and path is first used in Finish.
std::unique_ptr<SheetWriter> MakeOdsWriter(std::string path, std::string display_name) {
    return std::make_unique<OdsWriter>(std::move(path), std::move(display_name));
}

}  // namespace kalv::sheet

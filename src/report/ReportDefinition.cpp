/*
 * Reads a report file's text into a ReportDefinition, or throws ReportError naming the file and,
 * where one line is at fault, its number. LoadReportDefinition fetches the bytes and passes them
 * to ParseReportDefinition, which runs a Parser made for that one text. The parser goes line by
 * line, filling its definition and keeping the line count that Fail reads, and checks for missing
 * keys at the end. Input is UTF-8, while the title, headings and messages are windows-1251.
 */
#include "report/ReportDefinition.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "report/ReportError.h"
#include "report/ReportText.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::report {
namespace {

struct FieldEntry {
    std::string_view name;
    ColumnField field;
};

// Read in both directions: ParseColumn goes from name to field, FieldName from field to name. A
// new field also needs its name in ParseColumn's error text and a case in the cell writer of
// ReportContent.cpp.
constexpr std::array<FieldEntry, 7> kFields = {{
    {"CODE", ColumnField::Code},
    {"NAME", ColumnField::Name},
    {"EDIZM", ColumnField::Unit},
    {"CENA", ColumnField::Price},
    {"PRIM", ColumnField::Note},
    {"DATEIN", ColumnField::Date},
    {"IDTHIS", ColumnField::ItemId},
}};

class Parser {
public:
    explicit Parser(std::string_view source_name) : source_(source_name) {}

    // Never returns, which is why callers go on after it without a return or an else. The line
    // number is added only while line_ is above 0. The text is windows-1251, so pieces of the
    // input are converted before they are passed in.
    [[noreturn]] void Fail(std::string_view what) const {
        std::string text("Ошибка в файле отчета "_w);
        text += source_;
        if (line_ > 0) {
            text += ", строка "_w;
            text += std::to_string(line_);
        }
        text += ": ";
        text += what;
        throw ReportError(text);
    }

    // Meant for one call per Parser, because the result is moved out of def_ at the end.
    ReportDefinition Parse(std::string_view text) {
        // A byte order mark would otherwise stay in front of the first line and make the
        // comparison with the magic text fail.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        // Checked while line_ is still 0, so this message names the file without a line. The
        // conversions further down can then rely on valid UTF-8.
        if (!IsValidUtf8(text)) Fail("текст не в кодировке UTF-8"_w);
        bool seen_magic = false, seen_title = false, seen_scope = false;
        std::size_t pos = 0;
        // The bound is inclusive so that a last line without a newline is read and the loop still
        // ends. For "a\nb", of size 3, pos goes 0, 2, 4; an empty text gives one empty line.
        while (pos <= text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++line_;
            if (line.ends_with('\r')) line.remove_suffix(1);
            line = TrimAscii(line);
            // Blank and comment lines are skipped after counting, so reported numbers match the
            // file, and they may stand even before the magic line.
            if (line.empty() || line.front() == '#' || line.front() == ';') continue;
            if (!seen_magic) {
                if (line != kReportFileMagic)
                    Fail(Join({"это не файл отчета (первая строка должна быть \""_w,
                               kReportFileMagic, "\")"}));
                seen_magic = true;
                continue;
            }
            // Only the first "=" divides the line, so "Title = A = B" gives the title "A = B".
            const std::size_t eq = line.find('=');
            if (eq == std::string_view::npos) Fail("ожидается строка вида Ключ = значение"_w);
            const std::string_view key = TrimAscii(line.substr(0, eq));
            const std::string_view value = TrimAscii(line.substr(eq + 1));
            if (EqualsIgnoringCase(key, "Title")) {
                // The exchange sets the flag and returns its old value, so the first Title passes
                // and the second fails. An empty title still counts as given.
                if (std::exchange(seen_title, true)) Fail("ключ Title повторяется"_w);
                def_.title = Utf8ToCp1251(value);
            } else if (EqualsIgnoringCase(key, "Scope")) {
                if (std::exchange(seen_scope, true)) Fail("ключ Scope повторяется"_w);
                ParseScope(value);
            } else if (EqualsIgnoringCase(key, "Column")) {
                def_.columns.push_back(ParseColumn(value));
            } else {
                Fail(Join({"неизвестный ключ "_w, Utf8ToCp1251(key)}));
            }
        }
        // The remaining errors concern the whole file, so the line number is dropped from them.
        line_ = 0;
        if (!seen_magic) Fail("файл пуст"_w);
        if (!seen_title) Fail("нет ключа Title"_w);
        if (!seen_scope) Fail("нет ключа Scope"_w);
        if (def_.columns.empty()) Fail("нет ни одного ключа Column"_w);
        return std::move(def_);
    }

private:
    void ParseScope(std::string_view value) {
        // With no blank, the whole value is the level and the variable stays empty. "group  Grp"
        // gives the level "group" and the variable "Grp".
        const std::size_t blank = value.find_first_of(" \t");
        const std::string_view level = value.substr(0, blank);
        const std::string_view variable =
            blank == std::string_view::npos ? std::string_view{} : TrimAscii(value.substr(blank));
        if (EqualsIgnoringCase(level, "all")) {
            if (!variable.empty()) Fail("у Scope = all не бывает переменной"_w);
            def_.scope = ReportScope::All;
            return;
        }
        if (EqualsIgnoringCase(level, "group"))
            def_.scope = ReportScope::Group;
        else if (EqualsIgnoringCase(level, "subgroup"))
            def_.scope = ReportScope::Subgroup;
        else
            Fail("Scope должен быть all, group ПЕРЕМЕННАЯ или subgroup ПЕРЕМЕННАЯ"_w);
        if (!IsVariableName(variable))
            Fail(Join({"после "_w, Utf8ToCp1251(level),
                       " нужно имя переменной: буква, затем буквы, цифры или _"_w}));
        def_.variable = std::string(variable);
    }

    ReportColumn ParseColumn(std::string_view value) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = value.find('|', start);
            // At the last part bar is npos, and the oversized length is cut by substr to the rest
            // of the value. "CODE | No | 10" gives three parts; a closing "|" adds an empty
            // fourth, which is refused as an alignment.
            parts.push_back(TrimAscii(value.substr(start, bar - start)));
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        if (parts.size() < 3 || parts.size() > 4)
            Fail("Column = ПОЛЕ | Заголовок | ширина | выравнивание"_w);
        ReportColumn column;
        bool known = false;
        for (const FieldEntry& entry : kFields)
            if (EqualsIgnoringCase(parts[0], entry.name)) {
                column.field = entry.field;
                known = true;
            }
        if (!known)
            Fail(Join({"неизвестное поле "_w, Utf8ToCp1251(parts[0]),
                       " (допустимы CODE, NAME, EDIZM, CENA, PRIM, DATEIN, IDTHIS)"_w}));
        column.heading = Utf8ToCp1251(parts[1]);
        const std::string_view width = parts[2];
        // The number must use up the whole text: "10mm" stops at "m" and is refused, as are a
        // number too large for the type and 1001, while 1 and 1000 pass.
        const auto [ptr, ec] = std::from_chars(width.data(), width.data() + width.size(), column.width);
        if (width.empty() || ec != std::errc() || ptr != width.data() + width.size() ||
            column.width < 1 || column.width > 1000)
            Fail(Join({"ширина столбца должна быть целым числом от 1 до 1000: "_w,
                       Utf8ToCp1251(width)}));
        // With three parts the alignment keeps the default of ReportColumn.
        if (parts.size() == 4) {
            const std::string_view align = parts[3];
            if (EqualsIgnoringCase(align, "left"))
                column.align = ColumnAlign::Left;
            else if (EqualsIgnoringCase(align, "center"))
                column.align = ColumnAlign::Center;
            else if (EqualsIgnoringCase(align, "right"))
                column.align = ColumnAlign::Right;
            else
                Fail(Join({"выравнивание должно быть left, center или right: "_w,
                           Utf8ToCp1251(align)}));
        }
        return column;
    }

    std::string source_;
    int line_ = 0;
    ReportDefinition def_;
};

}  // namespace

ReportDefinition ParseReportDefinition(std::string_view utf8_text, std::string_view source_name) {
    return Parser(source_name).Parse(utf8_text);
}

ReportDefinition LoadReportDefinition(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    const std::string native = NativePath(path);
    // Opening a directory can succeed on Linux, so anything but a regular file is left unopened
    // and ends in the error below. The error code form keeps a failed check from throwing a
    // different exception.
    if (std::filesystem::is_regular_file(native, ec)) in.open(native, std::ios::binary);
    std::ostringstream text;
    // An empty file sets the fail state of text, not of in, so it goes on to the parser, which
    // reports it as empty.
    if (in.is_open()) text << in.rdbuf();
    if (!in.is_open() || in.bad())
        throw ReportError(Join({"Не удается прочитать файл отчета "_w, path}));
    return ParseReportDefinition(text.str(), path);
}

// The returned view points at a string literal and stays valid; a value not in the table gives an
// empty view.
std::string_view FieldName(ColumnField field) {
    for (const FieldEntry& entry : kFields)
        if (entry.field == field) return entry.name;
    return {};
}

}  // namespace kalv::report

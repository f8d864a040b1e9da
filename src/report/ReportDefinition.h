// ReportDefinition: what a report file says a report shows (docs/report-format.md): its
// title, the catalogue level it is restricted to and the variable that chooses the record of
// that level, and the columns of its items table.
//
// ParseReportDefinition reads the text of a report file (UTF-8); LoadReportDefinition reads the
// file itself (its path in windows-1251, like every path of the program). Both raise ReportError with the file (when known), the line number and what is
// wrong. Texts in the result are windows-1251.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalv::report {

enum class ReportScope { All, Group, Subgroup };

// The fields of the items table that a column can show.
enum class ColumnField { Code, Name, Unit, Price, Note, Date, ItemId };

enum class ColumnAlign { Left, Center, Right };

struct ReportColumn {
    ColumnField field = ColumnField::Name;
    std::string heading;  // windows-1251
    int width = 1;        // share of the printable width, 1..1000
    ColumnAlign align = ColumnAlign::Left;
};

struct ReportDefinition {
    std::string title;  // windows-1251
    ReportScope scope = ReportScope::All;
    std::string variable;  // the scope's variable as written; empty for ReportScope::All
    std::vector<ReportColumn> columns;
};

// The first meaningful line of every report file.
inline constexpr std::string_view kReportFileMagic = "KALVINOR-REPORT 1";

// source_name names the text in messages (usually the file's path; windows-1251).
ReportDefinition ParseReportDefinition(std::string_view utf8_text, std::string_view source_name);
ReportDefinition LoadReportDefinition(const std::string& path);

// The field name of a column as the report file writes it ("CODE", "CENA", ...).
std::string_view FieldName(ColumnField field);

}  // namespace kalv::report

// ReportContent: what a report prints, line by line, before any page is laid out: the title,
// the date, the columns of the items table, and the group headings, subgroup headings, item rows
// and notes in print order. Texts are windows-1251.
//
// BuildReportContent walks the catalogue as the report's scope says:
// - all: every group by code, under each its subgroups (identifiers in the group's range), under
//   each its items (identifiers in the subgroup's range);
// - group: the one group whose code is the key, with its subgroups and items;
// - subgroup: the one subgroup whose identifier is the key, with its items, preceded by the
//   heading of the group whose range holds it (when there is such a group).
// Without a key (the empty value) or when nothing has that key, the lines are a single note.
// A subgroup without items still has its heading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "report/CatalogueSource.h"
#include "report/ReportDefinition.h"

namespace kalv::report {

enum class LineKind { GroupHeading, SubgroupHeading, Item, Note };

struct ReportLine {
    LineKind kind = LineKind::Note;
    std::string text;                // headings and notes
    std::vector<std::string> cells;  // items: one text per column
};

struct ReportContent {
    std::string title;
    std::string date;
    std::vector<ReportColumn> columns;
    std::vector<ReportLine> lines;
};

// How numbers and dates are written into the cells.
struct CellFormat {
    char decimal_separator = ',';
};

ReportContent BuildReportContent(const ReportDefinition& definition,
                                 std::optional<std::int32_t> key, CatalogueSource& catalogue,
                                 const CellFormat& format, std::string date);

}  // namespace kalv::report

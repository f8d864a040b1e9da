// WriteSubgroupSection: the section of the current subgroup: its heading (group and subgroup
// names with the anchors "G" + group code and "SG" + subgroup identifier) and a table with a
// head row and one row per record of the items table from its first record to its end.
//
// REQUIRES: the groups and subgroups tables stand on the group and subgroup to write, the items
// table is restricted to that subgroup. On return the items table stands at its end; the groups
// and subgroups tables have not moved. Field values are written unescaped; every composed piece
// is cut to 255 bytes. Throws IoError on a failed write and NoColourSelected at the first text
// of a style whose colour list has no selection.
// A row limit (for a sample of the section) writes at most that many item rows and leaves the
// items table on the last one written; the section is otherwise the same. Without one (the
// documents) every item gets its row.
#pragma once

#include <cstddef>
#include <limits>

#include "generator/HtmlDocument.h"
#include "generator/WriterContext.h"

namespace kalv {

inline constexpr std::size_t kEveryItemRow = std::numeric_limits<std::size_t>::max();

// With the modern form chosen the section is WriteModernSection's; with_group_anchor says
// whether it carries the group's id (the classic form writes its group anchor in every section).
void WriteSubgroupSection(HtmlDocument& document, const WriterContext& context,
                          std::size_t row_limit = kEveryItemRow, bool with_group_anchor = true);

}  // namespace kalv

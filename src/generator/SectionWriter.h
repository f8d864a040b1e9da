// WriteSubgroupSection: the section of the current subgroup: its heading (group and subgroup
// names with the anchors "G" + group code and "SG" + subgroup identifier) and a table with a
// head row and one row per record of the items table from its first record to its end.
//
// REQUIRES: the groups and subgroups tables stand on the group and subgroup to write, the items
// table is restricted to that subgroup. On return the items table stands at its end; the groups
// and subgroups tables have not moved. Field values are written unescaped; every composed piece
// is cut to 255 bytes. Throws IoError on a failed write and NoColourSelected at the first text
// of a style whose colour list has no selection.
#pragma once

#include "generator/HtmlDocument.h"
#include "generator/WriterContext.h"

namespace kalv {

void WriteSubgroupSection(HtmlDocument& document, const WriterContext& context);

}  // namespace kalv

// The columns of the three grids: field, title and width in characters (0: the usual width
// for the field's type and length), in the order the grids show them. The items' memo INFO is
// not a column; DBMemo1 shows it.
#pragma once

#include <span>
#include <string_view>

namespace kalv::gui {

struct GridColumn {
    std::string_view field;
    std::string_view title;  // UTF-8
    int width_chars;
};

std::span<const GridColumn> GroupColumns();     // DBGrid1 over LTOP.DBF
std::span<const GridColumn> SubgroupColumns();  // DBGrid2 over LSTOP.DBF
std::span<const GridColumn> ItemColumns();      // DBGrid3 over LDEV.DBF

}  // namespace kalv::gui

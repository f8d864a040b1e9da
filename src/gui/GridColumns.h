// The columns of a data-aware grid: the fields of a catalogue table that have a grid title, in
// the table's grid order, with their titles (windows-1251) and widths in characters.
#pragma once

#include <string_view>
#include <vector>

#include "catalogue/CatalogueTables.h"

namespace kalv::gui {

struct GridColumn {
    std::string_view field;
    std::string_view title;
    int width_chars;
};

std::vector<GridColumn> GridColumnsOf(const CatalogueTableSpec& table_spec);

}  // namespace kalv::gui

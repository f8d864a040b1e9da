/*
 * Turns a table's fields into grid columns, in their given order, and leaves out those without a
 * title.
 */
#include "gui/GridColumns.h"

namespace kalv::gui {

std::vector<GridColumn> GridColumnsOf(const CatalogueTableSpec& table_spec) {
    std::vector<GridColumn> columns;
    for (const CatalogueField& field : table_spec.fields)
        if (!field.title.empty()) columns.push_back({field.name, field.title, field.grid_width});
    return columns;
}

}  // namespace kalv::gui

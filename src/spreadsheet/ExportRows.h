// The rows of a catalogue export: one per item of the scope, in the grids' order (groups by
// code, their subgroups by identifier, their items by identifier), with the columns of
// SheetColumns.h. A group or subgroup is the grids': the subgroups of a group are those of its
// identifier range, the items of a subgroup those of its range; records outside every range
// are not shown in the grids and are not exported.
//
// Cells: codes as whole numbers, prices as numbers with the decimals of their general form
// (what the price list shows), dates as dates, texts converted to UTF-8 (a memo's CR LF as a
// line break). The walk reads the tables without moving them; pending edits must be posted
// first. Engine errors reach the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "catalogue/Catalogue.h"
#include "spreadsheet/SheetCell.h"

namespace kalv::sheet {

enum class ExportScope { kSubgroup, kGroup, kAll };

class ExportRows {
public:
    // Plans the walk of the scope from the current group and subgroup.
    ExportRows(const Catalogue& catalogue, ExportScope scope);

    std::uint64_t ItemCount() const { return item_count_; }
    // Calls row once per item, in order; the cells are valid during the call.
    void Walk(const std::function<void(std::span<const Cell>)>& row) const;

    // The number of decimals a price shows in its general form; -1 for one in scientific form.
    static int PriceDecimals(double price);

private:
    struct Subgroup {
        Cell code;
        Cell name;
        std::size_t first_item = 0, last_item = 0;  // rows of the items' order
    };
    struct Group {
        Cell code;
        Cell name;
        std::vector<Subgroup> subgroups;
    };

    const Catalogue& catalogue_;
    std::vector<Group> groups_;
    std::uint64_t item_count_ = 0;
};

}  // namespace kalv::sheet

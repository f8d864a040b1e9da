// The widths that the XLSX and ODS writers give their columns: the widest value of each column
// (the header included) in characters, plus a little room, within bounds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "spreadsheet/SheetCell.h"

namespace kalv::sheet {

class ColumnWidths {
public:
    static constexpr std::size_t kNarrowest = 4;
    static constexpr std::size_t kWidest = 60;

    void Header(const std::vector<std::string>& titles);
    void Row(std::span<const Cell> cells);
    std::size_t Count() const { return widest_.size(); }
    // Column i's width in characters, between kNarrowest and kWidest.
    double Width(std::size_t i) const {
        return static_cast<double>(std::clamp(widest_[i] + 2, kNarrowest, kWidest));
    }

private:
    std::vector<std::size_t> widest_;
};

}  // namespace kalv::sheet

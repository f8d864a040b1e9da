#include "gui/GridColumns.h"

#include <array>

namespace kalv::gui {
namespace {

constexpr std::array<GridColumn, 2> kGroups = {{
    {"CODE", "Код", 4},
    {"NAME", "Группа", 28},
}};

constexpr std::array<GridColumn, 4> kSubgroups = {{
    {"CODE", "Код", 4},
    {"NAME", "ПодГруппа", 42},
    {"CODEGRP", "Группа", 5},
    {"IDTHIS", "Ид.ПодГруппы", 0},
}};

constexpr std::array<GridColumn, 9> kItems = {{
    {"CODE", "Код", 4},
    {"NAME", "Наименование", 32},
    {"CENA", "Цена", 0},
    {"EDIZM", "ЕдИзм", 6},
    {"PRIM", "Примечание", 0},
    {"DATEIN", "Дата", 0},
    {"IDTHIS", "Ид.УслугиТовара", 0},
    {"IDSGRP", "ИдПодГруппы", 0},
    {"CODEGRP", "Группа", 5},
}};

}  // namespace

std::span<const GridColumn> GroupColumns() { return kGroups; }
std::span<const GridColumn> SubgroupColumns() { return kSubgroups; }
std::span<const GridColumn> ItemColumns() { return kItems; }

}  // namespace kalv::gui

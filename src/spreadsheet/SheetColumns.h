// The columns of the catalogue's spreadsheets: what the export writes, in this order, under
// these headers (UTF-8), and what the import recognises under the same names.
#pragma once

#include <array>
#include <string_view>

namespace kalv::sheet {

enum class Column {
    kGroupCode, kGroupName, kSubgroupCode, kSubgroupName,
    kCode, kName, kUnit, kPrice, kNote, kDate, kMemo
};
inline constexpr std::size_t kColumnCount = 11;

inline constexpr std::array<std::string_view, kColumnCount> kColumnTitles = {
    "Группа (код)", "Группа", "ПодГруппа (код)", "ПодГруппа",
    "Код", "Наименование", "ЕдИзм", "Цена", "Примечание", "Дата", "Описание"};

inline constexpr std::string_view kExportSheetName = "Прайс-лист";

}  // namespace kalv::sheet

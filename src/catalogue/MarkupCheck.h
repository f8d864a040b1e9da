// The markup check: which texts of the catalogue would act as HTML markup in a document of the
// classic form, which writes them unchanged.
//
// HoldsMarkup: a text holds markup when it has a "<" followed by a Latin letter, "/", "!" or "?"
// (the start of a tag, an end tag, a comment or declaration, a processing instruction), or an
// entity: "&" + a Latin letter and further Latin letters or digits + ";", or "&#" + decimal
// digits + ";" or "&#x" + hexadecimal digits + ";". A "<" before a Russian letter, a blank or a
// digit, and an "&" that begins no such entity, show as typed and are no markup.
//
// FindMarkedTexts: every group name, subgroup name and item name, unit (EDIZM) and note (PRIM)
// of the whole catalogue (not only the current group's subgroups or subgroup's items) that holds
// markup, one entry per text, in the order of the catalogue: a group, then each of its
// subgroups followed by that subgroup's items in item order; subgroups and items whose group or
// subgroup is missing follow where their codes put them. The tables are read as they stand,
// without moving them; closed tables give nothing. Engine errors reach the caller.
// MarkedTextsIn: the same for the current subgroup alone: its group's name, its own name and the
// items of the items table's range; nothing without a current group and subgroup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CataloguePosition.h"

namespace kalv {

bool HoldsMarkup(std::string_view text);

enum class MarkedLevel { kGroup, kSubgroup, kItem };
enum class MarkedField { kName, kUnit, kNote };

// One text that holds markup (windows-1251).
struct MarkedText {
    MarkedLevel level = MarkedLevel::kGroup;
    MarkedField field = MarkedField::kName;
    std::int32_t group_code = 0;
    std::int32_t subgroup_code = 0;  // subgroup and item: the subgroup's code within its group
    std::int32_t subgroup_id = 0;    // subgroup and item: IDTHIS of the subgroup
    std::string item_code;           // item: CODE as its text
    std::string item_id;             // item: IDTHIS
    std::string text;

    // Where going to the text leads (Catalogue::ReturnToPosition).
    CataloguePosition Position() const { return {group_code, subgroup_id, item_id}; }
};

std::vector<MarkedText> FindMarkedTexts(const Catalogue& catalogue);
std::vector<MarkedText> MarkedTextsIn(const dbase::Table& groups, const dbase::Table& subgroups,
                                      const dbase::Table& items);

// "группа 1", "группа 1, подгруппа 1.2", "группа 1, подгруппа 1.2, код 7"
std::string MarkedPlace(const MarkedText& marked);
// "наименование", "ед. изм.", "примечание"
std::string_view MarkedFieldName(MarkedField field);

}  // namespace kalv

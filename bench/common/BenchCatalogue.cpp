/*
 * Fills a catalogue through the table engine and makes the text and price of import lines by
 * formula. The three tables stay open together while nested loops post each group, then each of
 * its subgroups, then that subgroup's items, so a parent row is stored before its children.
 * Nothing is random: the same shape or line number gives the same values. ImportLine and
 * ImportPrice work out the price separately from the same number, so a change to one needs the
 * same change in the other.
 */
#include "BenchCatalogue.h"

#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Table.h"
#include "util/CodePage.h"

namespace kalv::bench {

namespace {

void OpenRaw(dbase::Table& table, const CatalogueTableSpec& table_spec,
             const std::string& directory) {
    table.SetDatabaseDirectory(directory);
    table.SetTableName(std::string(table_spec.file_name));
    table.SetIndexName(std::string(table_spec.index_tag));
    table.Open();
}

}  // namespace

// With the default shape this posts 100 groups, 1,000 subgroups and 1,000,000 items. A count of
// zero or less at a level skips that level and those inside it.
void MakeCatalogue(const std::string& database_directory, const CatalogueShape& shape) {
    CreateCatalogueTables(database_directory);
    dbase::Table groups, subgroups, items;
    OpenRaw(groups, GroupsTableSpec(), database_directory);
    OpenRaw(subgroups, SubgroupsTableSpec(), database_directory);
    OpenRaw(items, ItemsTableSpec(), database_directory);
    const std::string name = std::string("Товар номер "_w);
    const std::string note = std::string("примечание"_w);
    const std::string unit = std::string("шт"_w);
    for (int g = 1; g <= shape.groups; ++g) {
        groups.Append();
        groups.SetInteger("CODE", g);
        groups.SetText("NAME", std::string("Группа "_w) + std::to_string(g));
        groups.Post();
        for (int s = 1; s <= shape.subgroups_per_group; ++s) {
            // This one value links the levels: it is stored as the subgroup's IDTHIS and its
            // items' IDSGRP, and goes into each item's own identifier.
            const std::int32_t subgroup_id = MakeSubgroupId(s, g);
            subgroups.Append();
            subgroups.SetInteger("CODE", s);
            subgroups.SetText("NAME", std::string("Подгруппа "_w) + std::to_string(s));
            subgroups.SetInteger("CODEGRP", g);
            subgroups.SetInteger("IDTHIS", subgroup_id);
            subgroups.Post();
            for (int i = 1; i <= shape.items_per_subgroup; ++i) {
                items.Append();
                items.SetInteger("CODE", i);
                items.SetText("NAME", name + std::to_string(i));
                items.SetFloat("CENA", i * 0.25);
                items.SetText("EDIZM", unit);
                items.SetText("PRIM", note);
                items.SetText("DATEIN", "01.02.2024");
                items.SetText("IDTHIS", MakeItemId(i, subgroup_id));
                items.SetInteger("IDSGRP", subgroup_id);
                items.SetInteger("CODEGRP", g);
                items.Post();
            }
        }
    }
}

std::string ImportLine(std::int64_t k) {
    std::string line = std::to_string(k);
    line += std::string("|Болт М8 оцинкованный, партия "_w);
    line += std::to_string(k);
    line += '|';
    line += std::to_string(k % 1000) + "." + std::to_string(10 + k % 90);
    line += std::string("|шт|поставка "_w);
    line += std::to_string(k % 97);
    return line;
}

double ImportPrice(std::int64_t k) {
    return static_cast<double>(k % 1000) + static_cast<double>(10 + k % 90) / 100.0;
}

}  // namespace kalv::bench

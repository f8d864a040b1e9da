/*
 * Opens the three catalogue tables in the constructor and answers each query by reading one of
 * them from its first record to its end. A query with bounds sets the table's range before moving
 * to the first record. Rows are copied into a vector, so they stay valid when a later query moves
 * the same cursor.
 */
#include "report/DbaseCatalogue.h"

#include "catalogue/CatalogueTables.h"
#include "platform/dbase/Database.h"
#include "report/ReportError.h"
#include "report/ReportText.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

void OpenReadOnly(dbase::Table& table, const CatalogueTableSpec& table_spec,
                  const std::string& directory, const RegionalSettings& regional) {
    // The settings go in before Open, so the table is never open for writing.
    ConfigureCatalogueTable(table, table_spec, directory);
    table.SetReadOnly(true);
    table.SetRegionalSettings(regional);
    table.Open();
}

// Keeps a blank field apart from a real zero: nothing becomes an empty cell in the report, while 0
// is printed as a number.
std::optional<double> Number(const dbase::Table& table, std::string_view field) {
    if (table.IsFieldEmpty(field)) return std::nullopt;
    return table.GetFloat(field);
}

}  // namespace

DbaseCatalogue::DbaseCatalogue(const std::string& program_dir, const RegionalSettings& regional) {
    const std::string directory = dbase::AliasDirectory(program_dir);
    try {
        OpenReadOnly(groups_, GroupsTableSpec(), directory, regional);
        OpenReadOnly(subgroups_, SubgroupsTableSpec(), directory, regional);
        OpenReadOnly(items_, ItemsTableSpec(), directory, regional);
    } catch (const dbase::EngineError& error) {
        // Callers get the report's own error type with the engine's reason in it. Tables already
        // opened are destroyed along with the other members when the constructor throws.
        throw ReportError(Join({"Не удается открыть каталог: "_w, error.what()}));
    }
}

std::vector<GroupRow> DbaseCatalogue::Groups() {
    std::vector<GroupRow> rows;
    for (groups_.First(); !groups_.Eof(); groups_.Next())
        rows.push_back({groups_.GetFloat("CODE"), groups_.GetInteger("CODE"),
                        groups_.GetText("NAME")});
    return rows;
}

std::vector<SubgroupRow> DbaseCatalogue::Subgroups(std::int32_t low, std::int32_t high) {
    std::vector<SubgroupRow> rows;
    // With low equal to high this becomes a lookup of one identifier, which is how the subgroup
    // report finds its subgroup.
    subgroups_.SetRange(low, high);
    for (subgroups_.First(); !subgroups_.Eof(); subgroups_.Next())
        rows.push_back({subgroups_.GetFloat("CODE"), subgroups_.GetInteger("IDTHIS"),
                        subgroups_.GetText("NAME")});
    return rows;
}

std::vector<ItemRow> DbaseCatalogue::Items(std::string_view low, std::string_view high) {
    std::vector<ItemRow> rows;
    items_.SetRange(low, high);
    for (items_.First(); !items_.Eof(); items_.Next())
        rows.push_back({Number(items_, "CODE"), items_.GetText("NAME"), items_.GetText("EDIZM"),
                        Number(items_, "CENA"), items_.GetText("PRIM"), items_.GetText("DATEIN"),
                        items_.GetText("IDTHIS")});
    return rows;
}

}  // namespace kalv::report

// DbaseCatalogue: the catalogue's three tables (LTOP.DBF, LSTOP.DBF, LDEV.DBF) opened read-only
// through the alias of a directory (Databases.ini there, otherwise its data/ folder), as a
// CatalogueSource. Opening raises ReportError "Не удается открыть каталог: " and the engine's
// reason; a read error later is the engine's EngineError.
#pragma once

#include <memory>
#include <string>

#include "platform/dbase/Table.h"
#include "report/CatalogueSource.h"
#include "util/RegionalSettings.h"

namespace kalv::report {

class DbaseCatalogue : public CatalogueSource {
public:
    // program_dir: the directory whose alias names the tables' directory.
    DbaseCatalogue(const std::string& program_dir, const RegionalSettings& regional);

    std::vector<GroupRow> Groups() override;
    std::vector<SubgroupRow> Subgroups(std::int32_t low, std::int32_t high) override;
    std::vector<ItemRow> Items(std::string_view low, std::string_view high) override;

private:
    dbase::Table groups_;
    dbase::Table subgroups_;
    dbase::Table items_;
};

}  // namespace kalv::report

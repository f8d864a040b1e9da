// The three catalogue tables: groups (LTOP.DBF), subgroups (LSTOP.DBF) and items (LDEV.DBF).
//
// Each CatalogueTableSpec gives the file, the index tag, the fields in grid order with their
// dBASE types and sizes, which fields are required, which carry the field read-only switch (the
// grid may not edit them; code lifts the switch to write them), the integer range of the
// subgroup's 16-bit code, and the grid columns: title and width in characters. The sizes hold
// every value the catalogue produces: 32-bit codes and identifiers (11 characters with the
// sign), a 16-character item identifier, a price with four decimals. Texts are windows-1251.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbase/Table.h"
#include "platform/dbase/TableDefinition.h"

namespace kalv {

struct CatalogueField {
    std::string_view name;
    char type;  // dBASE type: C N D M
    int length;
    int decimals;
    bool required;
    bool read_only;  // the field's read-only switch: the grid may not edit it
    std::optional<std::pair<std::int64_t, std::int64_t>> range;  // a 16-bit integer field
    std::string_view title;  // grid column title; empty: not shown in the grid
    int grid_width;          // characters
};

struct CatalogueTableSpec {
    std::string_view file_name;  // "LTOP.DBF"
    std::string_view index_tag;  // "CODE" or "IDTHIS"
    std::vector<CatalogueField> fields;

    dbase::TableDefinition Definition() const;
    const CatalogueField* Find(std::string_view field) const;
};

const CatalogueTableSpec& GroupsTableSpec();     // Table1
const CatalogueTableSpec& SubgroupsTableSpec();  // Table2
const CatalogueTableSpec& ItemsTableSpec();      // Table3
// The three, in the order Table1, Table2, Table3.
std::vector<const CatalogueTableSpec*> CatalogueTableSpecs();

// Sets what to open (directory, file, tag), read-only on, and the field switches, required
// flags and ranges of the table_spec on a closed table, and the type each field must have: a
// table without one of the fields, or with another type in it, does not open (an engine error
// naming the file and the field).
void ConfigureCatalogueTable(dbase::Table& table, const CatalogueTableSpec& table_spec,
                             const std::string& database_directory);

// The files the three tables are made of (LDEV.DBT included), as full paths in the directory.
std::vector<std::string> CatalogueFiles(const std::string& database_directory);

// Creates the three empty tables in the directory (which must exist). Refuses, creating
// nothing, when any of their files is already there: EngineError kFileExists naming it.
void CreateCatalogueTables(const std::string& database_directory);

}  // namespace kalv

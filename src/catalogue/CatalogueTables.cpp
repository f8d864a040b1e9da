/*
 * Describes the three catalogue tables once, as static specs, and derives the rest from them. The
 * same field lists give the definitions for creating the tables, the checks and switches set
 * before a table is opened, and the names of the files on disk. A change to a spec therefore
 * alters both what is created and what is accepted on opening. Files are named by plain joining,
 * so every directory first passes through the helper that ends it with a slash.
 */
#include "catalogue/CatalogueTables.h"

#include <filesystem>

#include "platform/dbase/EngineError.h"
#include "util/CodePage.h"

namespace kalv {

namespace {

constexpr int kIntegerWidth = 11;  // -2147483648
constexpr std::pair<std::int64_t, std::int64_t> kInt16Range{-32768, 32767};

// The slash is added only when missing: "/data/base" becomes "/data/base/", while "/data/base/"
// stays as it is.
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

}  // namespace

// Fields keep the order of the spec, and the one tag gets the name that is later set as the index
// to open by.
dbase::TableDefinition CatalogueTableSpec::Definition() const {
    dbase::TableDefinition definition;
    for (const CatalogueField& f : fields)
        definition.fields.push_back({std::string(f.name), f.type, f.length, f.decimals});
    definition.tags.emplace_back(index_tag);
    return definition;
}

// Exact, case-sensitive match. The pointer leads into this spec's own vector, so it is good only
// while the spec lives and its fields are not changed; nullptr means no such field.
const CatalogueField* CatalogueTableSpec::Find(std::string_view field) const {
    for (const CatalogueField& f : fields)
        if (f.name == field)
            return &f;
    return nullptr;
}

// Built at the first call and kept until the program ends, so references and field pointers taken
// from it stay valid. The other two specs work the same way.
const CatalogueTableSpec& GroupsTableSpec() {
    static const CatalogueTableSpec table_spec{
        "LTOP.DBF",
        "CODE",
        {
            {"CODE", 'N', kIntegerWidth, 0, true, true, std::nullopt, "Код"_w, 4},
            {"NAME", 'C', 64, 0, false, false, std::nullopt, "Группа"_w, 28},
        }};
    return table_spec;
}

const CatalogueTableSpec& SubgroupsTableSpec() {
    static const CatalogueTableSpec table_spec{
        "LSTOP.DBF",
        "IDTHIS",
        {
            {"CODE", 'N', 6, 0, true, true, kInt16Range, "Код"_w, 4},
            {"NAME", 'C', 64, 0, false, false, std::nullopt, "ПодГруппа"_w, 42},
            {"CODEGRP", 'N', kIntegerWidth, 0, false, false, std::nullopt, "Группа"_w, 5},
            {"IDTHIS", 'N', kIntegerWidth, 0, false, false, std::nullopt, "Ид.ПодГруппы"_w, 14},
        }};
    return table_spec;
}

const CatalogueTableSpec& ItemsTableSpec() {
    static const CatalogueTableSpec table_spec{
        "LDEV.DBF",
        "IDTHIS",
        {
            {"CODE", 'N', kIntegerWidth, 0, true, false, std::nullopt, "Код"_w, 4},
            {"NAME", 'C', 64, 0, false, false, std::nullopt, "Наименование"_w, 32},
            {"CENA", 'N', 20, 4, false, false, std::nullopt, "Цена"_w, 12},
            {"EDIZM", 'C', 8, 0, false, false, std::nullopt, "ЕдИзм"_w, 6},
            {"PRIM", 'C', 64, 0, false, false, std::nullopt, "Примечание"_w, 32},
            {"DATEIN", 'D', 8, 0, false, false, std::nullopt, "Дата"_w, 10},
            {"IDTHIS", 'C', 16, 0, false, false, std::nullopt, "Ид.УслугиТовара"_w, 16},
            {"IDSGRP", 'N', kIntegerWidth, 0, false, false, std::nullopt, "ИдПодГруппы"_w, 13},
            {"CODEGRP", 'N', kIntegerWidth, 0, false, false, std::nullopt, "Группа"_w, 5},
            {"INFO", 'M', 10, 0, false, false, std::nullopt, "", 0},
        }};
    return table_spec;
}

std::vector<const CatalogueTableSpec*> CatalogueTableSpecs() {
    return {&GroupsTableSpec(), &SubgroupsTableSpec(), &ItemsTableSpec()};
}

// The switches below are only turned on: a flag set on the table earlier for a field is not
// cleared when the spec lacks it.
void ConfigureCatalogueTable(dbase::Table& table, const CatalogueTableSpec& table_spec,
                             const std::string& database_directory) {
    table.SetDatabaseDirectory(WithSlash(database_directory));
    table.SetTableName(std::string(table_spec.file_name));
    table.SetIndexName(std::string(table_spec.index_tag));
    table.SetReadOnly(true);
    for (const CatalogueField& f : table_spec.fields) {
        // Opened by field names: each must be there with its kind of value.
        table.SetFieldTypes(f.name,
                            f.type == 'N' ? std::string_view("NF") : std::string_view(&f.type, 1));
        if (f.read_only)
            table.SetFieldReadOnly(f.name, true);
        if (f.required)
            table.SetFieldRequired(f.name, true);
        if (f.range)
            table.SetFieldRange(f.name, f.range->first, f.range->second);
    }
}

std::vector<std::string> CatalogueFiles(const std::string& database_directory) {
    const std::string dir = WithSlash(database_directory);
    std::vector<std::string> files;
    for (const CatalogueTableSpec* table_spec : CatalogueTableSpecs()) {
        const std::string path = dir + std::string(table_spec->file_name);
        files.push_back(path);
        for (const CatalogueField& f : table_spec->fields)
            if (f.type == 'M') {
                // The memo file shares the table's name, with the last three characters replaced:
                // "LDEV.DBF" gives "LDEV.DBT".
                files.push_back(path.substr(0, path.size() - 3) + "DBT");
                // One memo file serves all the memo fields of a table, so it is listed once.
                break;
            }
    }
    return files;
}

void CreateCatalogueTables(const std::string& database_directory) {
    // All files are checked before the first is created, so a refusal leaves the directory as it
    // was.
    for (const std::string& file : CatalogueFiles(database_directory)) {
        std::error_code ec;
        // The link itself is looked at, not its target, so a dangling link counts as present. A
        // status that cannot be read is not "not found" either, and refuses too.
        if (std::filesystem::symlink_status(file, ec).type() !=
            std::filesystem::file_type::not_found)
            throw dbase::EngineError(dbase::ErrorCode::kFileExists, file);
    }
    const std::string dir = WithSlash(database_directory);
    for (const CatalogueTableSpec* table_spec : CatalogueTableSpecs())
        dbase::CreateTable(dir + std::string(table_spec->file_name), table_spec->Definition());
}

}  // namespace kalv

// A catalogue on real, freshly created tables in a temporary directory, with the scripted
// Dialogs fake, a fixed clock and regional settings
// (support/FixedPorts.h).
// Seed* helpers enter records the way the commands and grids do (through the record rules);
// RawAppend writes a record straight into a table file, past every rule, for states the
// program itself cannot make.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTables.h"
#include "support/FixedPorts.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace kalv {
// gtest prints a position by this.
inline void PrintTo(const CataloguePosition& p, std::ostream* os) {
    *os << "{" << p.group_code << ", " << p.subgroup_id << ", \"" << p.item_id << "\"}";
}

}  // namespace kalv

namespace kalv::test {

// One field value for RawAppend: integer, floating or text.
struct RawValue {
    std::string field;
    std::string text;  // written with SetText
};

class CatalogueFixture : public ::testing::Test {
  protected:
    CatalogueFixture() { CreateCatalogueTables(dir.dir()); }

    // Opens the catalogue as the form does at start: tables open, first records, linked.
    Catalogue& OpenCatalogue(bool editable = true) {
        catalogue = std::make_unique<Catalogue>(CatalogueContext{
            dialogs, clock, FixedRegionalSettings(), dir.dir(), edit_sgrp_text, label1_caption});
        catalogue->SetReadOnly(!editable);
        catalogue->OpenTables();
        for (dbase::Table* t : {&catalogue->Table1, &catalogue->Table2, &catalogue->Table3}) {
            t->Next();
            t->Prior();
        }
        catalogue->LinkSubgroups(false);
        return *catalogue;
    }

    // A group added as the add-group command adds it (no first subgroup); it becomes current.
    void SeedGroup(std::int32_t code, const std::string& name = "G") {
        SeedByCommand(catalogue->Table1, code, name);
    }
    // A subgroup of the current group; it becomes current.
    void SeedSubgroup(std::int32_t code, const std::string& name = "S") {
        SeedByCommand(catalogue->Table2, code, name);
    }
    // An item of the current subgroup, as typed into a new row of the items grid.
    void SeedItem(std::int32_t code, const std::string& name = "I", double price = 0,
                  const std::string& memo = {}) {
        dbase::Table& t = catalogue->Table3;
        t.Append();
        t.SetInteger("CODE", code);
        t.SetText("NAME", name);
        t.SetFloat("CENA", price);
        if (!memo.empty())
            t.SetText("INFO", memo);
        t.Post();
    }

    // Appends one record to a closed table file of the directory, with no rule at all.
    void RawAppend(const std::string& file, const std::vector<RawValue>& values) {
        dbase::Table t;
        t.SetDatabaseDirectory(dir.dir());
        t.SetTableName(file);
        t.SetRegionalSettings(FixedRegionalSettings());
        t.Open();
        t.Append();
        for (const RawValue& v : values) t.SetText(v.field, v.text);
        t.Post();
        t.Close();
    }

    // Every value of one field in the table's current range, in its order; the current record
    // is kept.
    static std::vector<std::string> Column(dbase::Table& table, const std::string& field) {
        std::vector<std::string> values;
        for (std::size_t row = 0; row < table.RowCount(); ++row)
            values.push_back(table.GetTextAt(row, field));
        return values;
    }

    // Live records of a table file, all ranges aside (opened apart, read-only).
    std::size_t RecordsInFile(const std::string& file) {
        dbase::Table t;
        t.SetDatabaseDirectory(dir.dir());
        t.SetTableName(file);
        t.SetReadOnly(true);
        t.Open();
        const std::size_t n = t.RowCount();
        t.Close();
        return n;
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    std::string edit_sgrp_text;
    std::string label1_caption;
    std::unique_ptr<Catalogue> catalogue;

  private:
    void SeedByCommand(dbase::Table& t, std::int32_t code, const std::string& name) {
        catalogue->InsertByCommand = true;
        t.Append();
        t.SetFieldReadOnly("CODE", false);
        t.SetInteger("CODE", code);
        t.SetFieldReadOnly("CODE", true);
        t.SetText("NAME", name);
        t.Post();
        catalogue->InsertByCommand = false;
    }
};

}  // namespace kalv::test

/*
 * Keeps three tables linked as a chain by limiting each lower table to a key range computed from
 * the current record above it. A move in Table1 reaches DataSource1DataChange, which calls
 * LinkSubgroups; that sets Table2's range and goes on to LinkItems, which sets Table3's. The
 * constructor ties these handlers and the record rules to the tables. Pending edits are posted
 * before a range changes, so a refused post leaves the ranges as they were.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "util/StringCapacity.h"

namespace kalv {

namespace {

std::int32_t IntegerOf(const dbase::Table& table, std::string_view field) {
    return table.IsOpen() ? table.GetInteger(field) : 0;
}

std::string TextOf(const dbase::Table& table, std::string_view field) {
    return table.IsOpen() ? table.GetText(field) : std::string();
}

}  // namespace

// The settings are read from context_, since the parameter has been moved from. Specs are matched
// to tables by position, so their order must be groups, subgroups, items. The handlers capture
// this, which is why the object must stay at one address.
Catalogue::Catalogue(CatalogueContext context) : context_(std::move(context)) {
    dbase::Table* tables[] = {&Table1, &Table2, &Table3};
    const auto specs = CatalogueTableSpecs();
    for (std::size_t i = 0; i < 3; ++i) {
        ConfigureCatalogueTable(*tables[i], *specs[i], context_.database_directory);
        tables[i]->SetRegionalSettings(context_.regional);
    }

    Table1.BeforeInsert = [this](dbase::Table&) { Table1BeforeInsert(); };
    Table1.BeforeDelete = [this](dbase::Table&) { Table1BeforeDelete(); };
    Table1.AfterDelete = [this](dbase::Table&) { Table1AfterDelete(); };
    Table2.BeforeInsert = [this](dbase::Table&) { Table2BeforeInsert(); };
    Table2.OnNewRecord = [this](dbase::Table&) { Table2NewRecord(); };
    Table2.BeforePost = [this](dbase::Table&) { Table2BeforePost(); };
    Table2.BeforeDelete = [this](dbase::Table&) { Table2BeforeDelete(); };
    Table2.AfterDelete = [this](dbase::Table&) { Table2AfterDelete(); };
    Table3.BeforeInsert = [this](dbase::Table&) { Table3BeforeInsert(); };
    Table3.OnNewRecord = [this](dbase::Table&) { Table3NewRecord(); };
    Table3.BeforePost = [this](dbase::Table&) { Table3BeforePost(); };

    DataSource1.OnDataChange = [this] { DataSource1DataChange(); };
    DataSource2.OnDataChange = [this] { DataSource2DataChange(); };
    DataSource3.OnDataChange = [this] { DataSource3DataChange(); };
}

void Catalogue::PostTable(dbase::Table& table) {
    if (table.IsOpen() && table.State() != dbase::TableState::kBrowse)
        table.Post();
}

void Catalogue::PostPendingEdits() {
    PostTable(Table1);
    PostTable(Table2);
    PostTable(Table3);
}

std::int32_t Catalogue::CurrentGroupCode() const {
    return IntegerOf(Table1, "CODE");
}

std::int32_t Catalogue::CurrentSubgroupId() const {
    return IntegerOf(Table2, "IDTHIS");
}

void Catalogue::LinkSubgroups(bool reopen) {
    PostPendingEdits();
    if (reopen) {
        Table2.Close();
        Table2.Open();
    }
    if (Table2.IsOpen()) {
        // Read after the post above, so a group code that was just stored is the one that counts.
        const std::int32_t group = CurrentGroupCode();
        Table2.SetRange(MakeSubgroupId(kFirstSubgroupCode, group),
                        MakeSubgroupId(kLastSubgroupCode, group));
    }
    // Runs even when Table2 is closed; the subgroup identifier then reads 0.
    LinkItems(reopen);
}

void Catalogue::LinkItems(bool reopen) {
    PostPendingEdits();
    if (reopen) {
        Table3.Close();
        Table3.Open();
    }
    if (Table3.IsOpen()) {
        // Table2's range must already be set here, because its current record decides which items
        // are shown. Item keys are text, unlike the integer keys of subgroups.
        const std::int32_t subgroup = CurrentSubgroupId();
        Table3.SetRange(std::string_view(MakeItemId(kFirstItemCode, subgroup)),
                        std::string_view(MakeItemId(kLastItemCode, subgroup)));
    }
}

void Catalogue::DataSource1DataChange() {
    // LinkSubgroups posts every table that is not in browse state, so without this test a change
    // in a half-typed group would post it at once.
    if (Table1.State() == dbase::TableState::kBrowse)
        LinkSubgroups(false);
}

void Catalogue::DataSource2DataChange() {
    // Cleared first, so the text stays empty while a subgroup is being edited or inserted. The
    // browse test also keeps LinkItems from posting that unfinished record.
    context_.edit_sgrp_text.clear();
    if (Table2.State() == dbase::TableState::kBrowse) {
        context_.edit_sgrp_text = Capped(Table2.GetText("NAME"));
        LinkItems(false);
    }
}

void Catalogue::DataSource3DataChange() {
    context_.label1_caption.clear();
    // Code 7 with the name "Pump" shows as "7. Pump".
    if (Table3.State() == dbase::TableState::kBrowse)
        context_.label1_caption = Capped(Table3.GetText("CODE") + ". " + Table3.GetText("NAME"));
}

CataloguePosition Catalogue::RememberPosition() const {
    return {CurrentGroupCode(), CurrentSubgroupId(), TextOf(Table3, "IDTHIS")};
}

void Catalogue::ReturnToPosition(const CataloguePosition& position) {
    // The order matters: the group decides the range in which the subgroup is looked for, and the
    // subgroup the range for the item. Moving Table3's range after the subgroup is found is left
    // to DataSource2DataChange.
    Table1.FindKey(static_cast<std::int64_t>(position.group_code));
    LinkSubgroups(false);
    Table2.FindKey(static_cast<std::int64_t>(position.subgroup_id));
    Table3.FindKey(std::string_view(position.item_id));
}

void Catalogue::OpenTables() {
    Table1.Open();
    Table2.Open();
    Table3.Open();
}

void Catalogue::CloseTables() {
    Table1.Close();
    Table2.Close();
    Table3.Close();
}

void Catalogue::SetReadOnly(bool read_only) {
    // The lock is taken before any table becomes writable and released only after all three are
    // read-only again, so the tables are not switched to writable without it.
    if (!read_only) TakeWriteLock();
    Table1.SetReadOnly(read_only);
    Table2.SetReadOnly(read_only);
    Table3.SetReadOnly(read_only);
    if (read_only) write_lock_.Release();
}

void Catalogue::Report(std::string_view text) {
    context_.dialogs.Beep(BeepKind::Plain);
    context_.dialogs.Message(MessageKind::Plain, text);
}

}  // namespace kalv

// The catalogue: the three linked tables with their data sources, the record rules that keep
// them consistent, and the routines that link, post and find the current records again.
//
// Table1 holds the groups, Table2 the subgroups (limited to the current group's identifier
// range), Table3 the items (limited to the current subgroup's range). The data-change handlers
// keep that chain and the two texts the form shows: EditSGrp (the current subgroup's name) and
// Label1 (the current item's code and name). The tables are read-only until edit mode is
// switched on (see Maintenance.h); a command that changes them tests that first.
//
// The record rules are the tables' event handlers: they refuse by throwing EMyInvalid, show
// their questions and reports through the Dialogs port, and turn a group or subgroup delete
// into a cascade. Engine errors are never caught here: they reach the calling command.
// The catalogue lives as long as its owner (the form); it is neither copied nor moved.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue/CataloguePosition.h"
#include "catalogue/CatalogueWriteLock.h"
#include "platform/dbase/DataSource.h"
#include "platform/dbase/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "util/Date.h"
#include "util/RegionalSettings.h"

namespace kalv {

// What the catalogue needs from its owner.
struct CatalogueContext {
    Dialogs& dialogs;
    const Clock& clock;
    RegionalSettings regional;
    std::string database_directory;  // the alias's directory
    std::string& edit_sgrp_text;     // EditSGrp's text on the form
    std::string& label1_caption;     // Label1's caption on the form
};

class Catalogue {
  public:
    explicit Catalogue(CatalogueContext context);
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    dbase::Table Table1;  // groups, LTOP.DBF, tag CODE
    dbase::Table Table2;  // subgroups, LSTOP.DBF, tag IDTHIS
    dbase::Table Table3;  // items, LDEV.DBF, tag IDTHIS
    dbase::DataSource DataSource1{Table1};
    dbase::DataSource DataSource2{Table2};
    dbase::DataSource DataSource3{Table3};

    // Lets the add-group and add-subgroup commands pass the insert veto.
    bool InsertByCommand = false;
    // Whether a subgroup delete asks first and reports when done.
    bool ConfirmDelete = true;

    // Posts the table if it is open and not in browse state; a failure reaches the caller.
    static void PostTable(dbase::Table& table);
    // PostTable on Table1, Table2, Table3 in that order; a failure stops it there.
    void PostPendingEdits();
    // Limits Table2 to the current group (reopening it first if asked), then LinkItems.
    void LinkSubgroups(bool reopen);
    // Limits Table3 to the current subgroup (reopening it first if asked).
    void LinkItems(bool reopen);

    void DataSource1DataChange();
    void DataSource2DataChange();
    void DataSource3DataChange();

    CataloguePosition RememberPosition() const;
    // REQUIRES: the three tables open. A search that fails leaves its table where it was.
    void ReturnToPosition(const CataloguePosition& position);

    void OpenTables();   // Table1, Table2, Table3 in that order
    void CloseTables();  // the same order
    // On when the read-only switches are off (the commands set all three alike).
    bool EditMode() const { return !Table1.ReadOnly(); }
    // Writable (false) takes the catalogue's write lock first and refuses with its EMyInvalid,
    // changing nothing, while another program holds it; read-only (true) lets it go.
    void SetReadOnly(bool read_only);
    // Takes the write lock ahead of SetReadOnly(false), so that a refusal comes before the
    // tables are closed. Does nothing when held already.
    void TakeWriteLock() { write_lock_.Acquire(context_.database_directory); }

    // The record rules (installed as the tables' events by the constructor).
    void Table1BeforeInsert();
    void Table1BeforeDelete();
    void Table1AfterDelete();
    void Table2BeforeInsert();
    void Table2NewRecord();
    void Table2BeforePost();
    void Table2BeforeDelete();
    void Table2AfterDelete();
    void Table3BeforeInsert();
    void Table3NewRecord();
    void Table3BeforePost();

    Dialogs& dialogs() const { return context_.dialogs; }
    const Clock& clock() const { return context_.clock; }
    const RegionalSettings& regional() const { return context_.regional; }
    const std::string& database_directory() const { return context_.database_directory; }

    // The current group's CODE, the current subgroup's IDTHIS: 0 when the table is closed or
    // has no current record.
    std::int32_t CurrentGroupCode() const;
    std::int32_t CurrentSubgroupId() const;

  private:
    void Report(std::string_view text);  // plain beep and the plain box

    CatalogueContext context_;
    CatalogueWriteLock write_lock_;
};

}  // namespace kalv

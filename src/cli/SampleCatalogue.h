// The example catalogue of "kalvinor-cli init --sample": a few groups of goods and services with
// subgroups and items (units, notes, prices, memos), a group without subgroups and an empty
// subgroup. It is entered through the form as a user would: edit mode on, the add commands with
// their input boxes, names and values typed into the records, a subgroup deleted; so the record
// rules make every identifier.
#pragma once

#include "app/TForm1.h"
#include "cli/ConsoleDialogs.h"

namespace kalv::cli {

// REQUIRES: the form created (FormCreate) on empty tables, dialogs the form's. Returns false
// when a step showed an error box (the rest is then not entered).
bool EnterSampleCatalogue(TForm1& form, ConsoleDialogs& dialogs);

}  // namespace kalv::cli

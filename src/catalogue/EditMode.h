// Edit mode: the three catalogue tables switched together between read-only and writable, and
// the refusal of a changing command while they are read-only.
#pragma once

#include <functional>

#include "catalogue/Catalogue.h"

namespace kalv {

// True (after showing the information box "Сначала нужно включить режим редактирования (F9)
// !!!") when the table's read-only switch is on; a command that changes the catalogue stops then.
bool RefuseWhileReadOnly(Dialogs& dialogs, const dbase::Table& table);

// Switches edit mode on or off (F9, F8): posts pending edits, resets the record-rule flags,
// remembers the position, closes the tables, sets their read-only switches, lets the form show
// the mode (show_mode(on): the check marks and Label1's colours), opens the tables and returns
// to the position. Runs in full even when the mode already is the one asked for. A pending edit
// that cannot be posted stops it before anything is closed.
void SwitchEditMode(Catalogue& catalogue, bool on, const std::function<void(bool)>& show_mode);

}  // namespace kalv

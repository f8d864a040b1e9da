// Table maintenance: packing and index regeneration of one table, and the pack command over the
// three catalogue tables.
//
// PackTable and RegenerateIndexes open the table exclusively for the work and then leave its
// exclusive switch and its open or closed state as they found them. A refusal of the engine is
// a result, not an error: false, and (with show_errors) the hand beep and an error box naming the
// code, the engine's text and the table's file. A table that cannot be opened exclusively
// raises the engine's error, leaving the table closed with its exclusive switch set.
#pragma once

#include "catalogue/Catalogue.h"
#include "platform/progress/Progress.h"

namespace kalv {

bool PackTable(Dialogs& dialogs, bool show_errors, bool regenerate, dbase::Table& table);
bool RegenerateIndexes(Dialogs& dialogs, bool show_errors, dbase::Table& table);

// "Упаковка и РеИндексация" (N13Click): refuses while edit mode is off; packs and regenerates
// the three tables (an engine refusal for one does not stop the others), opens them, returns
// to the remembered position and reports "Готово !". progress, when given, hears of each table
// as it is packed (the tables packed of three) and is ended before "Готово !".
void PackCatalogue(Catalogue& catalogue, Progress* progress = nullptr);

}  // namespace kalv

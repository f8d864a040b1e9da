// The text-file import into the current subgroup (the menu command N26Click after its guard).
//
// RunTextImport posts pending edits; refuses while the items table is read-only; lets the user
// choose the file in the open dialog od1 (shown under the import's title with the text-files
// filter, and put back to its resting state whatever the user chose); asks for the mode (Yes:
// append every correct line as a new item; No: replace the item whose code equals the line's,
// or add the line when there is none) and whether to delete the subgroup's items first; then
// reads the file line by line (ImportText.h, ImportLine.h). An incorrect line is reported by
// its number and skipped; a file that cannot be opened is reported and ends the command; new
// items get the subgroup's highest code + 1 and pass through the record rules. It ends with
// the items table limited to the subgroup from its first item and the notice "Готово !".
//
// Cancel in the dialog or in either question ends it silently with nothing changed. An error
// of the tables or a record rule while a line is stored throws out of here (the caller's guard
// shows it): the lines stored before stay, that line's unposted record is cancelled, the rest
// of the file is not read and "Готово !" is not shown.
//
// progress, when given, hears of the items deleted (of the subgroup's) and then of the lines
// read (the measure: bytes of the text read); it is ended before "Готово !" and before the
// box of a file that cannot be opened.
#pragma once

#include "catalogue/Catalogue.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"

namespace kalv {

void RunTextImport(Catalogue& catalogue, FileDialogState& od1, Progress* progress = nullptr);

}  // namespace kalv

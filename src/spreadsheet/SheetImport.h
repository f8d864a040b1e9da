// The import of a spreadsheet into the current subgroup (the menu's "Импорт из таблицы..."
// after the form's guard), by the steps and rules of the text import.
//
// RunSheetImport posts pending edits; refuses while the items table is read-only; lets the
// user choose the file in the open dialog od (XLSX, ODS or CSV, told apart by content, not by
// name); reads it and maps its columns (ColumnMapping.h) — a file that cannot be read or
// understood is reported and nothing changes; shows the preview through preview (none: taken
// as accepted), where the user may choose another sheet (the first one is read first); asks
// for the mode and whether to delete the subgroup's items first, as the text import asks;
// then stores every row after the header: an incorrect row gets a plain beep and the box
// "Строка N НЕ корректна : лист "S", столбец C "Цена" - не число "abc"" (no sheet for a CSV)
// and is skipped; correct rows are stored by ItemStore with their dates and memos, and in
// replace mode a row whose code matches no item keeps its code. It ends with the items table
// limited to the subgroup from its first item and "Готово !".
// Cancel in the dialog, the preview or a question ends it silently with nothing changed.
// An error of the tables ends it at that row (the rows before stay), as in the text import.
#pragma once

#include "catalogue/Catalogue.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"
#include "spreadsheet/ImportPreview.h"

namespace kalv::sheet {

FileDialogState MakeSheetOpenDialog();

void RunSheetImport(Catalogue& catalogue, FileDialogState& od, ImportPreviewPort* preview,
                    Progress* progress = nullptr);

}  // namespace kalv::sheet

// The export of the catalogue to a spreadsheet file (the menu's "Экспорт в таблицу..." after
// the form's guard): the current subgroup, the current group or the whole list.
//
// RunSheetExport posts pending edits, lets the user choose the file in the save dialog sd
// (its three filters are the three formats), and writes one sheet of the scope's items
// (ExportRows.h) in the format of the file's extension (.xlsx, .ods, .csv in any letter case;
// a name with another extension gets the chosen filter's). The file is written beside the
// chosen one and put in its place only when complete (OutputFile.h). progress hears of the rows written; at the end a plain beep and
// "Готово !". A cancelled dialog ends it silently with nothing written. A failure throws
// (SheetError, an engine error) and leaves no file under the chosen name but the one that was
// there.
#pragma once

#include <optional>
#include <string_view>

#include "catalogue/Catalogue.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"
#include "spreadsheet/ExportRows.h"
#include "spreadsheet/SheetWriter.h"

namespace kalv::sheet {

// The save dialog of the export as the form is created: its title, the three filters (XLSX
// first), the overwrite question.
FileDialogState MakeSheetSaveDialog();

// The format a file name's extension names, or none.
std::optional<SheetFormat> FormatOfName(std::string_view path);

void RunSheetExport(Catalogue& catalogue, FileDialogState& sd, ExportScope scope,
                    Progress* progress = nullptr);

// The writing alone, without dialogs: the scope's rows into path (windows-1251) in format,
// through a temporary file; progress as above. Returns the rows written.
std::uint64_t ExportToFile(const Catalogue& catalogue, ExportScope scope, SheetFormat format,
                           const std::string& path, Progress* progress = nullptr);

}  // namespace kalv::sheet

// TForm1: the spreadsheet export and import (Импорт/Экспорт).
#include "app/TForm1.h"

namespace kalv {

// The three exports differ only in scope and share SheetSaveDialog, so each starts from the state
// the one before left in it.
void TForm1::NExportSubgroupClick() {
    RunHandler([this] {
        sheet::RunSheetExport(catalogue, SheetSaveDialog, sheet::ExportScope::kSubgroup, progress());
    });
}

void TForm1::NExportGroupClick() {
    RunHandler([this] {
        sheet::RunSheetExport(catalogue, SheetSaveDialog, sheet::ExportScope::kGroup, progress());
    });
}

void TForm1::NExportAllClick() {
    RunHandler([this] {
        sheet::RunSheetExport(catalogue, SheetSaveDialog, sheet::ExportScope::kAll, progress());
    });
}

// Uses its own SheetOpenDialog and not OD1, so its state does not mix with that of the text import
// and the viewing commands.
void TForm1::NImportSheetClick() {
    RunHandler([this] { sheet::RunSheetImport(catalogue, SheetOpenDialog, ImportPreview, progress()); });
}

}  // namespace kalv

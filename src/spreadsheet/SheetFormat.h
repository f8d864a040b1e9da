// Which kind of file an import file is, by its content: an XLSX or ODS workbook (a zip archive
// with their parts), a text in the program's own "|" format, or CSV. The extension decides
// nothing, so a workbook saved under another name is still read as what it is.
// DetectSheetFormat throws SheetError (naming display_name) for what cannot be a table: a zip
// archive without a workbook in it, an old binary workbook, another binary file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "spreadsheet/SheetWriter.h"

namespace kalv::sheet {

SheetFormat DetectSheetFormat(std::string_view bytes, const std::string& display_name);

// True when a text file is in the text import's own format: its first item line (not empty,
// not a "*" comment) holds at least four "|" or a "|" and neither ";" nor a tab.
bool LooksLikeTextImport(std::string_view bytes);

}  // namespace kalv::sheet

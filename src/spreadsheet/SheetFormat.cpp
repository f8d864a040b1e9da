/*
 * Tells file kinds apart by their first bytes and, for a zip archive, by the parts inside it. In
 * DetectSheetFormat CSV is what remains when no other sign matched, so the order of the tests
 * matters. LooksLikeTextImport is a separate test on the text itself.
 */
#include "spreadsheet/SheetFormat.h"

#include <algorithm>

#include "spreadsheet/OdsFormat.h"
#include "spreadsheet/SheetError.h"
#include "spreadsheet/ZipArchive.h"
#include "util/CodePage.h"

namespace kalv::sheet {

SheetFormat DetectSheetFormat(std::string_view bytes, const std::string& display_name) {
    // The second signature is that of an archive with no entries.
    if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) {
        const auto zip = ZipReader::Open(bytes, display_name);
        if (!zip) ThrowUnreadable(display_name, "повреждён архив"_w);
        if (const auto mimetype = zip->Read("mimetype"); mimetype && *mimetype == ods::kMediaType)
            return SheetFormat::kOds;
        if (zip->Has("xl/workbook.xml")) return SheetFormat::kXlsx;
        if (zip->Has("content.xml")) return SheetFormat::kOds;
        ThrowUnreadable(display_name, "это архив, но в нём нет таблицы XLSX или ODS"_w);
    }
    if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        ThrowUnreadable(display_name, "это таблица старого формата (XLS): сохраните её как XLSX, ODS или CSV"_w);
    // A zero byte marks the file as binary; the search stops after 4096 bytes, so a large text is
    // not scanned whole.
    const std::string_view head = bytes.substr(0, 4096);
    if (head.find('\0') != std::string_view::npos || bytes.starts_with("%PDF"))
        ThrowUnreadable(display_name, "это не таблица и не текст"_w);
    return SheetFormat::kCsv;
}

bool LooksLikeTextImport(std::string_view bytes) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        // With CR LF the next pass sees an empty line between the two and skips it.
        start = end + 1;
        if (line.empty() || line.front() == '*') continue;
        const auto bars = std::count(line.begin(), line.end(), '|');
        // The first item line decides: "1|Bolt|2.5" passes with two bars, "a;b|c" does not.
        return bars >= 4 || (bars > 0 && line.find_first_of(";\t") == std::string_view::npos);
    }
    return false;
}

}  // namespace kalv::sheet

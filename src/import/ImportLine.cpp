#include "import/ImportLine.h"

#include "import/FieldSplit.h"
#include "import/NumberForms.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {

namespace {

// Field n of the trimmed line, cut to width bytes; false when it is not found.
bool TextField(std::string_view line, std::uint8_t n, std::size_t width, std::string& value) {
    if (!GetNthField(ImportSeparators, line, n, value)) return false;
    CutToCapacity(value, width);
    return true;
}

}  // namespace

ImportLineKind ClassifyImportLine(std::string_view line) {
    if (line.empty()) return ImportLineKind::Empty;
    if (line.front() == '*') return ImportLineKind::Comment;
    return ImportLineKind::Item;
}

std::optional<ImportItem> ParseItemLine(std::string_view line) {
    std::string w = Capped(line);
    TrimBlanks(w);
    ImportItem item;
    std::string field;
    if (!GetNthField(ImportSeparators, w, 1, field)) return std::nullopt;
    const auto code = ParseWholeNumber(field);
    if (!code) return std::nullopt;
    item.code = *code;
    if (!TextField(w, 2, kImportNameWidth, item.name)) return std::nullopt;
    if (!GetNthField(ImportSeparators, w, 3, field)) return std::nullopt;
    const auto price = ParseDecimalNumber(field);
    if (!price) return std::nullopt;
    item.price = *price;
    if (!TextField(w, 4, kImportUnitWidth, item.unit)) return std::nullopt;
    if (!TextField(w, 5, kImportNoteWidth, item.note)) return std::nullopt;
    return item;
}

}  // namespace kalv

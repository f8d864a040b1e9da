#include "import/ImportLine.h"

#include "import/FieldSplit.h"
#include "import/NumberForms.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {

namespace {

// Field n (n >= 1) of a line prepared by FieldsOf; false when it is not found (GetNthField of
// the trimmed, non-empty line).
bool Field(std::string_view fields, std::uint8_t n, std::string& value) {
    std::int16_t result_code = kNothingLeft;
    NthFieldOf(ImportSeparators, fields, n, value, result_code);
    return result_code == kFieldFound;
}

// The same, cut to width bytes.
bool TextField(std::string_view fields, std::uint8_t n, std::size_t width, std::string& value) {
    if (!Field(fields, n, value)) return false;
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
    if (w.empty()) return std::nullopt;
    // Every field is taken from the line as GetNthField would see it, prepared once.
    w = FieldsOf(ImportSeparators, w);
    ImportItem item;
    std::string field;
    if (!Field(w, 1, field)) return std::nullopt;
    const auto code = ParseWholeNumber(field);
    if (!code) return std::nullopt;
    item.code = *code;
    if (!TextField(w, 2, kImportNameWidth, item.name)) return std::nullopt;
    if (!Field(w, 3, field)) return std::nullopt;
    const auto price = ParseDecimalNumber(field);
    if (!price) return std::nullopt;
    item.price = *price;
    if (!TextField(w, 4, kImportUnitWidth, item.unit)) return std::nullopt;
    if (!TextField(w, 5, kImportNoteWidth, item.note)) return std::nullopt;
    return item;
}

}  // namespace kalv

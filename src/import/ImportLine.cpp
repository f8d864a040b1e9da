#include "import/ImportLine.h"

#include "import/CharSet.h"
#include "import/NumberForms.h"
#include "util/StringCapacity.h"

namespace kalv {

namespace {

std::string_view TrimmedBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

}  // namespace

ImportLineKind ClassifyImportLine(std::string_view line) {
    if (line.empty()) return ImportLineKind::Empty;
    if (line.front() == '*') return ImportLineKind::Comment;
    return ImportLineKind::Item;
}

// GetNthField for fields 1 to 5 in one pass: the line capped and trimmed (nothing left: no
// field), the separators cut from both ends and trimmed again (FieldsOf), then the first five
// runs of bytes outside the separators, each trimmed.
std::optional<ImportItem> ParseItemLine(std::string_view line) {
    std::string_view w = TrimmedBlanks(line.substr(0, kStringCapacity));
    while (!w.empty() && ImportSeparators.Contains(w.back())) w.remove_suffix(1);
    while (!w.empty() && ImportSeparators.Contains(w.front())) w.remove_prefix(1);
    w = TrimmedBlanks(w);
    std::string_view fields[5];
    std::size_t found = 0;
    for (std::size_t i = 0; found < 5 && i < w.size(); ++i) {
        const std::size_t start = i;
        while (i < w.size() && !ImportSeparators.Contains(w[i])) ++i;
        if (i > start) fields[found++] = TrimmedBlanks(w.substr(start, i - start));
    }
    if (found < 5) return std::nullopt;
    const auto code = ParseWholeNumber(fields[0]);
    if (!code) return std::nullopt;
    const auto price = ParseDecimalNumber(fields[2]);
    if (!price) return std::nullopt;
    ImportItem item;
    item.code = *code;
    item.name.assign(fields[1].substr(0, kImportNameWidth));
    item.price = *price;
    item.price_text.assign(fields[2]);
    item.unit.assign(fields[3].substr(0, kImportUnitWidth));
    item.note.assign(fields[4].substr(0, kImportNoteWidth));
    return item;
}

}  // namespace kalv

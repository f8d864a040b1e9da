// One line of an import file: its kind, and the item that a correct item line gives.
//
// The kind is decided on the line as read, before any blank is removed: no bytes at all is an
// empty line, a first byte "*" a comment, anything else an item line. An item line is correct
// when, after its blanks at both ends are removed, fields 1 to 5 split by "|" are found
// (GetNthField), field 1 is a whole number and field 3 a decimal number (NumberForms.h);
// fields after the fifth are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

enum class ImportLineKind { Empty, Comment, Item };

ImportLineKind ClassifyImportLine(std::string_view line);

// Widths of the item fields the texts go to; longer texts keep their first bytes.
inline constexpr std::size_t kImportNameWidth = 64;  // NAME
inline constexpr std::size_t kImportUnitWidth = 8;   // EDIZM
inline constexpr std::size_t kImportNoteWidth = 64;  // PRIM

struct ImportItem {
    std::int32_t code = 0;  // field 1: selects the item in replace mode
    std::string name;       // field 2, at most kImportNameWidth bytes
    double price = 0;       // field 3
    std::string unit;       // field 4, at most kImportUnitWidth bytes
    std::string note;       // field 5, at most kImportNoteWidth bytes
    std::string price_text; // field 3 as it stands: its exact decimal value is what is stored

    friend bool operator==(const ImportItem&, const ImportItem&) = default;
};

// The item of a correct item line; nothing for an incorrect one.
std::optional<ImportItem> ParseItemLine(std::string_view line);

}  // namespace kalv

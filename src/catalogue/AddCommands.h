// The add commands: a group (F5), a subgroup of the current group (F6), and a copy of the
// current item under the subgroup's next code (F7).
//
// Each resets InsertByCommand, posts pending edits, refuses while the table it adds to is
// read-only, and leaves InsertByCommand false however it ends. The group and subgroup commands
// ask for the code in the input box (proposing the next one), refuse a text that is not a
// signed decimal 32-bit number (ParseSignedDecimal) or a code in use with an error box, and end
// quietly on Cancel. Each returns the grid that takes the keyboard focus, or kNone when it added
// nothing. Engine errors and the record rules' refusals reach the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalogue/Catalogue.h"

namespace kalv {

enum class CatalogueGrid { kNone, kDBGrid1, kDBGrid2, kDBGrid3 };

CatalogueGrid AddGroup(Catalogue& catalogue);     // N4Click
CatalogueGrid AddSubgroup(Catalogue& catalogue);  // N5Click
CatalogueGrid AddItemCopy(Catalogue& catalogue);  // N12Click

}  // namespace kalv

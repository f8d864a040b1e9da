// CataloguePosition: which group, subgroup and item are current, noted before the tables are
// closed (RememberPosition) and found again after they are reopened (ReturnToPosition, see
// Catalogue). A closed table or a missing current record is noted as 0 or empty text.
#pragma once

#include <cstdint>
#include <string>

namespace kalv {

struct CataloguePosition {
    std::int32_t group_code = 0;   // Table1 CODE
    std::int32_t subgroup_id = 0;  // Table2 IDTHIS
    std::string item_id;           // Table3 IDTHIS

    friend bool operator==(const CataloguePosition&, const CataloguePosition&) = default;
};

}  // namespace kalv

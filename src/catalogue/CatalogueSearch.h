// Find in the catalogue: the items of the whole items table (not only the current subgroup's)
// whose name (NAME), note (PRIM), code (CODE as its decimal text) or identifier (IDTHIS) holds
// the query, without regard to letter case (see CaselessPattern). Blanks around the query do
// not count; a query of blanks alone, or empty, finds nothing.
//
// - The tables are read as they stand, this process's posts included, without moving them, so
//   the grids keep showing what they showed. Deleted items are not found; a pending edit is
//   not seen (the commands post it first). A closed items table finds nothing.
// - Matches come in the items table's order, by identifier: that is by group code, then
//   subgroup code, then item code, the order in which the grids show them group by group.
// - A match is held as its place in that order with its group (the item's CODEGRP) and
//   subgroup (the item's IDSGRP): 12 bytes, so a million matches are little weight. Its texts
//   are read from the table when asked for; its group and subgroup are named as they were at
//   the search, empty when they do not exist (or their table was closed). An item whose group
//   or subgroup field holds no 32-bit number fails the search (EngineError), as reading that
//   field of the current record does.
// - The matches are Current() while the items table's order has not changed since the
//   search: moves keep them; a post, an insert or a delete ends them. A match asked for when
//   they are not Current() is empty.
// - Position() is where going to the match leads (Catalogue::ReturnToPosition: as far as the
//   group, subgroup and item are found).
// The matches refer to the catalogue's items table: they must not outlive the catalogue.
// Engine errors reach the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CataloguePosition.h"

namespace kalv {

// One match (windows-1251 texts).
struct CatalogueMatch {
    std::string name;              // NAME
    std::string note;              // PRIM
    std::string code;              // CODE as text
    std::string item_id;           // IDTHIS
    std::string group_name;        // empty when the group is gone
    std::string subgroup_name;     // empty when the subgroup is gone
    std::int32_t group_code = 0;   // the item's CODEGRP
    std::int32_t subgroup_id = 0;  // the item's IDSGRP

    CataloguePosition Position() const { return {group_code, subgroup_id, item_id}; }
};

class CatalogueMatches {
  public:
    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // Whether the matches still name the records they were found in (see above).
    bool Current() const;
    // REQUIRES: i < Size(). Empty when not Current().
    CatalogueMatch operator[](std::size_t i) const;
    // No matches; the memory is kept for the next search into this object.
    void Clear();

  private:
    friend void SearchCatalogue(const Catalogue& catalogue, std::string_view query,
                                CatalogueMatches& matches);

    struct Named {
        std::int32_t key = 0;
        std::string name;
    };
    static std::string NameOf(const std::vector<Named>& names, std::int32_t key);

    const dbase::Table* items_ = nullptr;
    std::uint64_t version_ = 0;  // the items' order at the search
    int name_ = -1, note_ = -1, code_ = -1, item_id_ = -1;
    struct Entry {
        std::uint32_t row = 0;  // in the items' index order
        std::int32_t group_code = 0;
        std::int32_t subgroup_id = 0;
    };
    std::vector<Entry> entries_;    // ascending by row
    std::vector<Named> groups_;     // by group code, ascending, one per code
    std::vector<Named> subgroups_;  // by subgroup identifier, ascending, one per identifier
};

// The items of the catalogue that hold the query (windows-1251), in place of what matches held:
// a search as the user types reuses the memory of the one before.
void SearchCatalogue(const Catalogue& catalogue, std::string_view query, CatalogueMatches& matches);
// The same into a new result.
CatalogueMatches SearchCatalogue(const Catalogue& catalogue, std::string_view query);

}  // namespace kalv

/*
 * Finds the items whose name, note, identifier or code contains a query, ignoring letter case.
 * SearchCatalogue scans Table3 once and keeps only a row number and two parent keys for each hit,
 * with sorted name lists for groups and subgroups. The texts of a match are read from the table
 * when operator[] asks for them. Row numbers hold only for the table order they were taken in, so
 * a result remembers the order version and yields empty matches once it has changed.
 */
#include "catalogue/CatalogueSearch.h"

#include <algorithm>
#include <limits>

#include "catalogue/CaselessPattern.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

// The name of every key of a table: of several records with one key, the first in the table's
// order (the one FindKey finds); ascending by key.
template <class Named>
std::vector<Named> NamesByKey(const dbase::Table& table, std::string_view key_field) {
    std::vector<Named> names;
    if (!table.IsOpen())
        return names;
    const int key = table.FieldIndex(key_field);
    const int name = table.FieldIndex("NAME");
    std::string scratch;
    table.ScanRecords([&](const dbase::Table::ScanRecord& record) {
        names.push_back({record.GetInteger(key), std::string(record.ReadText(name, scratch))});
    });
    const auto by_key = [](const Named& a, const Named& b) { return a.key < b.key; };
    const auto same_key = [](const Named& a, const Named& b) { return a.key == b.key; };
    // The sort must be stable, because unique keeps the first of equal keys: (2, A), (1, B), (2,
    // C) becomes (1, B), (2, A). NameOf's binary search relies on this ascending order.
    std::stable_sort(names.begin(), names.end(), by_key);  // already so in index order
    names.erase(std::unique(names.begin(), names.end(), same_key), names.end());
    return names;
}

// Whether the folded pattern could be part of a number's text: digits, signs, an exponent,
// the point or the decimal separator. Other patterns need not read the codes at all.
bool MayBeInNumberText(std::string_view query, char decimal_separator) {
    // The query comes here trimmed but not folded, hence both e and E. A needless yes, as for
    // "1e5", only costs reading the codes, while a wrong no would lose matches, so the set must
    // cover whatever a code's text can contain. "12a" gives no.
    for (const char c : query) {
        const bool number_char = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' ||
                                 c == 'e' || c == 'E' || c == decimal_separator;
        if (!number_char)
            return false;
    }
    return true;
}

}  // namespace

std::string CatalogueMatches::NameOf(const std::vector<Named>& names, std::int32_t key) {
    // The search stops at the first key not below the wanted one, so the key still has to be
    // compared: with keys 1, 3 and 7, looking for 4 stops at 7 and gives an empty name.
    const auto it = std::lower_bound(names.begin(), names.end(), key,
                                     [](const Named& n, std::int32_t k) { return n.key < k; });
    if (it == names.end() || it->key != key)
        return {};
    return it->name;
}

bool CatalogueMatches::Current() const {
    // The pointer is null after Clear. Otherwise the table is asked for its version, so it must
    // outlive the matches.
    return items_ != nullptr && items_->OrderVersion() == version_;
}

CatalogueMatch CatalogueMatches::operator[](std::size_t i) const {
    CatalogueMatch m;
    // Tested before entries_ is touched, so a stale result gives an empty match for whatever
    // index. In a current one, i must be below the number of entries.
    if (!Current())
        return m;
    const Entry& e = entries_[i];
    std::string scratch;
    // The row bounds are half open: row 41 scans from 41 up to but not including 42, which is one
    // record. One scratch serves all four reads because each text is stored before the next read.
    items_->ScanRecords(
        [&](const dbase::Table::ScanRecord& record) {
            m.name = record.ReadText(name_, scratch);
            m.note = record.ReadText(note_, scratch);
            m.code = record.ReadText(code_, scratch);
            m.item_id = record.ReadText(item_id_, scratch);
        },
        e.row, e.row + 1);
    m.group_code = e.group_code;
    m.subgroup_id = e.subgroup_id;
    // The names come from the lists made at search time, not from the tables as they are now.
    m.group_name = NameOf(groups_, m.group_code);
    m.subgroup_name = NameOf(subgroups_, m.subgroup_id);
    return m;
}

void CatalogueMatches::Clear() {
    items_ = nullptr;
    version_ = 0;
    entries_.clear();
    groups_.clear();
    subgroups_.clear();
}

CatalogueMatches SearchCatalogue(const Catalogue& catalogue, std::string_view query) {
    CatalogueMatches matches;
    SearchCatalogue(catalogue, query, matches);
    return matches;
}

void SearchCatalogue(const Catalogue& catalogue, std::string_view query,
                     CatalogueMatches& matches) {
    // Cleared before the early return below, so a blank query or a closed items table leaves an
    // empty result and not the previous one.
    matches.Clear();
    const std::string trimmed = Trimmed(query);
    const CaselessPattern pattern(trimmed);
    const dbase::Table& items = catalogue.Table3;
    if (pattern.Empty() || !items.IsOpen())
        return;

    matches.items_ = &items;
    matches.version_ = items.OrderVersion();
    matches.name_ = items.FieldIndex("NAME");
    matches.note_ = items.FieldIndex("PRIM");
    matches.code_ = items.FieldIndex("CODE");
    matches.item_id_ = items.FieldIndex("IDTHIS");
    const int subgroup_id = items.FieldIndex("IDSGRP");
    const int group_code = items.FieldIndex("CODEGRP");
    const bool codes = MayBeInNumberText(trimmed, catalogue.regional().decimal_separator);
    // Each field has its own scratch, because the views into them are all in use together in
    // FoundInAny. They live outside the scan so that their storage serves again for the next
    // record.
    std::string name_scratch, note_scratch, id_scratch, code_scratch, search_scratch;
    items.ScanRecords([&](const dbase::Table::ScanRecord& record) {
        const std::string_view n = record.ReadText(matches.name_, name_scratch);
        const std::string_view p = record.ReadText(matches.note_, note_scratch);
        const std::string_view id = record.ReadText(matches.item_id_, id_scratch);
        const bool found =
            codes ? pattern.FoundInAny({n, p, id, record.ReadText(matches.code_, code_scratch)},
                                       search_scratch)
                  : pattern.FoundInAny({n, p, id}, search_scratch);
        // The parent keys come from the item's own record, so a hit does not depend on which group
        // or subgroup is current.
        if (found)
            matches.entries_.push_back({static_cast<std::uint32_t>(record.Row()),
                                        record.GetInteger(group_code),
                                        record.GetInteger(subgroup_id)});
    });
    // Both name lists are built only when there is a hit to name.
    if (!matches.entries_.empty()) {
        matches.groups_ = NamesByKey<CatalogueMatches::Named>(catalogue.Table1, "CODE");
        matches.subgroups_ = NamesByKey<CatalogueMatches::Named>(catalogue.Table2, "IDTHIS");
    }
}

}  // namespace kalv

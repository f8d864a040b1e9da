/*
 * Finds catalogue texts that hold something shaped like an HTML tag or entity, and says where each
 * one stands. One search scans all three tables and sorts the hits so that a group comes before
 * its subgroups and a subgroup before its items. The other covers just the current group, the
 * current subgroup and the item rows the table now shows, in their present order. Both use the
 * same test for markup and return copies of the texts, so the results do not depend on the tables
 * afterwards.
 */
#include "catalogue/MarkupCheck.h"

#include <algorithm>
#include <tuple>

#include "catalogue/Identifiers.h"
#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

// Only the plain Latin letters count; Cyrillic bytes of windows-1251 lie outside both ranges.
bool Latin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool HexDigit(char c) { return Digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether an entity begins at text[at] (an "&").
bool EntityAt(std::string_view text, std::size_t at) {
    // The closing semicolon is required: "&amp;", "&#1055;" and "&#x41;" are entities, while
    // "AT&T" and "&#;" are not. The name is not looked up, so "&abc;" counts as well.
    std::size_t i = at + 1;
    // Moves i past the accepted characters and tells whether there was at least one.
    const auto run = [&](bool (*accept)(char)) {
        const std::size_t from = i;
        while (i < text.size() && accept(text[i])) ++i;
        return i > from;
    };
    if (i < text.size() && text[i] == '#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
        if (hex) ++i;
        if (!run(hex ? HexDigit : Digit)) return false;
    } else {
        if (i >= text.size() || !Latin(text[i])) return false;
        // The result is not needed: the letter checked above already makes the run at least one
        // long.
        run([](char c) { return Latin(c) || Digit(c); });
    }
    return i < text.size() && text[i] == ';';
}

// A scan's entries before sorting, with the key of the catalogue's order.
struct Keyed {
    // Group code, whether below group level, subgroup identifier, whether an item, then row.
    // Subgroup 50003 of group 5 gives (5, 1, 50003, 0, row) and its items (5, 1, 50003, 1, row),
    // so the subgroup comes first and its items follow by row.
    std::tuple<std::int32_t, int, std::int32_t, int, std::size_t> key;
    MarkedText marked;
};

void Add(std::vector<Keyed>& out, MarkedText marked, std::size_t row) {
    const int level = static_cast<int>(marked.level);
    // The braces are evaluated from left to right, so the key is read from marked before marked is
    // moved away.
    out.push_back({{marked.group_code, level > 0, marked.subgroup_id, level > 1, row}, std::move(marked)});
}

void ScanGroups(const dbase::Table& groups, std::vector<Keyed>& out) {
    if (!groups.IsOpen()) return;
    const int code = groups.FieldIndex("CODE"), name = groups.FieldIndex("NAME");
    std::string scratch;
    groups.ScanRecords([&](const dbase::Table::ScanRecord& r) {
        const std::string_view text = r.ReadText(name, scratch);
        // The text is tested first, so the other fields are read only for records that are
        // reported.
        if (!HoldsMarkup(text)) return;
        MarkedText m;
        m.group_code = r.GetInteger(code);
        m.text = text;
        Add(out, std::move(m), r.Row());
    });
}

void ScanSubgroups(const dbase::Table& subgroups, std::vector<Keyed>& out) {
    if (!subgroups.IsOpen()) return;
    const int code = subgroups.FieldIndex("CODE"), name = subgroups.FieldIndex("NAME");
    const int group = subgroups.FieldIndex("CODEGRP"), id = subgroups.FieldIndex("IDTHIS");
    std::string scratch;
    subgroups.ScanRecords([&](const dbase::Table::ScanRecord& r) {
        const std::string_view text = r.ReadText(name, scratch);
        if (!HoldsMarkup(text)) return;
        MarkedText m;
        m.level = MarkedLevel::kSubgroup;
        m.group_code = r.GetInteger(group);
        m.subgroup_code = r.GetInteger(code);
        m.subgroup_id = r.GetInteger(id);
        m.text = text;
        Add(out, std::move(m), r.Row());
    });
}

// The items of rows first..last of the items table's whole order.
void ScanItems(const dbase::Table& items, std::vector<Keyed>& out, std::size_t first = 0,
               std::size_t last = static_cast<std::size_t>(-1)) {
    if (!items.IsOpen()) return;
    const int code = items.FieldIndex("CODE"), id = items.FieldIndex("IDTHIS");
    const int group = items.FieldIndex("CODEGRP"), subgroup = items.FieldIndex("IDSGRP");
    const std::pair<MarkedField, int> fields[] = {{MarkedField::kName, items.FieldIndex("NAME")},
                                                  {MarkedField::kUnit, items.FieldIndex("EDIZM")},
                                                  {MarkedField::kNote, items.FieldIndex("PRIM")}};
    // Two buffers are needed: text may still point into scratch while the code and identifier are
    // read, and reading those into the same buffer could overwrite it.
    std::string scratch, other;
    items.ScanRecords(
        [&](const dbase::Table::ScanRecord& r) {
            // A record can be reported up to three times, once for each field that holds markup.
            for (const auto& [field, index] : fields) {
                const std::string_view text = r.ReadText(index, scratch);
                if (!HoldsMarkup(text)) continue;
                MarkedText m;
                m.level = MarkedLevel::kItem;
                m.field = field;
                m.group_code = r.GetInteger(group);
                m.subgroup_id = r.GetInteger(subgroup);
                // The code is worked back from the identifier, without looking up the subgroup:
                // 50003 in group 5 gives 50003 - 50000 = 3. Unsigned subtraction undoes the
                // wrapping of MakeSubgroupId, so the code comes back right even for identifiers
                // that overflowed.
                m.subgroup_code = static_cast<std::int32_t>(static_cast<std::uint32_t>(m.subgroup_id) -
                                                            static_cast<std::uint32_t>(MakeSubgroupId(0, m.group_code)));
                m.item_code = Trimmed(r.ReadText(code, other));
                m.item_id = Trimmed(r.ReadText(id, other));
                m.text = text;
                Add(out, std::move(m), r.Row());
            }
        },
        first, last);
}

std::vector<MarkedText> Sorted(std::vector<Keyed> keyed) {
    // Hits from one record have equal keys; a stable sort keeps them in the order name, unit,
    // note.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<MarkedText> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed) out.push_back(std::move(k.marked));
    return out;
}

}  // namespace

bool HoldsMarkup(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "<" counts only when a letter, "/", "!" or "?" follows directly: "<b" and "</" do, "a
        // < b", "<5" and a "<" at the very end do not.
        if (text[i] == '<' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (Latin(next) || next == '/' || next == '!' || next == '?') return true;
        } else if (text[i] == '&' && EntityAt(text, i)) {
            return true;
        }
    }
    return false;
}

std::vector<MarkedText> FindMarkedTexts(const Catalogue& catalogue) {
    std::vector<Keyed> keyed;
    ScanGroups(catalogue.Table1, keyed);
    ScanSubgroups(catalogue.Table2, keyed);
    ScanItems(catalogue.Table3, keyed);
    return Sorted(std::move(keyed));
}

std::vector<MarkedText> MarkedTextsIn(const dbase::Table& groups, const dbase::Table& subgroups,
                                      const dbase::Table& items) {
    std::vector<Keyed> keyed;
    // Without a current group and a current subgroup there is no place to report on, so the result
    // is empty.
    if (!groups.IsOpen() || !groups.CurrentRow() || !subgroups.IsOpen() || !subgroups.CurrentRow())
        return {};
    ScanGroups(groups, keyed);
    ScanSubgroups(subgroups, keyed);
    const std::int32_t group_code = groups.GetInteger("CODE");
    const std::int32_t subgroup_id = subgroups.GetInteger("IDTHIS");
    // Keeps the current group's own name and the current subgroup's; a subgroup with the right
    // identifier but another group code is dropped too.
    std::erase_if(keyed, [&](const Keyed& k) {
        return k.marked.group_code != group_code ||
               (k.marked.level == MarkedLevel::kSubgroup && k.marked.subgroup_id != subgroup_id);
    });
    // Sorted before the items are added, so the group and subgroup lead and the items then keep
    // the row order of their table.
    std::vector<MarkedText> out = Sorted(std::move(keyed));
    if (!items.IsOpen()) return out;
    const std::int32_t subgroup_code = subgroups.GetInteger("CODE");
    const std::pair<MarkedField, std::string_view> fields[] = {
        {MarkedField::kName, "NAME"}, {MarkedField::kUnit, "EDIZM"}, {MarkedField::kNote, "PRIM"}};
    const std::size_t rows = items.RowCount();
    for (std::size_t row = 0; row < rows; ++row) {
        for (const auto& [field, name] : fields) {
            std::string text = items.GetTextAt(row, name);
            if (!HoldsMarkup(text)) continue;
            MarkedText m;
            m.level = MarkedLevel::kItem;
            m.field = field;
            // Group and subgroup come from the current records above, not from the item's own
            // fields, so the rows are taken to belong to them.
            m.group_code = group_code;
            m.subgroup_code = subgroup_code;
            m.subgroup_id = subgroup_id;
            m.item_code = Trimmed(items.GetTextAt(row, "CODE"));
            m.item_id = Trimmed(items.GetTextAt(row, "IDTHIS"));
            m.text = std::move(text);
            out.push_back(std::move(m));
        }
    }
    return out;
}

// Each level adds to the one above: "группа 5", then ", подгруппа 5.3", then ", код 12" for an
// item.
std::string MarkedPlace(const MarkedText& m) {
    std::string place = std::string("группа "_w) + std::to_string(m.group_code);
    if (m.level == MarkedLevel::kGroup) return place;
    place += std::string(", подгруппа "_w) + std::to_string(m.group_code) + "." + std::to_string(m.subgroup_code);
    if (m.level == MarkedLevel::kItem) place += std::string(", код "_w) + m.item_code;
    return place;
}

std::string_view MarkedFieldName(MarkedField field) {
    switch (field) {
        case MarkedField::kName: return "наименование"_w;
        case MarkedField::kUnit: return "ед. изм."_w;
        case MarkedField::kNote: return "примечание"_w;
    }
    // Reached only by a value outside the three listed; the name is then empty.
    return {};
}

}  // namespace kalv

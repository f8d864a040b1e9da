/*
 * Flattens groups, subgroups and items into rows in two steps. The constructor reads the
 * identifiers of subgroups and items into memory and finds by binary search the run of item
 * positions that belongs to each subgroup, which also gives the item count. Walk then scans just
 * those runs and hands each item's cells to the callback. Positions are kept, not identifiers, so
 * the tables must not change between the two steps, and the catalogue must outlive the object.
 */
#include "spreadsheet/ExportRows.h"

#include <algorithm>
#include <charconv>

#include "catalogue/Identifiers.h"
#include "spreadsheet/SheetColumns.h"
#include "util/CodePage.h"
#include "util/DateText.h"
#include "util/NumberFormat.h"

namespace kalv::sheet {

namespace {

constexpr std::size_t kItemIdWidth = 16;  // the IDTHIS field of the items

// A text key as the items' tag compares it: padded with blanks to the field's width.
std::string PaddedId(std::string_view id) {
    // Stored keys and range bounds both pass through here, so trailing blanks cannot decide a
    // comparison: "12" and "12 " become the same 16-character key. A longer key is not cut.
    std::string key(id);
    if (key.size() < kItemIdWidth) key.resize(kItemIdWidth, ' ');
    return key;
}

// A stored number's text (the table's decimal separator) as a number; nothing when blank.
std::optional<double> StoredNumber(std::string_view text, char separator) {
    if (text.empty()) return std::nullopt;
    std::string copy(text);
    // from_chars accepts only a point, whatever the locale, so "12,5" is turned into "12.5" first.
    for (char& c : copy)
        if (c == separator) c = '.';
    double value = 0;
    const auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    // The whole text must be a number; digits followed by other characters give nothing instead of
    // a partial value.
    if (ec != std::errc() || end != copy.data() + copy.size()) return std::nullopt;
    return value;
}

Cell WholeNumberCell(const dbase::Table::ScanRecord& record, int field, std::string& scratch) {
    // An integer cannot express a blank, so the text is looked at first: a blank code becomes an
    // empty cell and not 0.
    if (record.ReadText(field, scratch).empty()) return {};
    return Cell::Number(record.GetInteger(field), 0);
}

Cell TextCell(std::string_view cp1251) {
    if (cp1251.empty()) return {};
    return Cell::Text(Cp1251ToUtf8(cp1251));
}

// A memo: its CR LF line ends as the line breaks of a cell.
Cell MemoCell(std::string_view cp1251) {
    std::string text = Cp1251ToUtf8(cp1251);
    // Compacts the text in place; out never passes i, so no unread byte is overwritten. The CR of
    // a CR LF is skipped and its LF kept, while a lone CR becomes LF. In UTF-8 neither byte can be
    // part of a longer character.
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[out++] = text[i] == '\r' ? '\n' : text[i];
    }
    text.resize(out);
    if (text.empty()) return {};
    return Cell::Text(std::move(text));
}

}  // namespace

int ExportRows::PriceDecimals(double price) {
    const std::string text = FormatGeneral(price, '.');
    // Besides the scientific form, the texts of NaN and infinity also give -1.
    if (text.find('E') != std::string::npos || text.find_first_of("NI") != std::string::npos)
        return -1;
    // The decimals are the characters after the point: "12.5" gives 4 - 2 - 1 = 1, and "12" gives
    // 0.
    const std::size_t point = text.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

ExportRows::ExportRows(const Catalogue& catalogue, ExportScope scope) : catalogue_(catalogue) {
    const dbase::Table& t1 = catalogue.Table1;
    const dbase::Table& t2 = catalogue.Table2;
    const dbase::Table& t3 = catalogue.Table3;
    std::string scratch;

    // The items' identifiers in the order of their tag.
    std::vector<std::string> item_ids;
    const int item_id = t3.FieldIndex("IDTHIS");
    item_ids.reserve(t3.RowCount());
    // The binary searches below need these keys in ascending order, and an index into item_ids is
    // later used as the row position for Walk's scan.
    t3.ScanRecords([&](const dbase::Table::ScanRecord& r) {
        item_ids.push_back(PaddedId(r.ReadText(item_id, scratch)));
    });

    // The run is half-open: if the keys at positions 3, 4 and 5 fall between low and high,
    // first_item is 3, last_item is 6 and the count grows by 3.
    const auto make_subgroup = [&](std::int32_t id, Cell code, Cell name) {
        Subgroup s{std::move(code), std::move(name)};
        const std::string low = PaddedId(MakeItemId(kFirstItemCode, id));
        const std::string high = PaddedId(MakeItemId(kLastItemCode, id));
        s.first_item = static_cast<std::size_t>(
            std::lower_bound(item_ids.begin(), item_ids.end(), low) - item_ids.begin());
        // The maximum keeps last_item from falling below first_item, where the unsigned
        // subtraction would wrap to a huge count.
        s.last_item = std::max(s.first_item, static_cast<std::size_t>(std::upper_bound(item_ids.begin(), item_ids.end(), high) - item_ids.begin()));
        item_count_ += s.last_item - s.first_item;
        return s;
    };

    // The subgroups of a group's range.
    struct SubgroupRecord {
        std::int32_t id;
        Cell code, name;
    };
    // Read once into memory, so that filling each group of a full export needs no further scan of
    // Table2.
    std::vector<SubgroupRecord> subgroups;
    const int sg_code = t2.FieldIndex("CODE"), sg_name = t2.FieldIndex("NAME"),
              sg_id = t2.FieldIndex("IDTHIS");
    t2.ScanRecords([&](const dbase::Table::ScanRecord& r) {
        subgroups.push_back({r.GetInteger(sg_id), WholeNumberCell(r, sg_code, scratch),
                             TextCell(r.ReadText(sg_name, scratch))});
    });
    // Cells are copied from the list, not moved, because it has to serve every group of a full
    // export.
    const auto fill_group = [&](Group& g, std::int32_t group_code) {
        const std::int32_t low = MakeSubgroupId(kFirstSubgroupCode, group_code);
        const std::int32_t high = MakeSubgroupId(kLastSubgroupCode, group_code);
        // The subgroups are in the order of their identifiers: the range is one run of them.
        auto it = std::lower_bound(subgroups.begin(), subgroups.end(), low,
                                   [](const SubgroupRecord& s, std::int32_t id) { return s.id < id; });
        for (; it != subgroups.end() && it->id <= high; ++it)
            g.subgroups.push_back(make_subgroup(it->id, it->code, it->name));
    };
    const auto current_group = [&] {
        Group g;
        // With no group at all the cells stay empty. The subgroup scope can get here that way,
        // since it tests only Table2.
        if (!t1.IsEmpty()) {
            g.code = t1.IsFieldEmpty("CODE") ? Cell{} : Cell::Number(t1.GetInteger("CODE"), 0);
            g.name = TextCell(t1.GetText("NAME"));
        }
        return g;
    };

    switch (scope) {
        case ExportScope::kSubgroup: {
            // Without a current row no group is planned, so ItemCount stays 0 and Walk makes no
            // call.
            if (t2.IsEmpty() || !t2.CurrentRow()) break;
            Group g = current_group();
            const Cell code = t2.IsFieldEmpty("CODE") ? Cell{} : Cell::Number(t2.GetInteger("CODE"), 0);
            g.subgroups.push_back(make_subgroup(t2.GetInteger("IDTHIS"), code, TextCell(t2.GetText("NAME"))));
            groups_.push_back(std::move(g));
            break;
        }
        case ExportScope::kGroup: {
            if (t1.IsEmpty() || !t1.CurrentRow()) break;
            Group g = current_group();
            fill_group(g, t1.GetInteger("CODE"));
            groups_.push_back(std::move(g));
            break;
        }
        case ExportScope::kAll: {
            const int g_code = t1.FieldIndex("CODE"), g_name = t1.FieldIndex("NAME");
            t1.ScanRecords([&](const dbase::Table::ScanRecord& r) {
                // Braced initialisers are evaluated from left to right, so the two reads can share
                // scratch without disturbing each other.
                Group g{WholeNumberCell(r, g_code, scratch), TextCell(r.ReadText(g_name, scratch)), {}};
                fill_group(g, r.GetInteger(g_code));
                groups_.push_back(std::move(g));
            });
            break;
        }
    }
}

void ExportRows::Walk(const std::function<void(std::span<const Cell>)>& row) const {
    const dbase::Table& t3 = catalogue_.Table3;
    const int code = t3.FieldIndex("CODE"), name = t3.FieldIndex("NAME"),
              unit = t3.FieldIndex("EDIZM"), price = t3.FieldIndex("CENA"),
              note = t3.FieldIndex("PRIM"), date = t3.FieldIndex("DATEIN"),
              memo = t3.FieldIndex("INFO");
    const RegionalSettings& regional = catalogue_.regional();
    std::string scratch;
    // One array serves all rows. Group and subgroup cells stay in place for a whole run while the
    // item's cells are replaced, so a callback that keeps cells must copy them.
    std::array<Cell, kColumnCount> cells;
    for (const Group& g : groups_) {
        cells[static_cast<std::size_t>(Column::kGroupCode)] = g.code;
        cells[static_cast<std::size_t>(Column::kGroupName)] = g.name;
        for (const Subgroup& s : g.subgroups) {
            // A subgroup without items yields no row, so a group made up only of such subgroups
            // does not appear either.
            if (s.first_item == s.last_item) continue;
            cells[static_cast<std::size_t>(Column::kSubgroupCode)] = s.code;
            cells[static_cast<std::size_t>(Column::kSubgroupName)] = s.name;
            t3.ScanRecords(
                [&](const dbase::Table::ScanRecord& r) {
                    auto at = [&](Column c) -> Cell& { return cells[static_cast<std::size_t>(c)]; };
                    at(Column::kCode) = WholeNumberCell(r, code, scratch);
                    at(Column::kName) = TextCell(r.ReadText(name, scratch));
                    at(Column::kUnit) = TextCell(r.ReadText(unit, scratch));
                    const auto value = StoredNumber(r.ReadText(price, scratch), regional.decimal_separator);
                    // The decimals come from the value, not the stored text: "12,50" with a comma
                    // separator is 12.5 and shows one decimal. A missing value must be assigned as
                    // an empty cell, or the previous item's price would remain.
                    at(Column::kPrice) = value ? Cell::Number(*value, PriceDecimals(*value)) : Cell{};
                    at(Column::kNote) = TextCell(r.ReadText(note, scratch));
                    // A text that does not parse as a date gives an empty cell; the export goes
                    // on.
                    const auto day = ParseShortDate(r.ReadText(date, scratch), regional);
                    at(Column::kDate) = day ? Cell::OfDate(*day) : Cell{};
                    at(Column::kMemo) = MemoCell(r.ReadText(memo, scratch));
                    row(cells);
                },
                s.first_item, s.last_item);
        }
    }
}

}  // namespace kalv::sheet

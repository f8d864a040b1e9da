/*
 * Turns a definition, an optional key and the catalogue into the flat list of lines a report
 * prints. BuildReportContent picks the starting point from the scope and lets Walk descend from
 * there, from group to subgroups to items. Walk appends to the shared content as it goes, so the
 * order of the calls is the print order. A missing or unknown key is not an error but ends in a
 * note line.
 */
#include "report/ReportContent.h"

#include "catalogue/Identifiers.h"
#include "report/ReportText.h"
#include "util/CodePage.h"
#include "util/NumberFormat.h"

namespace kalv::report {
namespace {

// Holds references only, so the definition, catalogue, format and content must all outlive it.
// BuildReportContent keeps it as a local beside the content it fills.
class Walk {
public:
    Walk(const ReportDefinition& definition, CatalogueSource& catalogue, const CellFormat& format,
         ReportContent& out)
        : definition_(definition), catalogue_(catalogue), format_(format), out_(out) {}

    // Without with_subgroups just the heading is written. The subgroup report needs this, since
    // descending would print all of the group's subgroups instead of the one asked for.
    void Group(const GroupRow& group, bool with_subgroups) {
        out_.lines.push_back({LineKind::GroupHeading,
                              Join({"Группа "_w, Number(group.code), ". ", group.name}),
                              {}});
        if (!with_subgroups) return;
        // The subgroups are found by identifier range, not by a stored link to the group: the
        // bounds are the identifiers that the first and last subgroup codes give for this group's
        // key.
        for (const SubgroupRow& subgroup :
             catalogue_.Subgroups(MakeSubgroupId(kFirstSubgroupCode, group.key),
                                  MakeSubgroupId(kLastSubgroupCode, group.key)))
            Subgroup(subgroup);
    }

    // The heading is written before the items are queried, so a subgroup with no items still
    // appears. Items are found by range in the same way as subgroups, but with text bounds.
    void Subgroup(const SubgroupRow& subgroup) {
        out_.lines.push_back({LineKind::SubgroupHeading,
                              Join({"Подгруппа "_w, Number(subgroup.code), ". ", subgroup.name}),
                              {}});
        for (const ItemRow& item : catalogue_.Items(MakeItemId(kFirstItemCode, subgroup.id),
                                                    MakeItemId(kLastItemCode, subgroup.id)))
            Item(item);
    }

    void Note(std::string text) { out_.lines.push_back({LineKind::Note, std::move(text), {}}); }

private:
    std::string Number(double value) const { return FormatGeneral(value, format_.decimal_separator); }
    // A blank field gives an empty cell, not a zero.
    std::string Number(const std::optional<double>& value) const {
        return value ? Number(*value) : std::string();
    }

    void Item(const ItemRow& item) {
        ReportLine line{LineKind::Item, {}, {}};
        // Cells follow the definition's column order, the same order copied into the content's
        // columns, so cell i belongs under heading i.
        for (const ReportColumn& column : definition_.columns) line.cells.push_back(Cell(item, column.field));
        out_.lines.push_back(std::move(line));
    }

    std::string Cell(const ItemRow& item, ColumnField field) const {
        switch (field) {
            case ColumnField::Code: return Number(item.code);
            case ColumnField::Name: return item.name;
            case ColumnField::Unit: return item.unit;
            case ColumnField::Price: return Number(item.price);
            case ColumnField::Note: return item.note;
            case ColumnField::Date: return item.date;
            case ColumnField::ItemId: return item.id;
        }
        // Reached only by a value outside the enumeration; a new ColumnField needs its own case
        // above, or its cells come out empty.
        return {};
    }

    const ReportDefinition& definition_;
    CatalogueSource& catalogue_;
    const CellFormat& format_;
    ReportContent& out_;
};

// Uses the same bounds as Walk::Group, both ends included, so a subgroup is placed under the group
// that would list it in a full report.
bool InRangeOf(const GroupRow& group, std::int32_t subgroup_id) {
    return subgroup_id >= MakeSubgroupId(kFirstSubgroupCode, group.key) &&
           subgroup_id <= MakeSubgroupId(kLastSubgroupCode, group.key);
}

}  // namespace

ReportContent BuildReportContent(const ReportDefinition& definition,
                                 std::optional<std::int32_t> key, CatalogueSource& catalogue,
                                 const CellFormat& format, std::string date) {
    // The columns are copied, so the content does not depend on the definition after the return.
    ReportContent content{definition.title, std::move(date), definition.columns, {}};
    Walk walk(definition, catalogue, format, content);
    switch (definition.scope) {
        case ReportScope::All: {
            const std::vector<GroupRow> groups = catalogue.Groups();
            for (const GroupRow& group : groups) walk.Group(group, true);
            if (groups.empty()) walk.Note(std::string("В каталоге нет ни одной группы."_w));
            break;
        }
        case ReportScope::Group: {
            if (!key) {
                walk.Note(Join({"Группа не выбрана (пустое значение "_w, definition.variable, ")."}));
                break;
            }
            bool found = false;
            // The key is compared with CODE read as an integer, not with the printed code. The
            // first match ends the search, so a second group with the same key would not be
            // printed.
            for (const GroupRow& group : catalogue.Groups())
                if (group.key == *key) {
                    walk.Group(group, true);
                    found = true;
                    break;
                }
            if (!found) walk.Note(Join({"Группа с кодом "_w, std::to_string(*key), " не найдена."_w}));
            break;
        }
        case ReportScope::Subgroup: {
            if (!key) {
                walk.Note(Join({"Подгруппа не выбрана (пустое значение "_w, definition.variable, ")."}));
                break;
            }
            // The subgroup is looked up before any group, so an unknown identifier yields the note
            // alone and no stray group heading.
            const std::vector<SubgroupRow> subgroups = catalogue.Subgroups(*key, *key);
            if (subgroups.empty()) {
                walk.Note(Join({"Подгруппа с идентификатором "_w, std::to_string(*key),
                                " не найдена."_w}));
                break;
            }
            // When no group's range holds the identifier, the loop adds nothing and the report
            // starts with the subgroup's own heading.
            for (const GroupRow& group : catalogue.Groups())
                if (InRangeOf(group, *key)) {
                    walk.Group(group, false);
                    break;
                }
            walk.Subgroup(subgroups.front());
            break;
        }
    }
    return content;
}

}  // namespace kalv::report

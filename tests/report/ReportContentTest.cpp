/*
 * Checks which lines a report contains and in what order, before any layout. BuildReportContent
 * gets a definition, an optional key and a catalogue held in memory, and asks that catalogue for
 * groups, subgroups and items by identifier range. Lines then flattens the result into short UTF-8
 * strings, so a test compares the whole report at once. The fixture's small catalogue is shared in
 * form but built anew for each test, which may add rows of its own.
 */
#include "report/ReportContent.h"

#include <gtest/gtest.h>

#include "catalogue/Identifiers.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

// A catalogue in memory, answering by the identifier ranges like the tables do.
class MemoryCatalogue : public CatalogueSource {
public:
    // Rows come back in the order they were added, without sorting, so a test has to add them in
    // ascending identifier order.
    std::vector<GroupRow> groups;
    std::vector<SubgroupRow> subgroups;
    std::vector<ItemRow> items;
    int item_queries = 0;

    std::vector<GroupRow> Groups() override { return groups; }
    // Both bounds belong to the range.
    std::vector<SubgroupRow> Subgroups(std::int32_t low, std::int32_t high) override {
        std::vector<SubgroupRow> rows;
        for (const SubgroupRow& s : subgroups)
            if (s.id >= low && s.id <= high) rows.push_back(s);
        return rows;
    }
    // The comparison is textual. It agrees with numeric order because the identifiers are padded
    // with zeros to one width: code 1 in subgroup 10001 is 000010001000001.
    std::vector<ItemRow> Items(std::string_view low, std::string_view high) override {
        ++item_queries;
        std::vector<ItemRow> rows;
        for (const ItemRow& i : items)
            if (i.id >= low && i.id <= high) rows.push_back(i);
        return rows;
    }

    void Group(int code, std::string_view name) { groups.push_back({double(code), code, std::string(name)}); }
    // The identifier is group times 10000 plus code, so group 12 and code 3 give 120003.
    // MakeSubgroupId takes the code first, the reverse of this helper's order.
    void Subgroup(int group, int code, std::string_view name) {
        subgroups.push_back({double(code), MakeSubgroupId(code, group), std::string(name)});
    }
    // Takes the combined subgroup identifier, not the subgroup's code. An empty price means the
    // item has none; unit, note and date are the same for each item.
    void Item(int subgroup_id, int code, std::string_view name, std::optional<double> price) {
        items.push_back({double(code), std::string(name), std::string("шт"_w), price,
                         std::string("прим"_w), "01.02.2024", MakeItemId(code, subgroup_id)});
    }
};

// The variable's name matters for the group and subgroup scopes, where it appears in the note
// about an empty choice; the whole catalogue needs none.
ReportDefinition Definition(ReportScope scope, std::string variable = {}) {
    ReportDefinition def;
    def.title = std::string("Прайс"_w);
    def.scope = scope;
    def.variable = std::move(variable);
    // The order here is the order of the cells in an item line: code, name, price.
    def.columns = {{ColumnField::Code, std::string("Код"_w), 1, ColumnAlign::Right},
                   {ColumnField::Name, std::string("Наименование"_w), 4, ColumnAlign::Left},
                   {ColumnField::Price, std::string("Цена"_w), 2, ColumnAlign::Right}};
    return def;
}

// The lines as readable UTF-8: "G text", "S text", "I cell|cell|cell", "N text".
std::vector<std::string> Lines(const ReportContent& content) {
    std::vector<std::string> out;
    for (const ReportLine& line : content.lines) {
        switch (line.kind) {
            case LineKind::GroupHeading: out.push_back("G " + Cp1251ToUtf8(line.text)); break;
            case LineKind::SubgroupHeading: out.push_back("S " + Cp1251ToUtf8(line.text)); break;
            case LineKind::Note: out.push_back("N " + Cp1251ToUtf8(line.text)); break;
            // The braces give the string its own scope, without which it could not be declared
            // inside a switch that has further labels.
            case LineKind::Item: {
                std::string s = "I ";
                for (std::size_t i = 0; i < line.cells.size(); ++i)
                    s += (i ? "|" : "") + Cp1251ToUtf8(line.cells[i]);
                out.push_back(s);
                break;
            }
        }
    }
    return out;
}

// Groups 1 and 12 begin with the same digit, so a selection by leading digits instead of by range
// would mix their rows.
class ReportContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        cat.Group(1, "Овощи"_w);
        cat.Group(12, "Инструменты"_w);
        cat.Subgroup(1, 1, "Корнеплоды"_w);
        cat.Subgroup(12, 3, "Дрели"_w);
        cat.Subgroup(12, 4, "Пилы"_w);
        cat.Item(10001, 1, "Морковь"_w, 35.5);
        cat.Item(120003, 7, "Дрель «Ёж» №1"_w, 1250);
        cat.Item(120003, 8, "Дрель без цены"_w, std::nullopt);
        cat.Item(120004, 1, "Ножовка"_w, 0.25);
    }

    ReportContent Build(ReportScope scope, std::optional<std::int32_t> key, std::string var = {}) {
        // The comma is the decimal separator, so 35.5 is expected as 35,5.
        return BuildReportContent(Definition(scope, std::move(var)), key, cat, CellFormat{','},
                                  "20.12.2024");
    }

    MemoryCatalogue cat;
};

TEST_F(ReportContentTest, TheWholeCatalogueInIndexOrder) {
    const ReportContent c = Build(ReportScope::All, std::nullopt);
    EXPECT_EQ(Cp1251ToUtf8(c.title), "Прайс");
    EXPECT_EQ(c.date, "20.12.2024");
    EXPECT_EQ(c.columns.size(), 3u);
    // Prices show no padding: 1250 stays without decimals and 0.25 becomes 0,25. A missing price
    // is an empty cell, which leaves the bar at the end of the line, not a zero.
    EXPECT_EQ(Lines(c), (std::vector<std::string>{
                            "G Группа 1. Овощи", "S Подгруппа 1. Корнеплоды", "I 1|Морковь|35,5",
                            "G Группа 12. Инструменты", "S Подгруппа 3. Дрели",
                            "I 7|Дрель «Ёж» №1|1250", "I 8|Дрель без цены|",
                            "S Подгруппа 4. Пилы", "I 1|Ножовка|0,25"}));
}

TEST_F(ReportContentTest, OneGroupWithItsSubgroupsAndNothingElse) {
    EXPECT_EQ(Lines(Build(ReportScope::Group, 1, "CodeGrp")),
              (std::vector<std::string>{"G Группа 1. Овощи", "S Подгруппа 1. Корнеплоды",
                                        "I 1|Морковь|35,5"}));
}

TEST_F(ReportContentTest, OneSubgroupUnderItsGroupsHeading) {
    // The key holds just the subgroup identifier; the group heading has to be found from it,
    // 120003 leading to group 12.
    EXPECT_EQ(Lines(Build(ReportScope::Subgroup, 120003, "idSGrp")),
              (std::vector<std::string>{"G Группа 12. Инструменты", "S Подгруппа 3. Дрели",
                                        "I 7|Дрель «Ёж» №1|1250", "I 8|Дрель без цены|"}));
}

TEST_F(ReportContentTest, ASubgroupCodeBeyondItsGroupsRangeShowsWhereTheGridsShowIt) {
    cat.Group(13, "Тринадцатая"_w);
    cat.Subgroup(12, 10005, "Чужая"_w);  // identifier 130005: in group 13's range
    // The sum 12 * 10000 + 10005 is 130005, past the end of group 12's range, so the row must be
    // absent here although it was added under group 12.
    std::vector<std::string> g12 = Lines(Build(ReportScope::Group, 12, "CodeGrp"));
    EXPECT_EQ(std::count(g12.begin(), g12.end(), "S Подгруппа 10005. Чужая"), 0);
    EXPECT_EQ(Lines(Build(ReportScope::Group, 13, "CodeGrp")),
              (std::vector<std::string>{"G Группа 13. Тринадцатая", "S Подгруппа 10005. Чужая"}));
    // Choosing the subgroup itself has to name group 13 too, so that both scopes agree. The
    // heading keeps the stored code 10005 rather than the remainder 5, and a subgroup without
    // items still gets its heading.
    EXPECT_EQ(Lines(Build(ReportScope::Subgroup, 130005, "idSGrp")),
              (std::vector<std::string>{"G Группа 13. Тринадцатая", "S Подгруппа 10005. Чужая"}));
}

TEST_F(ReportContentTest, NothingChosenOrNothingFoundIsOneNote) {
    // An empty key is told apart from a key that matches nothing, and the note names the variable
    // that was left empty.
    EXPECT_EQ(Lines(Build(ReportScope::Group, std::nullopt, "CodeGrp")),
              (std::vector<std::string>{"N Группа не выбрана (пустое значение CodeGrp)."}));
    EXPECT_EQ(Lines(Build(ReportScope::Group, 99, "CodeGrp")),
              (std::vector<std::string>{"N Группа с кодом 99 не найдена."}));
    EXPECT_EQ(Lines(Build(ReportScope::Subgroup, std::nullopt, "idSGrp")),
              (std::vector<std::string>{"N Подгруппа не выбрана (пустое значение idSGrp)."}));
    // Group 12 exists, but its heading must not appear above a subgroup that was not found.
    EXPECT_EQ(Lines(Build(ReportScope::Subgroup, 120009, "idSGrp")),
              (std::vector<std::string>{"N Подгруппа с идентификатором 120009 не найдена."}));
    MemoryCatalogue empty;
    EXPECT_EQ(Lines(BuildReportContent(Definition(ReportScope::All), std::nullopt, empty,
                                       CellFormat{','}, "")),
              (std::vector<std::string>{"N В каталоге нет ни одной группы."}));
}

TEST_F(ReportContentTest, EveryFieldCanBeAColumnInAnyOrder) {
    ReportDefinition def = Definition(ReportScope::Subgroup, "idSGrp");
    // Headings are left empty because Lines does not print them; the order differs from the
    // catalogue's to show that the definition decides it.
    def.columns = {{ColumnField::ItemId, "", 1, ColumnAlign::Left},
                   {ColumnField::Date, "", 1, ColumnAlign::Left},
                   {ColumnField::Note, "", 1, ColumnAlign::Left},
                   {ColumnField::Unit, "", 1, ColumnAlign::Left},
                   {ColumnField::Price, "", 1, ColumnAlign::Left}};
    const ReportContent c = BuildReportContent(def, 10001, cat, CellFormat{'.'}, "");
    // Subgroup 10001 has a single item, so the last line is that item. The point in its price
    // comes from the format passed above.
    EXPECT_EQ(Lines(c).back(), "I 000010001000001|01.02.2024|прим|шт|35.5");
}

}  // namespace
}  // namespace kalv::report

// The markup check: which texts hold markup, and what the check of the whole catalogue and of the
// current subgroup lists, where, in which order, without moving anything.
#include "catalogue/MarkupCheck.h"

#include "catalogue/CatalogueFixture.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// A '<' counts when a Latin letter, '/', '!' or '?' follows it, even if the tag is never closed,
// as in "a<br". An entity needs its semicolon: "&amp;" counts and "&amp" does not. Digits must
// suit the base, so "&#12a;" fails while "&#X41;" passes.
TEST(HoldsMarkup, TagsCommentsDeclarationsInstructionsAndEntities) {
    const struct {
        const char* text;
        bool markup;
    } cases[] = {
        {"<b>жирный</b>", true},       {"a<br", true},           {"</p>", true},
        {"<!-- скрыто", true},         {"<!DOCTYPE", true},      {"<?php", true},
        {"x <Script>", true},          {"&amp;", true},          {"&nbsp;цена", true},
        {"&frac12;", true},            {"&#8470;", true},        {"&#x2116;", true},
        {"&#X41;", true},              {"a &lt; b", true},
        {"", false},                   {"Бумага A4", false},     {"a < b", false},
        {"<5 кг", false},              {"<гелевая>", false},     {"<", false},
        {"x<", false},                 {"<=", false},            {"& Co", false},
        {"&amp", false},               {"&;", false},            {"&#;", false},
        {"&#x;", false},               {"&#12a;", false},        {"&#xZ1;", false},
        {"&1a;", false},               {"&ёлка;", false},        {"R&D >", false},
        {"AT&T", false},               {"5 > 3", false},
    };
    for (const auto& c : cases) {
        // The check works on code page 1251 text, where a Cyrillic letter is a single byte outside
        // ASCII; that is why "<гелевая>" and "&ёлка;" must not pass as names. The UTF-8 original
        // is kept for the failure message.
        const std::string text = Utf8ToCp1251(c.text);
        EXPECT_EQ(HoldsMarkup(text), c.markup) << c.text;
    }
    EXPECT_TRUE(HoldsMarkup("R&D;x")) << "any name counts, known to browsers or not";
}

// SetUp only opens the empty tables; a test then calls SeedMarked for the tree below or seeds
// texts of its own.
class MarkupCheckTest : public CatalogueFixture {
  protected:
    //   1 "Канцтовары <b>"  / 1 "Бумага"        : 1 "Ручка <гелевая> & Co", 2 "<i>Карандаш</i>" (note "&laquo;HB&raquo;")
    //                       / 2 "Папки <!--"    : 5 "Скоросшиватель" (unit "&#1096;т")
    //   2 "Мебель"          / 1 "Столы"         : 3 "Стол" (note "<?xml"), 1 "Стул"
    // Entered out of order, so that the order of the list is the catalogue's.
    void SetUp() override { OpenCatalogue(); }

    // The order of the calls matters: a subgroup goes under the group seeded last, and SetLast
    // changes the item seeded just before it. The result holds six marked texts, with "Ручка
    // <гелевая> & Co" as a lookalike among them.
    void SeedMarked() {
        SeedGroup(2, W("Мебель"));
        SeedSubgroup(1, W("Столы"));
        SeedItem(3, W("Стол"));
        SetLast("PRIM", "<?xml");
        SeedItem(1, W("Стул"));
        SeedGroup(1, W("Канцтовары <b>"));
        SeedSubgroup(2, W("Папки <!--"));
        SeedItem(5, W("Скоросшиватель"));
        SetLast("EDIZM", W("&#1096;т"));
        SeedSubgroup(1, W("Бумага"));
        SeedItem(2, W("<i>Карандаш</i>"));
        SetLast("PRIM", "&laquo;HB&raquo;");
        SeedItem(1, W("Ручка <гелевая> & Co"));
    }

    // Literals here are UTF-8 while the tables take code page 1251. Plain ASCII texts such as
    // "<?xml" are the same in both and are passed without conversion.
    static std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

    // Edits whichever item is current, so call it straight after SeedItem, before anything moves
    // the items table.
    void SetLast(std::string_view field, const std::string& text) {
        catalogue->Table3.Edit();
        catalogue->Table3.SetText(field, text);
        catalogue->Table3.Post();
    }

    // Within this class the name hides the type Lines that other tests compare with, so expected
    // lists are spelled as std::vector<std::string>.
    static std::vector<std::string> Lines(const std::vector<MarkedText>& found) {
        std::vector<std::string> lines;
        // The place, the field name and the text are joined first and converted once, so all three
        // have to be in code page 1251.
        for (const MarkedText& m : found)
            lines.push_back(Cp1251ToUtf8(MarkedPlace(m) + ", " + std::string(MarkedFieldName(m.field)) +
                                         ": " + m.text));
        return lines;
    }
};

// Group 1 comes first although it was entered last, and a group's or subgroup's own name precedes
// whatever lies under it. Item 2 has markup in two fields and so gives two entries, the name
// before the note.
TEST_F(MarkupCheckTest, TheWholeCatalogueInItsOrderWithPlacesAndTexts) {
    SeedMarked();
    const CataloguePosition before = catalogue->RememberPosition();
    const std::vector<MarkedText> found = FindMarkedTexts(*catalogue);
    EXPECT_EQ(Lines(found), (std::vector<std::string>{
                                "группа 1, наименование: Канцтовары <b>",
                                "группа 1, подгруппа 1.1, код 2, наименование: <i>Карандаш</i>",
                                "группа 1, подгруппа 1.1, код 2, примечание: &laquo;HB&raquo;",
                                "группа 1, подгруппа 1.2, наименование: Папки <!--",
                                "группа 1, подгруппа 1.2, код 5, ед. изм.: &#1096;т",
                                "группа 2, подгруппа 2.1, код 3, примечание: <?xml",
                            }));
    // A fatal check, because the lines after it index into the list.
    ASSERT_EQ(found.size(), 6u);
    // A position goes only as deep as the text it belongs to: a group name leaves the subgroup at
    // 0 and the item empty, a subgroup name leaves just the item empty.
    EXPECT_EQ(found[0].Position(), (CataloguePosition{1, 0, ""}));
    EXPECT_EQ(found[1].Position(), (CataloguePosition{1, 10001, MakeItemId(2, 10001)}));
    EXPECT_EQ(found[3].Position(), (CataloguePosition{1, 10002, ""}));
    EXPECT_EQ(found[5].Position(), (CataloguePosition{2, 20001, MakeItemId(3, 20001)}));
    EXPECT_EQ(catalogue->RememberPosition(), before) << "the check moves nothing";

    // Going to a text makes it current, as far as it leads.
    catalogue->ReturnToPosition(found[4].Position());
    // This entry belongs to an item, number 5 of subgroup 10002, so all three parts of the
    // position can be compared.
    EXPECT_EQ(catalogue->RememberPosition(), found[4].Position());
}

TEST_F(MarkupCheckTest, TheCurrentSubgroupAlone) {
    SeedMarked();
    Catalogue& c = *catalogue;
    c.ReturnToPosition({1, 10002, ""});
    // The name of the current group is listed along with the current subgroup and its items; the
    // marked texts of subgroup 1.1 in the same group are left out.
    EXPECT_EQ(Lines(MarkedTextsIn(c.Table1, c.Table2, c.Table3)),
              (std::vector<std::string>{"группа 1, наименование: Канцтовары <b>",
                                        "группа 1, подгруппа 1.2, наименование: Папки <!--",
                                        "группа 1, подгруппа 1.2, код 5, ед. изм.: &#1096;т"}));
    c.ReturnToPosition({2, 20001, ""});
    EXPECT_EQ(Lines(MarkedTextsIn(c.Table1, c.Table2, c.Table3)),
              (std::vector<std::string>{"группа 2, подгруппа 2.1, код 3, примечание: <?xml"}));
}

TEST_F(MarkupCheckTest, TextsThatOnlyLookLikeMarkupAreNotListed) {
    // In "R&D отдел;" a space follows the D before any semicolon, so no entity is formed, unlike
    // "R&D;x". The lone "& ;" has no name at all.
    SeedGroup(1, W("R&D отдел; & ;"));
    SeedSubgroup(1, W("Трубы <20 мм"));
    SeedItem(1, W("Ручка <гелевая> & Co"));
    SetLast("PRIM", W("a < b, AT&T"));
    SetLast("EDIZM", "<=5");
    Catalogue& c = *catalogue;
    EXPECT_TRUE(FindMarkedTexts(c).empty());
    EXPECT_TRUE(MarkedTextsIn(c.Table1, c.Table2, c.Table3).empty());
}

TEST_F(MarkupCheckTest, AnEmptyCatalogueAndNoCurrentSubgroupGiveNothing) {
    Catalogue& c = *catalogue;
    EXPECT_TRUE(FindMarkedTexts(c).empty());
    SeedGroup(1, W("<b>без подгрупп</b>"));
    EXPECT_EQ(FindMarkedTexts(c).size(), 1u);
    // The current group's name is marked, as the search of the whole catalogue has just shown, yet
    // without a current subgroup even that name is not listed.
    EXPECT_TRUE(MarkedTextsIn(c.Table1, c.Table2, c.Table3).empty()) << "no current subgroup";
}

}  // namespace
}  // namespace kalv::test

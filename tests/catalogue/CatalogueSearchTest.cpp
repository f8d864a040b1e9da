// Find in the catalogue: what a query finds across the whole items table, in which order, with
// which group and subgroup, and that searching moves nothing.
#include "catalogue/CaselessPattern.h"
#include "catalogue/CatalogueFixture.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// A string_view does not turn into std::string by itself, so names handed to parameters such as
// SeedItem's need this explicit copy.
std::string W(std::string_view cp1251) {
    return std::string(cp1251);
}

class CatalogueSearchTest : public CatalogueFixture {
  protected:
    // Group 3 "Прочее" is made before group 1, and items out of code order, so that the order
    // of the matches is the catalogue's, not the order of entry.
    //   3 "Прочее"  / 5 "Разное"     : 1 "Ўзбек ЄВРО їжак Ґанок ІВАН Ђак", 4 "Apple MacIntosh"
    //   1 "Овощи"   / 2 "Зелень"     : 12 "Петрушка" (note "КУДРЯВАЯ"), 3 "Укроп"
    //   1 "Овощи"   / 1 "Корнеплоды" : 2 "Свёкла столовая" (note "Bordeaux"),
    //                                  1 "МОРКОВЬ ранняя" (note "сорт Нантская"),
    //                                  9 "ЁЛКА-ПАЛКА"
    // The current position is left on group 1, subgroup 1, item 1.
    void SetUp() override {
        // This has to come first: it creates the catalogue object that the Seed* helpers work on.
        OpenCatalogue();
        // The order of these calls is the structure. SeedGroup and SeedSubgroup make their new
        // record current, and what follows is filed under it, so moving one line puts its items
        // under another parent.
        SeedGroup(3, W("Прочее"_w));
        SeedSubgroup(5, W("Разное"_w));
        SeedItem(4, "Apple MacIntosh");
        SeedItem(1, W("Ўзбек ЄВРО їжак Ґанок ІВАН Ђак"_w));
        SeedGroup(1, W("Овощи"_w));
        SeedSubgroup(2, W("Зелень"_w));
        SeedItem(3, W("Укроп"_w));
        SeedNoted(12, W("Петрушка"_w), W("КУДРЯВАЯ"_w));
        SeedSubgroup(1, W("Корнеплоды"_w));
        SeedNoted(2, W("Свёкла столовая"_w), "Bordeaux");
        SeedItem(9, W("ЁЛКА-ПАЛКА"_w));
        SeedNoted(1, W("МОРКОВЬ ранняя"_w), W("сорт Нантская"_w));
        // Keys are built from the codes. A subgroup id is group * 10000 + subgroup, so group 1
        // with subgroup 1 gives 10001 and group 3 with subgroup 5 gives 30005. An item id is the
        // subgroup id padded to nine digits followed by the item code padded to six, here
        // 000010001000001.
        Catalogue& c = *catalogue;
        c.Table1.FindKey(1);
        c.Table2.FindKey(10001);
        c.Table3.FindKey(MakeItemId(1, 10001));
    }

    // SeedItem has no parameter for PRIM, so the note goes in by a second edit and post. This
    // relies on the item just added still being the current record of Table3.
    void SeedNoted(std::int32_t code, const std::string& name, const std::string& note) {
        SeedItem(code, name);
        catalogue->Table3.Edit();
        catalogue->Table3.SetText("PRIM", note);
        catalogue->Table3.Post();
    }

    // The names of what the query finds, in order.
    std::vector<std::string> Names(std::string_view query) {
        // The names are copied into strings because the matches object ends with this function,
        // and a later post would empty its texts anyway.
        const CatalogueMatches matches = SearchCatalogue(*catalogue, query);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < matches.Size(); ++i) names.emplace_back(matches[i].name);
        return names;
    }
};

// Each expected list is compared as a whole, so a case also fails when the query finds an item too
// many. "ЯЯ", for example, must find only the carrot, through the last two letters of "ранняя".
TEST_F(CatalogueSearchTest, LetterCaseDoesNotCountForRussianLatinAndTheOtherCyrillicLetters) {
    const std::string carrot = W("МОРКОВЬ ранняя"_w);
    const std::string beet = W("Свёкла столовая"_w);
    const std::string fir = W("ЁЛКА-ПАЛКА"_w);
    const std::string other = W("Ўзбек ЄВРО їжак Ґанок ІВАН Ђак"_w);
    struct Case {
        std::string_view query;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"морковь"_w, {carrot}},
        {"МОРКОВЬ"_w, {carrot}},
        {"мОрКоВь РАННЯЯ"_w, {carrot}},
        {"СВЁКЛА"_w, {beet}},
        {"свёкла"_w, {beet}},
        {"свекла"_w, {}},  // Е is not Ё
        {"ёлка"_w, {fir}},
        {"Ёлка-палка"_w, {fir}},
        {"apple", {"Apple MacIntosh"}},
        {"MACINTOSH", {"Apple MacIntosh"}},
        {"ўЗБЕК"_w, {other}},
        {"євро"_w, {other}},
        {"ЇЖАК"_w, {other}},
        {"ґанок"_w, {other}},
        {"іван"_w, {other}},
        {"ђак"_w, {other}},
        {"ИВАН"_w, {}},  // Russian И is not Ukrainian І
        {"ЯЯ"_w, {carrot}},
    };
    // The query is in code page 1251; it is converted so that a failure message is readable on a
    // UTF-8 terminal.
    for (const Case& c : cases) EXPECT_EQ(Names(c.query), c.found) << Cp1251ToUtf8(c.query);
}

TEST_F(CatalogueSearchTest, NotesCodesAndIdentifiersAreSearchedToo) {
    struct Case {
        // The query is an owning string here, since W returns a temporary and a view of it would
        // dangle once the array is built.
        std::string query;
        std::vector<std::string> found;
    };
    // "000010001" is the padded subgroup id that begins the identifiers of all three items of
    // subgroup 10001. They come back by item code, 1, 2, 9, although they were entered as 2, 9, 1.
    const Case cases[] = {
        {W("кудрявая"_w), {W("Петрушка"_w)}},                      // the note, in capitals
        {W("НАНТСКАЯ"_w), {W("МОРКОВЬ ранняя"_w)}},                // the note
        {"BORDEAUX", {W("Свёкла столовая"_w)}},                    // the note, Latin
        {"12", {W("Петрушка"_w)}},                                 // the code 12 (and its id)
        {MakeItemId(4, 30005), {"Apple MacIntosh"}},               // the whole identifier
        {"30005000001", {W("Ўзбек ЄВРО їжак Ґанок ІВАН Ђак"_w)}},  // a part of one
        {"000010001", {W("МОРКОВЬ ранняя"_w), W("Свёкла столовая"_w), W("ЁЛКА-ПАЛКА"_w)}},
    };
    for (const Case& c : cases) EXPECT_EQ(Names(c.query), c.found) << c.query;
}

TEST_F(CatalogueSearchTest, BlanksAroundTheQueryDoNotCountAndNoQueryFindsNothing) {
    EXPECT_EQ(Names(W("  укроп  "_w)), (std::vector<std::string>{W("Укроп"_w)}));
    EXPECT_EQ(Names(W(" ранняя"_w)), (std::vector<std::string>{W("МОРКОВЬ ранняя"_w)}));
    EXPECT_EQ(Names(W("Свёкла столовая"_w)), (std::vector<std::string>{W("Свёкла столовая"_w)}));
    // A query of blanks alone is trimmed to nothing and must count as no query, not as one that
    // matches every item.
    for (const char* none : {"", " ", "     "})
        EXPECT_TRUE(Names(none).empty()) << '"' << none << '"';
    // Only the outer blanks are trimmed. The name holds one blank between its words, so a query
    // with two is a different text.
    EXPECT_TRUE(Names(W("морковь  ранняя"_w)).empty());  // inner blanks count
}

TEST_F(CatalogueSearchTest, MatchesComeGroupBySubgroupByItemCodeAndNameTheirGroupAndSubgroup) {
    // Subgroup ids here have five digits and are padded to nine, so each identifier starts with
    // "0000" and the query returns the whole table.
    const CatalogueMatches all = SearchCatalogue(*catalogue, "0000");  // every identifier
    // The test must stop here on a wrong count, because the checks below index up to all[6].
    ASSERT_EQ(all.Size(), 7u);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < all.Size(); ++i) ids.emplace_back(all[i].item_id);
    // Codes sort as numbers within a subgroup: 3 comes before 12, which a comparison as text would
    // reverse. Group 3 comes last although it was entered first.
    EXPECT_EQ(ids, (std::vector<std::string>{MakeItemId(1, 10001), MakeItemId(2, 10001),
                                             MakeItemId(9, 10001), MakeItemId(3, 10002),
                                             MakeItemId(12, 10002), MakeItemId(1, 30005),
                                             MakeItemId(4, 30005)}));
    // Index 4 is the second item of subgroup 10002: three items of 10001 come before it, then item
    // 3.
    const CatalogueMatch parsley = all[4];
    EXPECT_EQ(parsley.name, "Петрушка"_w);
    EXPECT_EQ(parsley.note, "КУДРЯВАЯ"_w);
    // The code is given as text without padding, while the identifier carries it as 000012.
    EXPECT_EQ(parsley.code, "12");
    EXPECT_EQ(parsley.item_id, "000010002000012");
    EXPECT_EQ(parsley.group_name, "Овощи"_w);
    EXPECT_EQ(parsley.subgroup_name, "Зелень"_w);
    EXPECT_EQ(parsley.group_code, 1);
    EXPECT_EQ(parsley.subgroup_id, 10002);
    EXPECT_EQ(parsley.Position(), (CataloguePosition{1, 10002, "000010002000012"}));
    EXPECT_EQ(all[6].group_name, "Прочее"_w);
    EXPECT_EQ(all[6].subgroup_name, "Разное"_w);
}

TEST_F(CatalogueSearchTest, SearchingMovesNothingAndFindsItemsOfEveryOtherSubgroup) {
    Catalogue& c = *catalogue;
    // Everything a search could disturb is noted first: the three current records, the two
    // captions and the number of rows in the items range. A range widened for the search and not
    // put back would show in the row count even if the position were right.
    const CataloguePosition before = c.RememberPosition();
    const std::string label = label1_caption;
    const std::string sgrp = edit_sgrp_text;
    const std::size_t rows = c.Table3.RowCount();
    // The current position is in group 1, so this item lies outside the current subgroup and can
    // be found only by looking past the items range.
    EXPECT_EQ(Names("apple"), (std::vector<std::string>{"Apple MacIntosh"}));  // group 3
    EXPECT_EQ(c.RememberPosition(), before);
    EXPECT_EQ(c.Table3.RowCount(), rows);
    EXPECT_EQ(label1_caption, label);
    EXPECT_EQ(edit_sgrp_text, sgrp);
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(CatalogueSearchTest, MatchesHoldWhileTheItemsTableMovesAndLapseWithAPost) {
    Catalogue& c = *catalogue;
    const CatalogueMatches found = SearchCatalogue(c, W("петрушка"_w));
    ASSERT_EQ(found.Size(), 1u);
    // The table is walked to the very record that was matched, so the edit below touches the data
    // behind found[0].
    c.Table1.FindKey(1);
    c.Table2.FindKey(10002);
    ASSERT_TRUE(c.Table3.FindKey(MakeItemId(12, 10002)));
    // Edit and SetText change only the pending record. Until Post the matches stay current and go
    // on giving the stored note, not "plain".
    c.Table3.Edit();
    c.Table3.SetText("PRIM", "plain");
    EXPECT_TRUE(found.Current());  // moved, and an edit not posted yet
    EXPECT_EQ(found[0].name, "Петрушка"_w);
    EXPECT_EQ(found[0].note, "КУДРЯВАЯ"_w);
    // The post ends the life of the matches. They keep no stale text: name reads as empty and
    // Position() as a default one, so a caller that holds results across a post must check
    // Current() or search again.
    c.Table3.Post();
    EXPECT_FALSE(found.Current());
    EXPECT_EQ(found[0].name, "");
    EXPECT_EQ(found[0].Position(), CataloguePosition{});
    const CatalogueMatches again = SearchCatalogue(c, W("петрушка"_w));
    EXPECT_TRUE(again.Current());
    EXPECT_EQ(again[0].note, "plain");
}

TEST_F(CatalogueSearchTest, DeletedItemsAreNotFoundAndNewPostsAreAtOnce) {
    Catalogue& c = *catalogue;
    c.Table1.FindKey(1);
    c.Table2.FindKey(10002);
    // Asserted, because Delete on the next line takes whatever record is current.
    ASSERT_TRUE(c.Table3.FindKey(MakeItemId(3, 10002)));
    c.Table3.Delete();
    EXPECT_TRUE(Names(W("укроп"_w)).empty());
    // The position is still in subgroup 10002, so the new item is filed there and becomes current
    // for the Edit below.
    SeedItem(5, W("Укроп молодой"_w));
    EXPECT_EQ(Names(W("УКРОП"_w)), (std::vector<std::string>{W("Укроп молодой"_w)}));
    c.Table3.Edit();
    c.Table3.SetText("NAME", W("Укроп старый"_w));  // not posted yet
    // A search sees posted records only: the pending "Укроп старый" is not found, and the item
    // still answers with its stored name.
    EXPECT_EQ(Names(W("УКРОП"_w)), (std::vector<std::string>{W("Укроп молодой"_w)}));
    c.Table3.Post();
    EXPECT_EQ(Names(W("УКРОП"_w)), (std::vector<std::string>{W("Укроп старый"_w)}));
}

TEST_F(CatalogueSearchTest, AnItemWhoseSubgroupOrGroupIsGoneShowsWithEmptyNames) {
    // RawAppend opens the table file itself and needs it closed, so the catalogue lets go of its
    // tables until all three records are written.
    catalogue->CloseTables();
    // Neither group 9 nor subgroup 90001 exists, so both names must come out empty while the
    // position still carries the stored codes.
    RawAppend("LDEV.DBF", {{"CODE", "1"},
                           {"NAME", "orphan"},
                           {"IDTHIS", "000090001000001"},
                           {"IDSGRP", "90001"},
                           {"CODEGRP", "9"}});
    // Here group 1 exists and subgroup 10009 does not. The group name is still found, so it is
    // looked up by the item's own CODEGRP and not by way of the subgroup.
    RawAppend("LDEV.DBF", {{"CODE", "1"},
                           {"NAME", "stray"},
                           {"IDTHIS", "000010009000001"},
                           {"IDSGRP", "10009"},
                           {"CODEGRP", "1"}});
    // With CODE, IDSGRP and CODEGRP left empty, the code reads as empty text and the position's
    // numbers as 0. The identifier is taken as stored, not rebuilt from the codes.
    RawAppend("LDEV.DBF", {{"NAME", "no code"}, {"IDTHIS", "000070007000777"}});
    catalogue->OpenTables();
    const CatalogueMatches orphan = SearchCatalogue(*catalogue, "ORPHAN");
    ASSERT_EQ(orphan.Size(), 1u);
    EXPECT_EQ(orphan[0].group_name, "");
    EXPECT_EQ(orphan[0].subgroup_name, "");
    EXPECT_EQ(orphan[0].Position(), (CataloguePosition{9, 90001, "000090001000001"}));
    const CatalogueMatches stray = SearchCatalogue(*catalogue, "stray");
    ASSERT_EQ(stray.Size(), 1u);
    EXPECT_EQ(stray[0].group_name, "Овощи"_w);
    EXPECT_EQ(stray[0].subgroup_name, "");
    const CatalogueMatches no_code = SearchCatalogue(*catalogue, "777");  // by its identifier
    ASSERT_EQ(no_code.Size(), 1u);
    EXPECT_EQ(no_code[0].name, "no code");
    EXPECT_EQ(no_code[0].code, "");
    EXPECT_EQ(no_code[0].Position(), (CataloguePosition{0, 0, "000070007000777"}));
}

TEST_F(CatalogueSearchTest, ClosedTablesFindNothingOrNameNothing) {
    // The group and subgroup tables supply only names. Without them the item is still found and
    // its names are empty; without the items table the result is empty and nothing is thrown.
    catalogue->Table1.Close();
    catalogue->Table2.Close();
    const CatalogueMatches found = SearchCatalogue(*catalogue, "apple");
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found[0].group_name, "");
    EXPECT_EQ(found[0].subgroup_name, "");
    catalogue->Table3.Close();
    EXPECT_TRUE(SearchCatalogue(*catalogue, "apple").Empty());
}

TEST(CaselessPattern, FindsAtEveryPlaceOfLongAndShortTexts) {
    // Beginning, end, across the sixteen-byte steps, a text as long as the pattern, shorter.
    const std::string filler(37, '.');
    // The text is 43 bytes long every time, 37 dots and the 6 letters, and the match starts at
    // each place from 0 to 37, where it ends on the last byte.
    for (std::size_t at = 0; at <= filler.size(); ++at) {
        std::string text = filler;
        text.insert(at, "ЖёЛуДь"_w);
        const CaselessPattern pattern("жЁлУдЬ"_w);
        EXPECT_TRUE(pattern.FoundIn(text)) << at;
        // Cut in the middle of the match: the bytes past the end do not count.
        EXPECT_FALSE(pattern.FoundIn(std::string_view(text).substr(0, at + 5))) << at;
        // Changing the last byte must not hide a match that ends before it. At 37 that byte
        // belongs to the match itself, so the place is left out.
        text.back() = 'x';
        if (at + 6 < text.size()) {
            EXPECT_TRUE(pattern.FoundIn(text)) << at;
        }
    }
    // A match never spans two texts, also for a pattern that holds the byte between them.
    std::string scratch;
    // FoundIn takes one text, FoundInAny several, with a buffer that the caller owns and can reuse
    // from call to call.
    EXPECT_TRUE(CaselessPattern("Ab").FoundInAny({"x", "zaB"}, scratch));
    EXPECT_FALSE(CaselessPattern("ab").FoundInAny({"xa", "b"}, scratch));
    // The length is given because a view made from a plain literal would end at the zero byte.
    const std::string_view with_nul("a\0b", 3);
    EXPECT_TRUE(
        CaselessPattern(with_nul).FoundInAny({"x", std::string_view("xA\0By", 5)}, scratch));
    // Were the two texts joined with a zero byte between them, the result would be exactly this
    // pattern, yet neither text holds it.
    EXPECT_FALSE(CaselessPattern(with_nul).FoundInAny({"a", "b"}, scratch));
    // Texts too long for the stack.
    const std::string long_text = std::string(300, '-') + "МОРКОВЬ"_w.data();
    EXPECT_TRUE(CaselessPattern("морковь"_w).FoundInAny({"", long_text}, scratch));
    // The first text ends with the word and the second starts with "x", so texts run together
    // would give a false match.
    EXPECT_FALSE(CaselessPattern("морковьx"_w).FoundInAny({long_text, "x"}, scratch));
    EXPECT_TRUE(CaselessPattern("a").FoundIn("A"));
    EXPECT_FALSE(CaselessPattern("ab").FoundIn("a"));
    // An empty pattern finds nothing, unlike string_view::find, which finds an empty needle at
    // position 0.
    EXPECT_FALSE(CaselessPattern("").FoundIn("abc"));
    EXPECT_TRUE(CaselessPattern("").Empty());
}

TEST(CaselessPattern, FoldsExactlyTheCasePairsOfTheCodePage) {
    const char* const pairs[] = {"Aa", "Zz", "Аа", "Яя", "Ёё", "Ђђ", "Ѓѓ", "Љљ", "Њњ", "Ќќ",
                                 "Ћћ", "Џџ", "Ўў", "Јј", "Ґґ", "Єє", "Її", "Іі", "Ѕѕ"};
    for (const char* pair : pairs) {
        // Each pair has to become two single bytes in the code page, capital first, before its
        // halves can be compared.
        const std::string bytes = Utf8ToCp1251(pair);
        ASSERT_EQ(bytes.size(), 2u) << pair;
        // Folding goes towards the small letter: the capital becomes its partner and the small
        // letter stays as it is.
        EXPECT_EQ(FoldCase1251(bytes[0]), bytes[1]) << pair;
        EXPECT_EQ(FoldCase1251(bytes[1]), bytes[1]) << pair;
    }
    int folded = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        // Folding twice must equal folding once, so a text that is already folded can be folded
        // again without change.
        EXPECT_EQ(FoldCase1251(FoldCase1251(c)), FoldCase1251(c)) << b;
        folded += FoldCase1251(c) != c ? 1 : 0;
    }
    // 73 bytes may change and no more. The list above names the 14 other Cyrillic capitals one by
    // one but only samples the Latin and Russian alphabets; the total catches an extra or a
    // missing pair.
    EXPECT_EQ(folded, 26 + 32 + 1 + 14);  // Latin, А..Я, Ё, the other Cyrillic capitals
    for (const char* same : {"7", "-", "№", "«", "\u00A0"})
        EXPECT_EQ(FoldCase1251(Utf8ToCp1251(same)[0]), Utf8ToCp1251(same)[0]) << same;
    // Ё folds to ё and must stay apart from е, which is why the query "свекла" does not find
    // "Свёкла".
    EXPECT_NE(FoldCase1251("Ё"_w[0]), "е"_w[0]);
}

}  // namespace
}  // namespace kalv::test

// The record rules: insert vetoes, defaults, identifiers on post, cascading deletes.
#include "catalogue/CatalogueFixture.h"
#include "catalogue/EMyInvalid.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using RecordRulesTest = CatalogueFixture;

// Drives the linked group, subgroup and item tables through append, edit, post and delete, and
// checks what the record rules refuse, fill in or remove. A refusal arrives as EMyInvalid:
// MessageOf runs an action and returns that exception's text, or a fixed text when nothing was
// thrown, so a missing refusal shows as a failed comparison. A new record belongs to the current
// group and subgroup, so the tests seed from the top down. The cascade tests compare record counts
// in the files with the totals seeded in SetUp.
std::string MessageOf(const std::function<void()>& action) {
    try {
        // Only EMyInvalid is turned into text; another exception leaves this function and fails
        // the test.
        action();
    } catch (const EMyInvalid& e) {
        return e.what();
    }
    return "(no refusal)";
}

TEST_F(RecordRulesTest, GroupsAndSubgroupsAreAddedOnlyByCommand) {
    OpenCatalogue();
    SeedGroup(1);
    Catalogue& c = *catalogue;
    EXPECT_EQ(MessageOf([&] { c.Table1.Append(); }),
              "Для того, чтобы ввести новую Группу - нажмите F5"_w);
    EXPECT_EQ(MessageOf([&] { c.Table2.Append(); }),
              "Для того, чтобы ввести новую ПодГруппу - нажмите F6"_w);
    // A vetoed append must leave the table in browse state, and the counts below show that no
    // record reached the files.
    EXPECT_EQ(c.Table1.State(), dbase::TableState::kBrowse);
    EXPECT_EQ(c.Table2.State(), dbase::TableState::kBrowse);
    EXPECT_EQ(RecordsInFile("LTOP.DBF"), 1u);
    EXPECT_EQ(RecordsInFile("LSTOP.DBF"), 0u);
}

TEST_F(RecordRulesTest, AnItemNeedsANonZeroGroupAndSubgroup) {
    struct Case {
        const char* group_code;  // nullptr: no group at all
        bool with_subgroup;
        std::string_view message;
    };
    // A zero or negative group code is refused like a missing group, even when a subgroup exists.
    // Code 3 passes the group check, so that case reaches the subgroup check.
    const Case cases[] = {
        {nullptr, false, "Сначала введите НЕ нулевую Группу !!!!"_w},
        {"0", true, "Сначала введите НЕ нулевую Группу !!!!"_w},
        {"-4", true, "Сначала введите НЕ нулевую Группу !!!!"_w},
        {"3", false, "Сначала введите НЕ нулевую ПоГруппу !!!!"_w},
    };
    for (const Case& k : cases) {
        TempDir fresh;
        CreateCatalogueTables(fresh.dir());
        dialogs.ClearTranscript();
        Catalogue c(CatalogueContext{dialogs, clock, FixedRegionalSettings(), fresh.dir(),
                                     edit_sgrp_text, label1_caption});
        c.SetReadOnly(false);
        c.OpenTables();
        if (k.group_code) {
            // The group and subgroup tables refuse an Append that is not made by command, so the
            // flag is up while the two parents are made and down again before the item append
            // under test.
            c.InsertByCommand = true;
            c.Table1.Append();
            // The field is made writable first so that the case can put its own code in, zero and
            // negative ones included.
            c.Table1.SetFieldReadOnly("CODE", false);
            c.Table1.SetText("CODE", k.group_code);
            c.Table1.Post();
            if (k.with_subgroup) {
                c.Table2.Append();
                c.Table2.SetFieldReadOnly("CODE", false);
                c.Table2.SetInteger("CODE", 1);
                c.Table2.Post();
            }
            c.InsertByCommand = false;
        }
        EXPECT_EQ(MessageOf([&] { c.Table3.Append(); }), k.message)
            << (k.group_code ? k.group_code : "none");
        EXPECT_EQ(c.Table3.State(), dbase::TableState::kBrowse);
        c.CloseTables();
    }
}

TEST_F(RecordRulesTest, NewItemGetsDefaultsAndIdentifiersOnPost) {
    OpenCatalogue();
    SeedGroup(12);
    SeedSubgroup(3);
    dbase::Table& items = catalogue->Table3;
    items.Append();
    EXPECT_EQ(items.GetText("NAME"), "???");
    EXPECT_EQ(items.GetText("EDIZM"), "шт"_w);
    EXPECT_EQ(items.GetText("DATEIN"), "05.03.2024");
    EXPECT_EQ(items.GetInteger("CODEGRP"), 12);
    // The subgroup identifier is group * 10000 + subgroup code: 12 * 10000 + 3 = 120003.
    EXPECT_EQ(items.GetInteger("IDSGRP"), 120003);
    // Append leaves the item code empty; the identifier that depends on it is checked only after
    // the post.
    EXPECT_TRUE(items.IsFieldEmpty("CODE"));
    items.SetInteger("CODE", 7);
    items.SetText("IDTHIS", "typed over");  // the rules replace it on post
    items.SetInteger("CODEGRP", 99);
    items.Post();
    // Nine digits of subgroup identifier and six of item code: 000120003 and 000007. Both the
    // typed identifier and the typed group 99 are replaced on post.
    EXPECT_EQ(items.GetText("IDTHIS"), "000120003000007");
    EXPECT_EQ(items.GetInteger("CODEGRP"), 12);
    EXPECT_EQ(label1_caption, "7. ???");
}

TEST_F(RecordRulesTest, EachNewItemGetsTheDayOfItsOwnAppend) {
    OpenCatalogue();
    SeedGroup(12);
    SeedSubgroup(3);
    dbase::Table& items = catalogue->Table3;
    // The days repeat, move on, jump a year and go back, so a date kept from an earlier append
    // would show up as a wrong text.
    const Date days[] = {{2024, 3, 5}, {2024, 3, 5}, {2024, 3, 6}, {2025, 1, 1}, {2024, 3, 5}};
    const char* texts[] = {"05.03.2024", "05.03.2024", "06.03.2024", "01.01.2025", "05.03.2024"};
    for (std::size_t i = 0; i < std::size(days); ++i) {
        clock.today = days[i];
        items.Append();
        EXPECT_EQ(items.GetText("DATEIN"), texts[i]) << i;
        // Cancelling drops the new record, so the next round starts with an append of its own.
        items.Cancel();
    }
}

TEST_F(RecordRulesTest, ASevenDigitItemCodeFillsTheWholeIdentifierField) {
    OpenCatalogue();
    SeedGroup(12);
    SeedSubgroup(3);
    SeedItem(1234567, "Long");
    // The six digits for the item code are a minimum width: 1234567 is not cut, and the identifier
    // grows from 15 to 16 characters.
    EXPECT_EQ(catalogue->Table3.GetText("IDTHIS"), "0001200031234567");
}

TEST_F(RecordRulesTest, ChangingAnItemCodeMovesItInTheCodeOrder) {
    OpenCatalogue();
    SeedGroup(1);
    SeedSubgroup(1);
    SeedItem(1, "A");
    SeedItem(2, "B");
    SeedItem(3, "C");
    dbase::Table& items = catalogue->Table3;
    items.First();
    items.Edit();
    // A goes from code 1 to 9, past B's 2 and C's 3, so the post has to move it to the end and
    // rewrite its identifier.
    items.SetInteger("CODE", 9);
    items.Post();
    EXPECT_EQ(Column(items, "NAME"), (Lines{"B", "C", "A"}));
    EXPECT_EQ(items.GetText("IDTHIS"), "000010001000009");
}

TEST_F(RecordRulesTest, SubgroupPostedWithCode10005UnderGroup12ShowsUnderGroup13) {
    OpenCatalogue();
    SeedGroup(12);
    SeedGroup(13);
    Catalogue& c = *catalogue;
    c.Table1.First();
    // The identifier becomes 12 * 10000 + 10005 = 130005, which lies among those of group 13. The
    // row therefore shows under group 13 although its CODEGRP stays 12: the link goes by the
    // identifier, not by CODEGRP.
    SeedSubgroup(10005, "Strays");
    c.LinkSubgroups(false);
    EXPECT_EQ(Column(c.Table2, "NAME"), Lines{});
    c.Table1.Next();
    EXPECT_EQ(c.Table1.GetInteger("CODE"), 13);
    EXPECT_EQ(Column(c.Table2, "IDTHIS"), (Lines{"130005"}));
    EXPECT_EQ(Column(c.Table2, "CODEGRP"), (Lines{"12"}));
}

// Three subgroups of two items each under group 1, and group 2 with one subgroup and item.
class CascadeTest : public CatalogueFixture {
  protected:
    // The totals the tests subtract from are 2 groups, 3 + 1 = 4 subgroups and 3 * 2 + 1 = 7
    // items. Seeding ends in group 2, so First() goes back to group 1, the one the tests work on.
    void SetUp() override {
        OpenCatalogue();
        SeedGroup(1);
        for (int s = 1; s <= 3; ++s) {
            SeedSubgroup(s);
            SeedItem(1, "x", 1, "memo of 1");
            SeedItem(2, "y", 2, "memo of 2");
        }
        SeedGroup(2);
        SeedSubgroup(1);
        SeedItem(1, "kept");
        catalogue->Table1.First();
    }
    // These three count records in the files, so rows that the links hide from the open tables are
    // counted too.
    std::size_t Items() { return RecordsInFile("LDEV.DBF"); }
    std::size_t Subgroups() { return RecordsInFile("LSTOP.DBF"); }
    std::size_t Groups() { return RecordsInFile("LTOP.DBF"); }
};

TEST_F(CascadeTest, GroupDeleteAsksOnceRemovesEverythingUnderItAndReportsOnce) {
    dialogs.AnswerConfirm(Answer::Ok);
    catalogue->Table1.Delete();
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain",
                     "confirm: Вы желаете удалить ВСЮ Группу вместе с ПолдГруппами и с "
                     "Услугами/Товаром ? -> ok",
                     "beep plain", "message: Готово !"}));
    EXPECT_EQ(dialogs.DefaultButtons(), (Lines{"cancel"})) << "Enter alone deletes nothing";
    // Group 1 takes its three subgroups and six items along: 2 - 1, 4 - 3 and 7 - 6 leave one of
    // each.
    EXPECT_EQ(Groups(), 1u);
    EXPECT_EQ(Subgroups(), 1u);
    EXPECT_EQ(Items(), 1u);
    // One question covers the whole cascade, and the flag has to be true once it is over.
    EXPECT_TRUE(catalogue->ConfirmDelete);
    // Group 2 is current now, with its subgroup and item.
    EXPECT_EQ(catalogue->Table1.GetInteger("CODE"), 2);
    EXPECT_EQ(catalogue->Table2.GetInteger("IDTHIS"), 20001);
    EXPECT_EQ(label1_caption, "1. kept");
}

TEST_F(CascadeTest, SubgroupDeleteAsksRemovesItsItemsAndReports) {
    catalogue->Table2.Next();  // subgroup 10002
    dialogs.AnswerConfirm(Answer::Ok);
    catalogue->Table2.Delete();
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain",
                     "confirm: Вы желаете удалить ВСЮ ПодГруппу вместе с Услугами/Товаром ? -> ok",
                     "beep plain", "message: Готово !"}));
    EXPECT_EQ(dialogs.DefaultButtons(), (Lines{"cancel"})) << "Enter alone deletes nothing";
    EXPECT_EQ(Subgroups(), 3u);
    // The subgroup held two of the seven items; its neighbours 10001 and 10003 keep theirs.
    EXPECT_EQ(Items(), 5u);
    EXPECT_EQ(Column(catalogue->Table2, "IDTHIS"), (Lines{"10001", "10003"}));
}

TEST_F(CascadeTest, CancelDeletesNothingAndTheNextSubgroupDeleteStillAsks) {
    dialogs.AnswerConfirm(Answer::Cancel);
    EXPECT_EQ(MessageOf([&] { catalogue->Table1.Delete(); }), "Отказ пользователя от УДАЛЕНИЯ !"_w);
    // This delete follows a refused one, so a question switched off by the group delete and not
    // switched on again would be missing here.
    dialogs.AnswerConfirm(Answer::Cancel);
    EXPECT_EQ(MessageOf([&] { catalogue->Table2.Delete(); }), "Отказ пользователя от УДАЛЕНИЯ !"_w);
    EXPECT_EQ(Groups(), 2u);
    EXPECT_EQ(Subgroups(), 4u);
    EXPECT_EQ(Items(), 7u);
    EXPECT_EQ(dialogs.Transcript().size(), 4u);  // two beeps, two questions
}

TEST_F(CascadeTest, ItemDeleteHasNoRuleOfItsOwn) {
    // Only the current item goes, 7 - 1 = 6, with no beep, question or notice.
    catalogue->Table3.Delete();
    EXPECT_EQ(dialogs.Transcript(), Lines{});
    EXPECT_EQ(Items(), 6u);
}

}  // namespace
}  // namespace kalv::test

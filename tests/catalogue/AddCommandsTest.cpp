// The add commands F5, F6 and F7.
#include "catalogue/AddCommands.h"

#include <algorithm>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/EMyInvalid.h"
#include "catalogue/EditMode.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using AddCommandsTest = CatalogueFixture;

// Builds the transcript line of an input box. The caller passes a typed answer with its quotes
// already around it and a cancelled one as the bare word cancel, matching how the scripted dialogs
// record the two.
std::string Input(const std::string& caption, const std::string& proposal,
                  const std::string& answer) {
    return "input [" + caption + "] Введите код \"" + proposal + "\" -> " + answer;
}

TEST_F(AddCommandsTest, GroupCodeProposalIsTheLastCodePlusOne) {
    struct Case {
        std::vector<int> existing;
        std::string proposal;
    };
    // The proposal follows the highest code, not the record entered last: 5, 1, 2 proposes 6.
    // Negative codes count up the same way, from -3 to -2, and an empty table starts at 1.
    const Case cases[] = {{{}, "1"}, {{1, 2, 5}, "6"}, {{5, 1, 2}, "6"}, {{-3}, "-2"}};
    for (const Case& k : cases) {
        // Each case gets its own directory and catalogue, so groups from earlier cases cannot
        // affect the proposal.
        TempDir fresh;
        CreateCatalogueTables(fresh.dir());
        Catalogue c(CatalogueContext{dialogs, clock, FixedRegionalSettings(), fresh.dir(),
                                     edit_sgrp_text, label1_caption});
        c.SetReadOnly(false);
        c.OpenTables();
        for (int code : k.existing) {
            // Stores a group without the F5 dialog. The insert flag gets past the rule against
            // direct appends and CODE is made writable for the assignment; both are put back as a
            // command would leave them.
            c.InsertByCommand = true;
            c.Table1.Append();
            c.Table1.SetFieldReadOnly("CODE", false);
            c.Table1.SetInteger("CODE", code);
            c.Table1.SetFieldReadOnly("CODE", true);
            c.Table1.Post();
            c.InsertByCommand = false;
        }
        // Starting on the first group shows that the command finds the last one itself instead of
        // counting on from the current record.
        c.Table1.First();
        dialogs.ClearTranscript();
        dialogs.CancelInput();
        EXPECT_EQ(AddGroup(c), CatalogueGrid::kNone);
        EXPECT_EQ(dialogs.Transcript(), (Lines{Input("Новая Группа", k.proposal, "cancel")}));
        // Cancel leaves the last group current.
        if (!k.existing.empty()) {
            EXPECT_EQ(c.Table1.GetText("CODE"),
                      std::to_string(*std::max_element(k.existing.begin(), k.existing.end())));
        }
        c.CloseTables();
    }
}

TEST_F(AddCommandsTest, TypedGroupCodeIsTrimmedAndAddedWithItsFirstSubgroup) {
    OpenCatalogue();
    dialogs.AnswerInput(" 7 ");
    EXPECT_EQ(AddGroup(*catalogue), CatalogueGrid::kDBGrid1);
    Catalogue& c = *catalogue;
    EXPECT_EQ(Column(c.Table1, "CODE"), (Lines{"7"}));
    EXPECT_EQ(c.Table1.GetText("NAME"), "???");
    // The new group gets subgroup 1 at once, with the identifier 7 × 10000 + 1 = 70001.
    EXPECT_EQ(Column(c.Table2, "IDTHIS"), (Lines{"70001"}));
    EXPECT_EQ(c.Table2.GetText("NAME"), "???");
    EXPECT_EQ(c.Table2.GetInteger("CODEGRP"), 7);
    EXPECT_EQ(edit_sgrp_text, "???");
    // The command raises the insert flag and unlocks the code fields for its own work. All of that
    // has to be back in place afterwards, or direct appends and edits of codes would be let
    // through.
    EXPECT_FALSE(c.InsertByCommand);
    EXPECT_TRUE(c.Table1.FieldReadOnly("CODE"));
    EXPECT_TRUE(c.Table2.FieldReadOnly("CODE"));
}

TEST_F(AddCommandsTest, GroupTextThatIsNotANumberIsRefusedWithItsTextQuoted) {
    struct Case {
        const char* typed;
        const char* quoted;
    };
    // The message quotes the trimmed text, so blanks alone give empty quotes. 2147483648 is one
    // above the largest signed 32-bit value and counts as no number, and hexadecimal, exponent and
    // fractional forms are refused as well.
    const Case cases[] = {
        {"x7", "x7"},  {"", ""}, {"   ", ""}, {" 7x ", "7x"}, {"2147483648", "2147483648"},
        {"1.5", "1.5"}, {"$10", "$10"}, {"0x10", "0x10"}, {"1e3", "1e3"}, {"+-7", "+-7"},
        {"7 8", "7 8"}};
    OpenCatalogue();
    // With group 1 present the box proposes 2 in every round, which also shows that a refused
    // answer adds nothing.
    SeedGroup(1);
    for (const Case& k : cases) {
        dialogs.ClearTranscript();
        dialogs.AnswerInput(k.typed);
        EXPECT_EQ(AddGroup(*catalogue), CatalogueGrid::kNone);
        EXPECT_EQ(dialogs.Transcript(),
                  (Lines{Input("Новая Группа", "2", "\"" + std::string(k.typed) + "\""),
                         "error: Бестолочь! Это=\"" + std::string(k.quoted) + "\" НЕ число !"}));
    }
    EXPECT_EQ(RecordsInFile("LTOP.DBF"), 1u);
}

TEST_F(AddCommandsTest, TypedCodeIsASignedDecimalNumber) {
    struct Case {
        const char* typed;
        std::int32_t code;
    };
    // A sign and leading zeros are accepted, and the last case is the largest code that fits 32
    // signed bits.
    const Case cases[] = {{"+8", 8}, {"-3", -3}, {"007", 7}, {"2147483647", 2147483647}};
    OpenCatalogue();
    for (const Case& k : cases) {
        dialogs.AnswerInput(k.typed);
        EXPECT_EQ(AddGroup(*catalogue), CatalogueGrid::kDBGrid1) << k.typed;
        EXPECT_EQ(catalogue->Table1.GetInteger("CODE"), k.code) << k.typed;
    }
    // Minus zero reads as plain 0, which is accepted as a subgroup code.
    dialogs.AnswerInput("-0");
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kDBGrid2);
    EXPECT_EQ(catalogue->Table2.GetInteger("CODE"), 0);
}

TEST_F(AddCommandsTest, ExistingGroupCodeIsRefusedAndThatGroupBecomesCurrent) {
    OpenCatalogue();
    for (int code : {1, 5, 9}) SeedGroup(code);
    dialogs.AnswerInput("5");
    EXPECT_EQ(AddGroup(*catalogue), CatalogueGrid::kNone);
    EXPECT_EQ(dialogs.Transcript().back(), "error: Бестолочь! Такая группа=\"5\" УЖЕ ЕСТЬ !");
    // The search for a duplicate leaves the table on the group it found, so the user sees the one
    // that is already there.
    EXPECT_EQ(catalogue->Table1.GetInteger("CODE"), 5);
    EXPECT_EQ(RecordsInFile("LTOP.DBF"), 3u);
}

TEST_F(AddCommandsTest, SubgroupProposalAndCodeInUse) {
    OpenCatalogue();
    SeedGroup(3);
    // An empty answer adds nothing, so the next box proposes 1 again.
    dialogs.AnswerInput("");  // not a number
    AddSubgroup(*catalogue);
    dialogs.AnswerInput("1");
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kDBGrid2);
    dialogs.AnswerInput("4");
    AddSubgroup(*catalogue);
    // Going back to the first subgroup does not alter the proposal: the next box still offers 5,
    // one above the highest code 4.
    catalogue->Table2.First();
    dialogs.AnswerInput("1");
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kNone);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{Input("Новая ПодГруппа", "1", "\"\""), "error: Бестолочь! Это=\"\" НЕ число !",
                     Input("Новая ПодГруппа", "1", "\"1\""), Input("Новая ПодГруппа", "2", "\"4\""),
                     Input("Новая ПодГруппа", "5", "\"1\""),
                     "error: Бестолочь! Такая ПодГруппа=\"1\" УЖЕ ЕСТЬ !"}));
    EXPECT_EQ(Column(catalogue->Table2, "IDTHIS"), (Lines{"30001", "30004"}));
    // The refused code 1 makes subgroup 30001 current, just as a duplicate does for groups.
    EXPECT_EQ(catalogue->Table2.GetInteger("IDTHIS"), 30001);
    EXPECT_EQ(catalogue->Table2.GetText("NAME"), "???");
}

TEST_F(AddCommandsTest, SubgroupCodeOutsideSixteenBitsShowsTheRangeErrorAndCancelsTheRecord) {
    OpenCatalogue();
    SeedGroup(3);
    SeedSubgroup(1);
    // 40000 lies above 32767 and -32769 is one below -32768. Both are valid 32-bit numbers, so
    // they pass the input check and fail when stored in the 16-bit field.
    for (const char* typed : {"40000", "-32769"}) {
        dialogs.AnswerInput(typed);
        // The engine's exception leaves the command after its cleanup. The new record is
        // cancelled, the insert flag is down and CODE is locked again, as the next checks show.
        EXPECT_THROW(AddSubgroup(*catalogue), dbase::EngineError) << typed;
        EXPECT_EQ(catalogue->Table2.State(), dbase::TableState::kBrowse);
        EXPECT_FALSE(catalogue->InsertByCommand);
        EXPECT_TRUE(catalogue->Table2.FieldReadOnly("CODE"));
        // The next command is not stopped by a record left half made.
        catalogue->PostPendingEdits();
    }
    // The largest code the field takes. The identifier becomes 3 × 10000 + 32767 = 62767, which
    // falls in group 6's range, so group 3 still lists only its subgroup 1 although the file has
    // grown to two records.
    dialogs.AnswerInput("32767");
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kDBGrid2);
    EXPECT_EQ(Column(catalogue->Table2, "CODE"), (Lines{"1"}));  // 62767 is under group 6
    EXPECT_EQ(RecordsInFile("LSTOP.DBF"), 2u);
}

TEST_F(AddCommandsTest, SubgroupCode10005UnderGroup12LandsUnderGroup13) {
    OpenCatalogue();
    SeedGroup(12);
    SeedGroup(13);
    SeedSubgroup(5, "own");
    catalogue->Table1.First();
    // The search for a code in use looks only within group 12's range.
    dialogs.AnswerInput("10005");
    // 12 × 10000 + 10005 = 130005, the same identifier as subgroup 5 of group 13. The link goes by
    // identifier ranges, so the new record is listed under group 13 and group 12 stays empty.
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kDBGrid2);
    EXPECT_EQ(Column(catalogue->Table2, "IDTHIS"), Lines{});
    catalogue->Table1.Next();
    EXPECT_EQ(Column(catalogue->Table2, "IDTHIS"), (Lines{"130005", "130005"}));
    EXPECT_EQ(Column(catalogue->Table2, "NAME"), (Lines{"own", "???"}));
}

TEST_F(AddCommandsTest, CancelledSubgroupInputLeavesTheLastSubgroupCurrent) {
    OpenCatalogue();
    SeedGroup(4);
    for (int code : {1, 3, 8}) SeedSubgroup(code);
    // Moves off the last subgroup, so that ending on 40008 is the command's doing: it goes to the
    // last record to work out the proposal 9 and stays there after the cancel.
    catalogue->Table2.First();
    dialogs.CancelInput();
    EXPECT_EQ(AddSubgroup(*catalogue), CatalogueGrid::kNone);
    EXPECT_EQ(dialogs.Transcript(), (Lines{Input("Новая ПодГруппа", "9", "cancel")}));
    EXPECT_EQ(catalogue->Table2.GetInteger("IDTHIS"), 40008);
    EXPECT_EQ(RecordsInFile("LSTOP.DBF"), 3u);
}

TEST_F(AddCommandsTest, ItemCopyTakesTheNextCodeAndEverythingButTheMemo) {
    OpenCatalogue();
    SeedGroup(2);
    SeedSubgroup(1);
    // The codes are added out of order to show that the copy takes one above the highest, 10, and
    // not one above the item being copied or the one added last.
    for (int code : {1, 9, 4}) SeedItem(code, "n" + std::to_string(code), code * 1.25, "memo");
    dbase::Table& items = catalogue->Table3;
    // The copy is made from the current item, so item 4 is found by its full key: subgroup
    // identifier 20001 in nine digits, then the code in six.
    ASSERT_TRUE(items.FindKey(std::string_view("000020001000004")));
    items.Edit();
    items.SetText("EDIZM", "кг"_w);
    items.SetText("PRIM", "note");
    items.SetText("DATEIN", "01.02.2023");
    // Four decimals that differ from the seeded price of 5, so a price that was rounded or not
    // copied would show.
    items.SetFloat("CENA", 12.3456);
    items.Post();

    EXPECT_EQ(AddItemCopy(*catalogue), CatalogueGrid::kDBGrid3);
    EXPECT_EQ(items.GetInteger("CODE"), 10);
    EXPECT_EQ(items.GetText("IDTHIS"), "000020001000010");
    EXPECT_EQ(items.GetText("NAME"), "n4");
    EXPECT_EQ(items.GetText("EDIZM"), "кг"_w);
    EXPECT_EQ(items.GetText("PRIM"), "note");
    EXPECT_EQ(items.GetText("DATEIN"), "01.02.2023");
    EXPECT_DOUBLE_EQ(items.GetFloat("CENA"), 12.3456);
    // The source item was seeded with a memo, so an empty INFO here means the memo was left out of
    // the copy.
    EXPECT_EQ(items.GetText("INFO"), "");
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(AddCommandsTest, ItemCopyThatCannotBeStoredCancelsTheNewItem) {
    OpenCatalogue();
    SeedGroup(2);
    SeedSubgroup(1);
    SeedItem(1, "cheap", 1);
    SeedItem(2, "dear");
    dbase::Table& items = catalogue->Table3;
    // The largest price the field holds: as a floating value it rounds to a number one digit
    // wider than the field, so its copy cannot be stored.
    items.Edit();
    // Set as text, because the nearest double to this price is 1000000000000000, with sixteen
    // digits before the point instead of fifteen. The copy passes through a double and meets
    // exactly that value.
    items.SetDecimalText(items.FieldIndex("CENA"), "999999999999999.9999");
    items.Post();
    // A try block is used instead of EXPECT_THROW so that the error code can be checked too;
    // reaching ADD_FAILURE means nothing was thrown.
    try {
        AddItemCopy(*catalogue);
        ADD_FAILURE() << "the copy was stored";
    } catch (const dbase::EngineError& e) {
        EXPECT_EQ(e.Code(), dbase::ErrorCode::kValueDoesNotFit);
    }
    EXPECT_EQ(items.State(), dbase::TableState::kBrowse);
    EXPECT_EQ(RecordsInFile("LDEV.DBF"), 2u);
    // The next commands find nothing half-made to post.
    catalogue->PostPendingEdits();
    // Returns to the cheap item, whose price can be copied. The copy gets code 3, so the cancelled
    // attempt used up no code.
    ASSERT_TRUE(items.FindKey(std::string_view("000020001000001")));
    EXPECT_EQ(AddItemCopy(*catalogue), CatalogueGrid::kDBGrid3);
    EXPECT_EQ(Column(items, "NAME"), (Lines{"cheap", "dear", "cheap"}));
    EXPECT_EQ(Column(items, "CODE"), (Lines{"1", "2", "3"}));
    EXPECT_EQ(RecordsInFile("LDEV.DBF"), 3u);
}

TEST_F(AddCommandsTest, TheNotANumberMessageKeepsWithin255Bytes) {
    OpenCatalogue();
    SeedGroup(1);
    const std::string typed(300, 'x');
    dialogs.AnswerInput(typed);
    EXPECT_EQ(AddGroup(*catalogue), CatalogueGrid::kNone);
    const std::string whole = "Бестолочь! Это=\"" + typed + "\" НЕ число !";
    // The limit counts bytes in code page 1251, one per letter, so the text is converted before it
    // is cut; in UTF-8 each Cyrillic letter takes two bytes. The words before the typed text take
    // 16 bytes, so 239 of the 300 letters remain and the closing words are lost.
    const std::string shown = Cp1251ToUtf8(Utf8ToCp1251(whole).substr(0, 255));
    EXPECT_EQ(dialogs.Transcript(), (Lines{Input("Новая Группа", "2", "\"" + typed + "\""),
                                           "error: " + shown}));
}

TEST_F(AddCommandsTest, ItemCopyInAnEmptySubgroup) {
    OpenCatalogue();
    SeedGroup(2);
    SeedSubgroup(1);
    // With no item to copy, F7 still adds one: code 1, price 0 and empty texts.
    EXPECT_EQ(AddItemCopy(*catalogue), CatalogueGrid::kDBGrid3);
    dbase::Table& items = catalogue->Table3;
    EXPECT_EQ(Column(items, "CODE"), (Lines{"1"}));
    EXPECT_EQ(items.GetFloat("CENA"), 0);
    for (const char* field : {"NAME", "EDIZM", "PRIM", "DATEIN"})
        EXPECT_EQ(items.GetText(field), "") << field;
}

TEST_F(AddCommandsTest, ItemCopyWithoutASubgroupIsRefusedByTheRule) {
    OpenCatalogue();
    SeedGroup(2);
    // Seeding a group directly adds no subgroup, unlike F5, so the new item has nothing to belong
    // to. The rule's exception reaches the caller, and the unfinished item is cancelled first.
    EXPECT_THROW(AddItemCopy(*catalogue), EMyInvalid);
    EXPECT_EQ(catalogue->Table3.State(), dbase::TableState::kBrowse);
}

TEST_F(AddCommandsTest, EachCommandRefusesWithEditModeOff) {
    const std::pair<const char*, CatalogueGrid (*)(Catalogue&)> commands[] = {
        {"F5", AddGroup}, {"F6", AddSubgroup}, {"F7", AddItemCopy}};
    OpenCatalogue();
    SeedGroup(1);
    SeedSubgroup(1);
    SeedItem(1);
    // The tables are closed before the read-only setting changes and reopened afterwards, so that
    // they open in the new mode.
    catalogue->CloseTables();
    catalogue->SetReadOnly(true);
    catalogue->OpenTables();
    for (const auto& [name, command] : commands) {
        dialogs.ClearTranscript();
        // The flag is raised on purpose: a refused command must lower it too, or a later direct
        // append would pass the rule.
        catalogue->InsertByCommand = true;
        EXPECT_EQ(command(*catalogue), CatalogueGrid::kNone) << name;
        EXPECT_EQ(dialogs.Transcript(),
                  (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}))
            << name;
        EXPECT_FALSE(catalogue->InsertByCommand) << name;
    }
    // One group, one subgroup and one item, exactly what was seeded, so none of the refused
    // commands wrote a record.
    EXPECT_EQ(RecordsInFile("LTOP.DBF") + RecordsInFile("LSTOP.DBF") + RecordsInFile("LDEV.DBF"),
              3u);
}

}  // namespace
}  // namespace kalv::test

// The chain of ranges: groups -> subgroups -> items, the two labels, posting before linking,
// and finding the position again.
#include "catalogue/CatalogueFixture.h"
#include "catalogue/Identifiers.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using LinkingTest = CatalogueFixture;

// With no group to take a code from, the subgroup range is that of group 0, identifiers 0 to 9999,
// so -1 and 10000 just miss it at either end.
TEST_F(LinkingTest, EmptyGroupsTableLimitsSubgroupsToGroupZeroAndItemsToSubgroupZero) {
    for (const char* id : {"-1", "0", "5", "9999", "10000"})
        RawAppend("LSTOP.DBF", {{"CODE", "1"}, {"IDTHIS", id}});
    // The first nine characters are the subgroup: 000000000 is in range, 000000001 belongs to
    // subgroup 1, and "00000000-" sorts below the range because '-' comes before '0'.
    for (const char* id : {"000000000000003", "000000001000001", "00000000-000001"})
        RawAppend("LDEV.DBF", {{"CODE", "1"}, {"IDTHIS", id}});
    Catalogue& c = OpenCatalogue(false);
    EXPECT_TRUE(c.Table1.IsEmpty());
    EXPECT_EQ(Column(c.Table2, "IDTHIS"), (Lines{"0", "5", "9999"}));
    // The current subgroup is 0 (the first in the range): its items.
    EXPECT_EQ(Column(c.Table3, "IDTHIS"), (Lines{"000000000000003"}));
}

// Group 3 has no subgroups, so the item range falls back to subgroup 0 instead of showing
// everything or nothing. The item under 30001 stays hidden although its identifier lies in group
// 3.
TEST_F(LinkingTest, NoCurrentSubgroupLimitsItemsToSubgroupZero) {
    RawAppend("LTOP.DBF", {{"CODE", "3"}});
    RawAppend("LDEV.DBF", {{"CODE", "4"}, {"IDTHIS", "000000000000004"}});
    RawAppend("LDEV.DBF", {{"CODE", "1"}, {"IDTHIS", "000030001000001"}});
    Catalogue& c = OpenCatalogue(false);
    EXPECT_TRUE(c.Table2.IsEmpty());
    EXPECT_EQ(Column(c.Table3, "IDTHIS"), (Lines{"000000000000004"}));
}

TEST_F(LinkingTest, GroupTwelveShowsIdentifiers120000To129999) {
    RawAppend("LTOP.DBF", {{"CODE", "12"}});
    // CODE is 0 in every row, so only IDTHIS can decide what is shown. 119999 and 130000 are the
    // nearest identifiers outside 12 * 10000 to 12 * 10000 + 9999.
    for (const char* id : {"119999", "120000", "125000", "129999", "130000"})
        RawAppend("LSTOP.DBF", {{"CODE", "0"}, {"IDTHIS", id}});
    Catalogue& c = OpenCatalogue(false);
    EXPECT_EQ(Column(c.Table2, "IDTHIS"), (Lines{"120000", "125000", "129999"}));
}

// Each seeded record goes under the group or subgroup that is current, so the order of the calls
// builds the tree. Group 2 gets subgroup 7 before 4 and item 3 before 2, which tells identifier
// order from order of entry.
TEST_F(LinkingTest, MovingToAnotherGroupFollowsWithFirstSubgroupItemAndLabels) {
    OpenCatalogue();
    Catalogue& c = *catalogue;
    SeedGroup(1, "Первая"_w.data());
    SeedSubgroup(1, "Один-один");
    SeedItem(1, "Item 1.1.1");
    SeedGroup(2, "Вторая"_w.data());
    SeedSubgroup(7, "Two-seven");
    SeedItem(3, "Item 2.7.3");
    SeedItem(2, "Item 2.7.2");
    SeedSubgroup(4, "Two-four");
    SeedItem(9, "Item 2.4.9");

    // Only the groups table is moved by hand; the subgroup, the item and both labels have to
    // follow by themselves. 10001 is 1 * 10000 + 1.
    c.Table1.First();
    EXPECT_EQ(c.Table2.GetInteger("IDTHIS"), 10001);
    EXPECT_EQ(label1_caption, "1. Item 1.1.1");
    EXPECT_EQ(edit_sgrp_text, "Один-один");

    c.Table1.Next();  // group 2: subgroups 20004 and 20007 in identifier order
    EXPECT_EQ(Column(c.Table2, "IDTHIS"), (Lines{"20004", "20007"}));
    EXPECT_EQ(c.Table2.GetInteger("IDTHIS"), 20004);
    EXPECT_EQ(edit_sgrp_text, "Two-four");
    EXPECT_EQ(Column(c.Table3, "CODE"), (Lines{"9"}));
    EXPECT_EQ(label1_caption, "9. Item 2.4.9");

    c.Table2.Next();  // subgroup 20007: items 2 and 3
    EXPECT_EQ(Column(c.Table3, "IDTHIS"), (Lines{"000020007000002", "000020007000003"}));
    EXPECT_EQ(label1_caption, "2. Item 2.7.2");
    EXPECT_EQ(edit_sgrp_text, "Two-seven");
}

// A label is blank as soon as its own table is in edit state, so it never shows a half-typed name.
// The item and the subgroup are edited at the same time, and one PostPendingEdits call stores
// both.
TEST_F(LinkingTest, LabelsStayEmptyWhileTheirRecordIsEdited) {
    OpenCatalogue();
    SeedGroup(1);
    SeedSubgroup(1, "Sub");
    SeedItem(5, "Five");
    Catalogue& c = *catalogue;
    c.Table3.Edit();
    c.Table3.SetText("NAME", "Typed");
    EXPECT_EQ(label1_caption, "");
    c.Table2.Edit();
    c.Table2.SetText("NAME", "Sub typed");
    EXPECT_EQ(edit_sgrp_text, "");
    c.PostPendingEdits();
    EXPECT_EQ(c.Table3.GetText("NAME"), "Typed");
    EXPECT_EQ(c.Table2.GetText("NAME"), "Sub typed");
}

TEST_F(LinkingTest, AHalfTypedGroupNameIsStoredBeforeTheRangeIsSet) {
    OpenCatalogue();
    SeedGroup(1, "Old");
    SeedSubgroup(1);
    Catalogue& c = *catalogue;
    c.Table1.Edit();
    c.Table1.SetText("NAME", "New");
    // Linking posts the pending group edit itself, which is why the table is back in browse state
    // without a Post here.
    c.LinkSubgroups(false);
    EXPECT_EQ(c.Table1.State(), dbase::TableState::kBrowse);
    // Reopening reads the name back from the stored table, so a value kept only in the edit buffer
    // would not pass.
    c.CloseTables();
    c.OpenTables();
    EXPECT_EQ(c.Table1.GetText("NAME"), "New");
}

// The groups table is posted first, and its failure leaves the other two untouched. The subgroup
// edit is valid and would have gone through, so its remaining in edit state shows that the posting
// stopped.
TEST_F(LinkingTest, PostPendingEditsStopsAtTheFirstFailedPost) {
    OpenCatalogue();
    SeedGroup(1);
    SeedSubgroup(1);
    Catalogue& c = *catalogue;
    c.Table2.Edit();
    c.Table2.SetText("NAME", "Changed");
    c.Table3.Append();  // an item row with its code left empty
    c.Table1.Edit();
    // The code has to be writable before it can be cleared; the empty code is what makes the post
    // of the group fail.
    c.Table1.SetFieldReadOnly("CODE", false);
    c.Table1.Clear("CODE");
    EXPECT_THROW(c.PostPendingEdits(), dbase::EngineError);
    EXPECT_EQ(c.Table1.State(), dbase::TableState::kEdit);
    EXPECT_EQ(c.Table2.State(), dbase::TableState::kEdit);  // not reached
    EXPECT_EQ(c.Table3.State(), dbase::TableState::kInsert);
}

TEST_F(LinkingTest, ReturnToPositionFindsTheRememberedRecordsAfterReopening) {
    OpenCatalogue();
    Catalogue& c = *catalogue;
    SeedGroup(1);
    SeedSubgroup(1);
    SeedItem(1);
    SeedGroup(2);
    SeedSubgroup(1);
    SeedSubgroup(2);
    SeedItem(1);
    SeedItem(2);
    c.Table3.First();
    c.Table3.Next();
    const CataloguePosition position = c.RememberPosition();
    // The item identifier is the subgroup padded to nine digits, 000020002, followed by the item
    // code padded to six, 000002.
    EXPECT_EQ(position, (CataloguePosition{2, 20002, "000020002000002"}));
    c.CloseTables();
    c.OpenTables();
    c.ReturnToPosition(position);
    EXPECT_EQ(c.RememberPosition(), position);
    EXPECT_EQ(label1_caption, "2. I");

    // Records that are gone: each search that fails leaves its table where it was.
    c.CloseTables();
    c.OpenTables();
    // Group 2 is found, but 20009 is not, so the subgroups table stays on the group's first
    // record, 20001. That subgroup was seeded without items, hence the empty item identifier.
    c.ReturnToPosition(CataloguePosition{2, 20009, "x"});
    EXPECT_EQ(c.RememberPosition(), (CataloguePosition{2, 20001, ""}));
}

// Remembering a position must work with the tables closed, giving zeros and an empty text instead
// of an error, since callers may ask at any time.
TEST_F(LinkingTest, ClosedTablesAreRememberedAsNothing) {
    OpenCatalogue();
    catalogue->CloseTables();
    EXPECT_EQ(catalogue->RememberPosition(), (CataloguePosition{0, 0, ""}));
}

}  // namespace
}  // namespace kalv::test

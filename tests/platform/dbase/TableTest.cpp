/*
 * Puts the read-write table through its whole life: opening, moving, ranges, key search, editing,
 * events, notifications, memos, reindexing and packing. Each test starts with an open, empty items
 * table ordered by CODE in its own temporary directory, usually fills it with AppendCodes and
 * compares the codes it then reads. Position, range, state and pending values belong to that one
 * table, so the steps in a test build on each other. Tag, read-only and exclusive settings are
 * changed between Close and Open. Reopening also separates what reached the file from what was
 * only in memory.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/dbase/DataSource.h"
#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;
using V = std::vector<int>;

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateTable(dir_.dir() + "T.DBF", ItemsDefinition());
        table_ = MakeTable(dir_, "T.DBF", "CODE");
        table_->Open();
    }
    // A fresh Open drops the range and the position and puts the table on the first record of the
    // tag. The tag can be set only while the table is closed, and without an argument it goes back
    // to CODE whatever was used before.
    void Reopen(const std::string& tag = "CODE") {
        table_->Close();
        table_->SetIndexName(tag);
        table_->Open();
    }
    TempDir dir_;
    std::unique_ptr<Table> table_;
};

TEST_F(TableTest, OpenPutsTheTableOnItsFirstRecordInTagOrderAndClosingDropsTheRange) {
    AppendCodes(*table_, {5, 3, 9, 1});
    Reopen();
    EXPECT_EQ(table_->State(), TableState::kBrowse);
    EXPECT_EQ(table_->GetInteger("CODE"), 1);
    EXPECT_EQ(AllCodes(*table_), (V{1, 3, 5, 9}));
    table_->SetRange(3, 5);
    EXPECT_EQ(AllCodes(*table_), (V{3, 5}));
    Reopen();
    EXPECT_EQ(AllCodes(*table_), (V{1, 3, 5, 9}));
    Reopen("");
    EXPECT_EQ(AllCodes(*table_), (V{5, 3, 9, 1}));  // record order
    table_->Close();
    EXPECT_FALSE(table_->IsOpen());
    EXPECT_EQ(table_->State(), TableState::kInactive);
}

TEST_F(TableTest, EofAndBofFollowTheNavigationRules) {
    struct Case {
        V codes;
        std::function<void(Table&)> moves;
        bool eof;
        int current;  // -1: none
    };
    // Last sets Eof at once, although the last record stays current. Reaching that record with
    // Next does not: from 1, two Nexts stand on 3 with Eof false, and a third sets it without
    // moving. That lets a loop that runs until Eof handle the last record too. Prior on the first
    // record of a range stays there.
    const Case cases[] = {
        {{}, [](Table& t) { t.First(); }, true, -1},
        {{1, 2, 3}, [](Table& t) { t.First(); }, false, 1},
        {{1, 2, 3}, [](Table& t) { t.Last(); }, true, 3},
        {{1, 2, 3},
         [](Table& t) {
             t.Last();
             t.Prior();
         },
         false,
         2},
        {{1, 2, 3},
         [](Table& t) {
             t.Last();
             t.Next();
         },
         true,
         3},
        {{1, 2, 3},
         [](Table& t) {
             t.First();
             t.Next();
             t.Next();
         },
         false,
         3},
        {{1, 2, 3},
         [](Table& t) {
             t.First();
             t.Next();
             t.Next();
             t.Next();
         },
         true,
         3},
        {{1, 2, 3}, [](Table& t) { t.SetRange(7, 8); }, true, -1},
        {{1, 2, 3},
         [](Table& t) {
             t.SetRange(2, 8);
             t.Last();
             t.Next();
         },
         true,
         3},
        {{1, 2, 3},
         [](Table& t) {
             t.SetRange(2, 8);
             t.First();
             t.Prior();
         },
         false,
         2},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        TempDir dir;
        CreateTable(dir.dir() + "C.DBF", ItemsDefinition());
        auto t = MakeTable(dir, "C.DBF", "CODE");
        t->Open();
        AppendCodes(*t, cases[i].codes);
        t->Close();
        t->Open();
        cases[i].moves(*t);
        EXPECT_EQ(t->Eof(), cases[i].eof);
        if (cases[i].current < 0) {
            EXPECT_TRUE(t->IsEmpty());
            EXPECT_EQ(t->GetInteger("CODE"), 0);
            EXPECT_EQ(t->GetText("NAME"), "");
        } else {
            EXPECT_EQ(t->GetInteger("CODE"), cases[i].current);
        }
    }
}

TEST_F(TableTest, RangeMovesToItsFirstRecordOnlyWhenItDiffers) {
    AppendCodes(*table_, {10, 11, 12, 20, 21});
    // The range 10..19 holds 10, 11 and 12. Setting the same limits again keeps the place, so a
    // caller may repeat the call freely; new limits go to the first row even when the current
    // record would still fit.
    table_->SetRange(10, 19);
    table_->Next();
    EXPECT_EQ(table_->GetInteger("CODE"), 11);
    table_->SetRange(10, 19);  // the same range: nothing moves
    EXPECT_EQ(table_->GetInteger("CODE"), 11);
    table_->SetRange(10, 20);  // another range: its first record
    EXPECT_EQ(table_->GetInteger("CODE"), 10);
    EXPECT_EQ(CodesFromHere(*table_), (V{10, 11, 12, 20}));
    EXPECT_EQ(table_->RowCount(), 4u);
}

TEST_F(TableTest, TextRangesAndKeysComparePaddedBytes) {
    Reopen("IDTHIS");
    for (const char* id :
         {"000120003000007", "000120003000001", "000120004000001", "000120002999999"}) {
        table_->Append();
        table_->SetText("IDTHIS", id);
        table_->SetInteger("CODE", std::stoi(std::string(id).substr(9)));
        table_->Post();
    }
    // The ids are all fifteen digits long, so comparing bytes gives the same order as comparing
    // numbers: only the ids ending in 3000001 and 3000007 lie between the limits.
    table_->SetRange("000120003000000", "000120003999999");
    EXPECT_EQ(CodesFromHere(*table_), (V{1, 7}));
    EXPECT_TRUE(table_->FindKey("000120003000007"));
    EXPECT_EQ(table_->GetInteger("CODE"), 7);
    EXPECT_FALSE(table_->FindKey("000120004000001"));  // outside the range
    EXPECT_EQ(table_->GetInteger("CODE"), 7);
    EXPECT_FALSE(table_->FindKey("00012000300000"));  // a prefix is not the key
}

TEST_F(TableTest, FindKeyMakesTheRecordCurrentOrLeavesTheCurrentOne) {
    AppendCodes(*table_, {4, 8, 15, 16, 23, 42});
    table_->FindKey(15);
    struct Case {
        std::int64_t key;
        bool found;
        int current_after;
    };
    // The cases run in turn on one table, and a miss keeps the record of the last hit: after
    // finding 23, looking for 5 leaves 23, and after finding 4, looking for 43 leaves 4. A miss
    // does not set Eof either.
    const Case cases[] = {{23, true, 23}, {5, false, 23}, {4, true, 4},
                          {43, false, 4}, {42, true, 42}, {-1, false, 42}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table_->FindKey(c.key), c.found);
        EXPECT_EQ(table_->GetInteger("CODE"), c.current_after);
        EXPECT_FALSE(table_->Eof());
    }
    EXPECT_EQ(table_->FindKey(std::string_view("16")), true);  // text key on a numeric tag
    EXPECT_EQ(table_->GetInteger("CODE"), 16);
}

TEST_F(TableTest, TiesAreOrderedByRecordNumber) {
    for (const char* name : {"c", "a", "b"}) {
        table_->Append();
        table_->SetInteger("CODE", 7);
        table_->SetText("NAME", name);
        table_->Post();
    }
    // Three records share key 7, so the tag falls back on the record number and gives c, a, b, the
    // order of appending and not of the names. FindKey takes the first of them.
    Reopen();
    std::string names;
    for (table_->First(); !table_->Eof(); table_->Next()) names += table_->GetText("NAME");
    EXPECT_EQ(names, "cab");
    EXPECT_TRUE(table_->FindKey(7));
    EXPECT_EQ(table_->GetText("NAME"), "c");
}

TEST_F(TableTest, AppendPostAndDeleteFireTheirEventsInOrder) {
    std::vector<std::string> log;
    DataSource source(*table_);
    source.OnDataChange = [&] {
        log.push_back("change:" + std::to_string(static_cast<int>(table_->State())));
    };
    table_->BeforeInsert = [&](Table& t) {
        log.push_back("BeforeInsert:" + std::to_string(static_cast<int>(t.State())));
    };
    // The record is already being inserted when this runs, so the handler can fill in default
    // values; BeforeInsert still sees the state from before.
    table_->OnNewRecord = [&](Table& t) {
        log.push_back("OnNewRecord:" + std::to_string(static_cast<int>(t.State())));
        t.SetText("NAME", "new");
    };
    table_->BeforePost = [&](Table&) { log.push_back("BeforePost"); };
    table_->BeforeDelete = [&](Table& t) {
        log.push_back("BeforeDelete:" + std::to_string(t.GetInteger("CODE")));
    };
    table_->AfterDelete = [&](Table& t) {
        log.push_back("AfterDelete:" + std::to_string(t.GetInteger("CODE")));
    };
    table_->Append();
    EXPECT_EQ(table_->GetText("NAME"), "new");
    log.push_back("--");
    table_->SetInteger("CODE", 1);
    table_->Post();
    log.push_back("--");
    AppendCodes(*table_, {2});
    table_->First();
    log.clear();
    table_->Delete();
    // BeforeDelete still reads the doomed record 1. The notification comes next, with the table
    // back in browse state, and AfterDelete already reads record 2. A handler that needs the
    // deleted key must keep it from BeforeDelete.
    const std::vector<std::string> expected = {"BeforeDelete:1", "change:1", "AfterDelete:2"};
    EXPECT_EQ(log, expected);
}

TEST_F(TableTest, AppendEventOrderBeforeInsertThenNewRecordInInsertState) {
    std::vector<std::string> log;
    table_->BeforeInsert = [&](Table& t) {
        log.push_back("BI" + std::to_string(static_cast<int>(t.State())));
    };
    table_->OnNewRecord = [&](Table& t) {
        log.push_back("NR" + std::to_string(static_cast<int>(t.State())));
    };
    table_->BeforePost = [&](Table& t) {
        log.push_back("BP" + std::to_string(static_cast<int>(t.State())));
    };
    table_->Append();
    table_->SetInteger("CODE", 1);
    table_->Post();
    // The digits are the numeric values of TableState: 1 before the insert starts, 3 from the new
    // record until the post. BeforePost therefore runs while the record is still in insert state.
    EXPECT_EQ(log, (std::vector<std::string>{"BI1", "NR3", "BP3"}));
    EXPECT_EQ(table_->State(), TableState::kBrowse);
}

TEST_F(TableTest, ARefusingHandlerLeavesNothingBehind) {
    AppendCodes(*table_, {1, 2});
    table_->FindKey(2);
    struct Case {
        const char* what;
        std::function<void(Table&)> arm;
        std::function<void(Table&)> act;
    };
    const auto refuse = [](Table&) { throw std::runtime_error("no"); };
    const Case cases[] = {
        {"BeforeInsert", [&](Table& t) { t.BeforeInsert = refuse; }, [](Table& t) { t.Append(); }},
        {"OnNewRecord", [&](Table& t) { t.OnNewRecord = refuse; }, [](Table& t) { t.Append(); }},
        {"BeforePost", [&](Table& t) { t.BeforePost = refuse; },
         [](Table& t) {
             t.Append();
             t.SetInteger("CODE", 3);
             t.Post();
         }},
        {"BeforeDelete", [&](Table& t) { t.BeforeDelete = refuse; }, [](Table& t) { t.Delete(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arm(*table_);
        EXPECT_THROW(c.act(*table_), std::runtime_error);
        // A refused post can leave the new record pending, and Cancel drops it. It is called after
        // the other refusals as well, where it must do no harm.
        table_->Cancel();
        // Handlers are cleared before the next case: a BeforeInsert that still refuses would stop
        // the later appends before their own handler is reached.
        table_->BeforeInsert = table_->OnNewRecord = table_->BeforePost = table_->BeforeDelete =
            nullptr;
        EXPECT_EQ(table_->State(), TableState::kBrowse);
        EXPECT_EQ(AllCodes(*table_), (V{1, 2}));
        table_->FindKey(2);
    }
    // Read from the file again, because a half-made record might have been written although the
    // open table does not show it.
    Reopen();
    EXPECT_EQ(AllCodes(*table_), (V{1, 2}));
}

TEST_F(TableTest, AFailedPostLeavesTheRecordInEditState) {
    table_->SetFieldRequired("CODE", true);
    table_->Append();
    table_->SetText("NAME", "x");
    // A failed post keeps both the state and the typed values, so filling in CODE and posting
    // again is enough.
    EXPECT_EQ(CodeOf([&] { table_->Post(); }), ErrorCode::kRequiredField);
    EXPECT_EQ(table_->State(), TableState::kInsert);
    EXPECT_EQ(table_->GetText("NAME"), "x");
    table_->SetInteger("CODE", 5);
    table_->Post();
    table_->Edit();
    table_->Clear("CODE");
    EXPECT_EQ(CodeOf([&] { table_->Post(); }), ErrorCode::kRequiredField);
    EXPECT_EQ(table_->State(), TableState::kEdit);
    table_->Cancel();
    EXPECT_EQ(table_->GetInteger("CODE"), 5);
}

TEST_F(TableTest, MovingPostsAPendingEditAndAFailedPostStopsTheMove) {
    AppendCodes(*table_, {1, 2, 3});
    table_->First();
    table_->Edit();
    table_->SetText("NAME", "edited");
    table_->Next();
    EXPECT_EQ(table_->State(), TableState::kBrowse);
    table_->First();
    EXPECT_EQ(table_->GetText("NAME"), "edited");
    table_->SetFieldRequired("NAME", true);
    table_->Edit();
    table_->SetText("NAME", "");
    // The empty name is accepted by SetText and refused by the post inside Next. The table stays
    // on record 1 in edit state, so the change is not lost by the move.
    EXPECT_EQ(CodeOf([&] { table_->Next(); }), ErrorCode::kRequiredField);
    EXPECT_EQ(table_->State(), TableState::kEdit);
    EXPECT_EQ(table_->GetInteger("CODE"), 1);
}

TEST_F(TableTest, PostThatChangesTheKeyMovesTheRecordAndKeepsItCurrent) {
    AppendCodes(*table_, {1, 2, 3});
    table_->FindKey(1);
    table_->Edit();
    table_->SetInteger("CODE", 10);
    table_->Post();
    EXPECT_EQ(table_->GetInteger("CODE"), 10);
    EXPECT_EQ(AllCodes(*table_), (V{2, 3, 10}));
    // The range 1..5 holds 2 and 3. Changing 3 to 30 takes the record out of it; no row follows,
    // so the one left, 2, becomes current.
    table_->SetRange(1, 5);
    table_->FindKey(3);
    table_->Edit();
    table_->SetInteger("CODE", 30);  // leaves the range
    table_->Post();
    EXPECT_EQ(table_->RowCount(), 1u);
    EXPECT_EQ(table_->GetInteger("CODE"), 2);
}

TEST_F(TableTest, DeleteMakesTheNextRecordCurrentAndEmptiesARange) {
    AppendCodes(*table_, {1, 2, 3, 4});
    table_->FindKey(2);
    table_->Delete();
    EXPECT_EQ(table_->GetInteger("CODE"), 3);
    // Deleting the last record has no next one to go to, so the table steps back from 4 to 3.
    table_->Last();
    table_->Delete();
    EXPECT_EQ(table_->GetInteger("CODE"), 3);
    // The records 1 and 3 are left, and setting the range starts at 1. The loop needs no Next,
    // because Delete moves on by itself, and Eof ends it when the range is empty.
    table_->SetRange(1, 3);
    while (!table_->Eof()) table_->Delete();
    EXPECT_TRUE(table_->IsEmpty());
    Reopen();
    EXPECT_EQ(AllCodes(*table_), V{});
}

TEST_F(TableTest, AfterDeleteMayCloseAndReopenItsOwnTable) {
    AppendCodes(*table_, {1, 2, 3});
    // Close and Open inside the handler replace the state of the table while Delete is still
    // running, so after this call Delete must not depend on a position or buffer it held before.
    table_->AfterDelete = [](Table& t) {
        t.Close();
        t.Open();
    };
    table_->FindKey(2);
    table_->Delete();
    EXPECT_EQ(AllCodes(*table_), (V{1, 3}));
}

TEST_F(TableTest, ReadOnlyTablesAndFieldsRefuseChanges) {
    AppendCodes(*table_, {1});
    // Field names are matched without regard to case: the flag set as code is seen as CODE and
    // Code.
    table_->SetFieldReadOnly("code", true);
    table_->Edit();
    EXPECT_EQ(CodeOf([&] { table_->SetInteger("CODE", 2); }), ErrorCode::kFieldReadOnly);
    table_->SetFieldReadOnly("CODE", false);
    table_->SetInteger("CODE", 2);
    // The flag stops new assignments; a value assigned before it was set is still posted.
    table_->SetFieldReadOnly("CODE", true);
    table_->Post();
    EXPECT_EQ(table_->GetInteger("CODE"), 2);
    EXPECT_TRUE(table_->FieldReadOnly("Code"));

    EXPECT_EQ(CodeOf([&] { table_->SetReadOnly(true); }), ErrorCode::kMustBeClosed);
    EXPECT_EQ(CodeOf([&] { table_->SetIndexName("NAME"); }), ErrorCode::kMustBeClosed);
    table_->Close();
    table_->SetReadOnly(true);
    table_->Open();
    EXPECT_TRUE(table_->ReadOnly());
    EXPECT_EQ(CodeOf([&] { table_->Append(); }), ErrorCode::kReadOnly);
    EXPECT_EQ(CodeOf([&] { table_->Edit(); }), ErrorCode::kReadOnly);
    EXPECT_EQ(CodeOf([&] { table_->Delete(); }), ErrorCode::kReadOnly);
    EXPECT_EQ(CodeOf([&] { table_->SetText("NAME", "x"); }), ErrorCode::kNotEditing);
}

TEST_F(TableTest, EditOfAnEmptyRangeAppendsAndEditInInsertStateChangesNothing) {
    // With no record to edit, Edit starts an insert. A second Edit during the insert changes
    // neither state nor values, so the code 4 survives.
    table_->Edit();
    EXPECT_EQ(table_->State(), TableState::kInsert);
    table_->SetInteger("CODE", 4);
    table_->Edit();
    EXPECT_EQ(table_->State(), TableState::kInsert);
    EXPECT_EQ(table_->GetInteger("CODE"), 4);
    table_->Post();
    EXPECT_EQ(AllCodes(*table_), (V{4}));
}

TEST_F(TableTest, OpeningUnknownTagsAndMissingFilesFailsWithNamedErrors) {
    table_->Close();
    table_->SetIndexName("NOPE");
    EXPECT_EQ(CodeOf([&] { table_->Open(); }), ErrorCode::kTagNotFound);
    EXPECT_FALSE(table_->IsOpen());
    auto missing = MakeTable(dir_, "MISSING.DBF");
    try {
        missing->Open();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::kFileNotFound);
        EXPECT_NE(std::string(e.what()).find("MISSING.DBF"), std::string::npos);
    }
}

TEST_F(TableTest, DataSourceReportsChangesAndGivesPositionAccess) {
    struct Observer : DataSourceObserver {
        int data = 0;
        int visible = 0;
        void DataChanged() override { ++data; }
        void VisibleSetChanged() override { ++visible; }
    } observer;
    DataSource source(*table_);
    source.AddObserver(&observer);
    AppendCodes(*table_, {30, 10, 20});
    EXPECT_EQ(observer.visible, 3);  // each posted insert
    EXPECT_EQ(source.RowCount(), 3u);
    EXPECT_EQ(source.GetTextAt(0, "CODE"), "10");
    EXPECT_EQ(source.GetTextAt(2, "NAME"), "n30");
    EXPECT_EQ(source.CurrentRow(), std::optional<std::size_t>(1));  // the last one posted (20)
    observer = {};
    source.MoveToRow(2);
    EXPECT_EQ(table_->GetInteger("CODE"), 30);
    EXPECT_EQ(observer.data, 1);
    table_->SetRange(15, 40);
    EXPECT_EQ(observer.visible, 1);
    EXPECT_EQ(source.RowCount(), 2u);
    // The range 15..40 keeps 20 and 30, and the new range starts at 20, so row 0 is current; rows
    // count within the range.
    EXPECT_EQ(source.CurrentRow(), std::optional<std::size_t>(0));
    table_->Append();
    EXPECT_EQ(source.CurrentRow(), std::nullopt);
    table_->Cancel();
    source.RemoveObserver(&observer);
    table_->Close();
    EXPECT_EQ(source.RowCount(), 0u);
}

TEST_F(TableTest, DisabledControlsHearOfAWalkOnceAtTheEnd) {
    struct Observer : DataSourceObserver {
        std::vector<std::string> log;
        void DataChanged() override { log.push_back("data"); }
        void VisibleSetChanged() override { log.push_back("visible"); }
    } observer;
    DataSource source(*table_);
    source.AddObserver(&observer);
    AppendCodes(*table_, {10, 20, 30});
    std::vector<std::string> seen;  // the current code each OnDataChange sees
    source.OnDataChange = [&] { seen.push_back(table_->GetText("CODE")); };
    observer.log.clear();

    table_->DisableControls();
    table_->DisableControls();  // counted
    for (table_->First(); !table_->Eof(); table_->Next()) {
    }
    table_->EnableControls();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(observer.log.empty());
    table_->EnableControls();  // the last one: the change it missed, once
    // However many moves were missed, there is one call, and it sees the table where the walk
    // ended, on 30.
    EXPECT_EQ(seen, std::vector<std::string>{"30"});
    EXPECT_EQ(observer.log, std::vector<std::string>{"data"});

    observer.log.clear();
    seen.clear();
    table_->DisableControls();
    table_->SetRange(15, 40);
    table_->First();
    table_->EnableControls();  // a new range: the visible set first, then the data
    EXPECT_EQ(observer.log, (std::vector<std::string>{"visible", "data"}));
    EXPECT_EQ(seen, std::vector<std::string>{"20"});

    observer.log.clear();
    table_->DisableControls();
    table_->EnableControls();  // nothing missed: nothing told
    // If this extra call took the count below zero, a later DisableControls would only bring it
    // back to zero and silence nothing.
    table_->EnableControls();  // not disabled: nothing
    EXPECT_TRUE(observer.log.empty());
    table_->Next();  // heard again at once
    EXPECT_EQ(observer.log, std::vector<std::string>{"data"});
    source.RemoveObserver(&observer);
}

TEST_F(TableTest, MemoTextsOfEverySizeSurviveReopening) {
    // Several sizes lie around 512 bytes, the dBASE memo block, where the text and its end mark
    // just fit or run over into another block.
    const std::size_t sizes[] = {0, 1, 509, 510, 511, 512, 513, 1024, 100000};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        std::string text;
        for (std::size_t k = 0; k < sizes[i]; ++k)
            text += static_cast<char>("абвгд xyz\r\n"_w[k % 12]);
        table_->Append();
        table_->SetInteger("CODE", static_cast<int>(i));
        table_->SetText("INFO", text);
        EXPECT_EQ(table_->GetText("INFO"), text);
        table_->Post();
    }
    Reopen();
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(sizes[i]);
        ASSERT_TRUE(table_->FindKey(static_cast<std::int64_t>(i)));
        EXPECT_EQ(table_->GetText("INFO").size(), sizes[i]);
        EXPECT_EQ(table_->IsFieldEmpty("INFO"), sizes[i] == 0);
    }
    table_->FindKey(2);
    table_->Edit();
    table_->SetText("INFO", "короче"_w);
    table_->Post();
    Reopen();
    table_->FindKey(2);
    EXPECT_EQ(table_->GetText("INFO"), "короче"_w);
    table_->Edit();
    EXPECT_EQ(CodeOf([&] {
                  // 0x1A ends a memo text in the file, so a text containing it would come back
                  // cut. The literal is in two parts because the hex escape would otherwise take
                  // the b as a further digit.
                  table_->SetText("INFO",
                                  "a\x1A"
                                  "b");
              }),
              ErrorCode::kBadValue);
}

// Regenerating keeps an order that matches the file and rebuilds one that does not: a key or a
// deleted flag changed in the file behind the tag (by another program) moves its record.
TEST_F(TableTest, RegenerateIndexesOrdersTheRecordsAsTheFileHoldsThemNow) {
    Reopen();
    table_->Close();
    table_->SetExclusive(true);
    table_->Open();
    for (int c : {5, 3, 9, 7}) {
        table_->Append();
        table_->SetInteger("CODE", c);
        table_->Post();
    }
    table_->FindKey(9);
    table_->Delete();
    EXPECT_EQ(table_->RegenerateIndexes(), 0);
    EXPECT_EQ(AllCodes(*table_), (V{3, 5, 7}));

    const std::string path = dir_.dir() + "T.DBF";
    const std::string head = kalv::test::ReadFile(path).substr(0, 12);
    // The dBASE header stores its own length in bytes 8 and 9 and the record length in bytes 10
    // and 11, low byte first. The casts keep a byte above 127 from becoming negative.
    const auto header = static_cast<std::size_t>(static_cast<unsigned char>(head[8]) |
                                                 static_cast<unsigned char>(head[9]) << 8);
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(head[10]) |
                                                 static_cast<unsigned char>(head[11]) << 8);
    const auto overwrite = [&](std::size_t at, std::string_view bytes) {
        // Opened for reading and writing, since writing alone would empty the file. The stream
        // closes at the end of the call, so the bytes are out before the index is regenerated.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // A record starts with its deleted flag, so the first field begins one byte later; CODE is the
    // first field, six places wide and right-aligned.
    overwrite(header + 1, "     1");  // the first record's code 5 becomes 1
    EXPECT_EQ(table_->RegenerateIndexes(), 0);
    EXPECT_EQ(AllCodes(*table_), (V{1, 3, 7}));
    // Code 9 was appended third, so its flag stands two record lengths after the header; a blank
    // there means live.
    overwrite(header + 2 * length, " ");  // code 9 no longer deleted
    EXPECT_EQ(table_->RegenerateIndexes(), 0);
    EXPECT_EQ(AllCodes(*table_), (V{1, 3, 7, 9}));
}

TEST_F(TableTest, DeleteThenPackRemovesRecordsForGoodAndKeepsOtherMemos) {
    for (int c = 1; c <= 6; ++c) {
        table_->Append();
        table_->SetInteger("CODE", c);
        table_->SetText("INFO",
                        std::string(700 * static_cast<std::size_t>(c), static_cast<char>('a' + c)));
        table_->Post();
    }
    table_->FindKey(2);
    table_->Edit();
    table_->SetText("INFO", "rewritten");  // leaves a dead memo behind
    table_->Post();
    for (int c : {1, 4}) {
        table_->FindKey(c);
        table_->Delete();
    }
    const auto memo_before = std::filesystem::file_size(dir_ / "T.DBT");
    EXPECT_EQ(table_->Pack(), static_cast<std::uint16_t>(ErrorCode::kNeedExclusive));
    table_->Close();
    table_->SetExclusive(true);
    table_->Open();
    EXPECT_EQ(table_->Pack(), 0);
    EXPECT_EQ(table_->RegenerateIndexes(), 0);
    EXPECT_EQ(AllCodes(*table_), (V{2, 3, 5, 6}));
    table_->Close();
    table_->SetExclusive(false);
    table_->SetIndexName("");
    table_->Open();
    EXPECT_EQ(table_->RowCount(), 4u);
    const std::string bytes = kalv::test::ReadFile(dir_ / "T.DBF");
    EXPECT_EQ(bytes[4], 4);  // the header counts only the live records
    // The search starts at byte 289, past a header of 32 bytes, eight field entries of 32 and one
    // end mark. An asterisk marks a deleted record.
    EXPECT_EQ(bytes.find('*', 32 * 8 + 33), std::string::npos);
    EXPECT_LT(std::filesystem::file_size(dir_ / "T.DBT"), memo_before);
    for (table_->First(); !table_->Eof(); table_->Next()) {
        const int c = table_->GetInteger("CODE");
        const std::string expected =
            c == 2 ? "rewritten"
                   : std::string(700 * static_cast<std::size_t>(c), static_cast<char>('a' + c));
        EXPECT_EQ(table_->GetText("INFO"), expected) << c;
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "T.DBF.kalv-new"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "T.DBF.kalv-pack"));
}

TEST_F(TableTest, AnInterruptedPackIsFinishedOrDroppedOnOpen) {
    AppendCodes(*table_, {1, 2});
    table_->Close();
    // New files without a journal: an unfinished pack, dropped.
    kalv::test::WriteFile(dir_ / "T.DBF.kalv-new", "garbage");
    table_->Open();
    EXPECT_EQ(AllCodes(*table_), (V{1, 2}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "T.DBF.kalv-new"));
    // With the journal: finished, the new table replaces the old one.
    std::filesystem::copy_file(dir_ / "T.DBF", dir_ / "T.DBF.kalv-new");
    // The copies are taken before the delete, so they hold both records while the old table keeps
    // just 2. Reading 1 and 2 after the Open proves that the new files took the place of the old
    // ones.
    std::filesystem::copy_file(dir_ / "T.DBT", dir_ / "T.DBT.kalv-new");
    table_->FindKey(1);
    table_->Delete();
    table_->Close();
    // The journal alone decides: with it, the new files count as complete and are moved in;
    // without it they are dropped, as above.
    kalv::test::WriteFile(dir_ / "T.DBF.kalv-pack", "pack\n");
    table_->Open();
    EXPECT_EQ(AllCodes(*table_), (V{1, 2}));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "T.DBF.kalv-pack"));
}

TEST_F(TableTest, PackReportsAWriteFailureAndLeavesTheTableWhole) {
    AppendCodes(*table_, {1, 2, 3});
    table_->FindKey(2);
    table_->Delete();
    table_->Close();
    table_->SetExclusive(true);
    table_->Open();
    std::filesystem::create_directory(dir_ /
                                      "T.DBF.kalv-new");  // a directory where the new file goes
    EXPECT_EQ(table_->Pack(), static_cast<std::uint16_t>(ErrorCode::kWriteFailed));
    EXPECT_FALSE(ErrorText(table_->Pack()).empty());
    std::filesystem::remove(dir_ / "T.DBF.kalv-new");
    // The live records are still readable after the failure, and once the obstacle is gone the
    // same open table packs without being reopened.
    EXPECT_EQ(AllCodes(*table_), (V{1, 3}));
    EXPECT_EQ(table_->Pack(), 0);
    EXPECT_EQ(AllCodes(*table_), (V{1, 3}));
}

TEST_F(TableTest, AnAppendBelowInsideOrAboveTheRangeKeepsTheRangeRight) {
    // Ranges 10..19 and an empty one (low above high); appends on both ends, inside and on the
    // range's own limits, each checked against the range set afresh.
    AppendCodes(*table_, {5, 12, 25, 15});
    struct Range {
        int low;
        int high;
    };
    for (const Range r : {Range{10, 19}, Range{16, 14}, Range{12, 12}}) {
        SCOPED_TRACE(std::to_string(r.low) + ".." + std::to_string(r.high));
        table_->SetRange(r.low, r.high);
        for (int code : {1, 10, 13, 19, 30, 12, 9, 20}) {
            SCOPED_TRACE(code);
            AppendCodes(*table_, {code});
            const V seen = AllCodes(*table_);
            const std::size_t rows = table_->RowCount();
            // Setting the same range again would do nothing, so another one comes between; that
            // forces the rows to be worked out afresh and compared with those kept up by the
            // append. For example, 10..19 goes from 12, 15 to 10, 12, 15 when 10 is added.
            table_->SetRange(0, 0);
            table_->SetRange(r.low, r.high);
            EXPECT_EQ(AllCodes(*table_), seen);
            EXPECT_EQ(table_->RowCount(), rows);
        }
        table_->SetRange(r.low, r.high);
    }
}

}  // namespace
}  // namespace kalv::dbase::test

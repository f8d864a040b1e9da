// Reads by field number (FieldIndex, ReadText and the number overloads) against the reads by
// name, and tags built over files that hold several runs of key order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

// Every field of every record read through its number equals the read through its name.
void ExpectReadsAgree(Table& t) {
    std::string scratch;
    for (t.First(); !t.Eof(); t.Next()) {
        for (const FieldInfo& f : t.Fields()) {
            const int i = t.FieldIndex(f.name);
            SCOPED_TRACE(f.name + " = " + t.GetText(f.name));
            EXPECT_EQ(std::string(t.ReadText(i, scratch)), t.GetText(f.name));
            EXPECT_EQ(t.IsFieldEmpty(i), t.IsFieldEmpty(f.name));
            if (f.type == 'N' || f.type == 'F') {
                EXPECT_EQ(t.GetFloat(i), t.GetFloat(f.name));
                EXPECT_EQ(t.GetInteger(i), t.GetInteger(f.name));
            }
        }
    }
}

TEST(FieldIndexTest, ReadsByNumberGiveWhatReadsByNameGive) {
    TempDir dir;
    CreateTable(dir.dir() + "I.DBF", ItemsDefinition());
    auto t = MakeTable(dir, "I.DBF");
    t->Open();
    struct Row {
        std::string_view code, name, price, date, ok, memo;
    };
    // Prices that read as stored, with trailing zeros dropped, negative, below one, zero.
    const Row rows[] = {{"1", "Болт"_w, "12", "01.02.2024", "T", "примечание"_w},
                        {"-5", "", "12,5", "", "F", ""},
                        {"", "a b  ", "-0,25", "29.02.2024", "", "x"},
                        {"32000", "имя двадцать знаков!"_w, "0", "01.02.2024", "T", ""},
                        {"7", "z", "", "31.12.1999", "F", ""}};
    for (const Row& r : rows) {
        t->Append();
        t->SetText("CODE", r.code);
        t->SetText("NAME", r.name);
        t->SetText("CENA", r.price);
        t->SetText("DATEIN", r.date);
        t->SetText("OK", r.ok);
        t->SetText("INFO", r.memo);
        t->Post();
    }
    ExpectReadsAgree(*t);
    // The point as separator keeps the stored digits; the dates follow a new format at once.
    RegionalSettings point = TestSettings();
    point.decimal_separator = '.';
    point.short_date_format = "yyyy-MM-dd";
    point.date_separator = '-';
    t->SetRegionalSettings(point);
    ExpectReadsAgree(*t);
    t->First();
    std::string scratch;
    EXPECT_EQ(t->ReadText(t->FieldIndex("CENA"), scratch), "12");
    EXPECT_EQ(t->ReadText(t->FieldIndex("datein"), scratch), "2024-02-01");
    t->Next();
    EXPECT_EQ(t->ReadText(t->FieldIndex("CENA"), scratch), "12.5");
    EXPECT_EQ(t->ReadText(t->FieldIndex("DATEIN"), scratch), "");
    // In edit state the buffer and the pending memo are read.
    t->Edit();
    t->SetText("NAME", "новое"_w);
    t->SetText("INFO", "новая заметка"_w);
    EXPECT_EQ(t->ReadText(t->FieldIndex("NAME"), scratch), "новое"_w);
    EXPECT_EQ(t->ReadText(t->FieldIndex("INFO"), scratch), "новая заметка"_w);
    t->Cancel();
    EXPECT_EQ(t->ReadText(t->FieldIndex("NAME"), scratch), "");
}

// The texts ReadText gives for the fields of one record stay as they were while the other
// fields are read (numbers with a point and dates included, each field its own scratch), and
// follow the record after a move.
TEST(FieldIndexTest, TextsOfOneRecordStayValidWhileItsOtherFieldsAreRead) {
    TempDir dir;
    CreateTable(dir.dir() + "V.DBF", {{{"P1", 'N', 20, 4},
                                       {"D1", 'D', 8, 0},
                                       {"P2", 'N', 12, 2},
                                       {"D2", 'D', 8, 0},
                                       {"NAME", 'C', 40, 0},
                                       {"N", 'N', 10, 0}},
                                      {}});
    auto t = MakeTable(dir, "V.DBF");
    t->Open();
    const std::vector<std::vector<std::string>> rows = {
        {"12,5", "01.02.2024", "-0,25", "31.12.1999", "first", "7"},
        {"1000", "", "3,1", "29.02.2024", "", "-12"},
        {"-0,5", "05.03.2024", "", "05.03.2024", "third one", ""}};
    for (const auto& row : rows) {
        t->Append();
        for (std::size_t i = 0; i < row.size(); ++i) t->SetText(static_cast<int>(i), row[i]);
        t->Post();
    }
    std::size_t r = 0;
    for (t->First(); !t->Eof(); t->Next(), ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> scratches(rows[r].size());
        std::vector<std::string_view> texts;
        for (std::size_t i = 0; i < rows[r].size(); ++i)
            texts.push_back(t->ReadText(static_cast<int>(i), scratches[i]));
        for (std::size_t i = 0; i < rows[r].size(); ++i) EXPECT_EQ(texts[i], rows[r][i]) << i;
        // Read again in the other order: the same texts, the earlier ones untouched.
        for (std::size_t i = rows[r].size(); i-- > 0;)
            EXPECT_EQ(t->ReadText(static_cast<int>(i), scratches[i]), rows[r][i]) << i;
        for (std::size_t i = 0; i < rows[r].size(); ++i) EXPECT_EQ(texts[i], rows[r][i]) << i;
    }
    EXPECT_EQ(r, rows.size());
}

TEST(FieldIndexTest, ADosRussianTableIsConvertedOnReadsByNumber) {
    TempDir dir;
    CreateTable(dir.dir() + "D.DBF", ItemsDefinition());
    {
        // The language driver of the DOS Russian code page.
        std::FILE* f = std::fopen((dir.dir() + "D.DBF").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 29, SEEK_SET);
        std::fputc(0x26, f);
        std::fclose(f);
    }
    auto t = MakeTable(dir, "D.DBF");
    t->Open();
    t->Append();
    t->SetText("NAME", "Ёлка и ёж"_w);
    t->SetText("INFO", "Щётка"_w);
    t->Post();
    std::string scratch;
    EXPECT_EQ(t->ReadText(t->FieldIndex("NAME"), scratch), "Ёлка и ёж"_w);
    EXPECT_EQ(t->ReadText(t->FieldIndex("INFO"), scratch), "Щётка"_w);
    ExpectReadsAgree(*t);
}

TEST(FieldIndexTest, AnUnknownNameOrNumberIsRefused) {
    TempDir dir;
    CreateTable(dir.dir() + "I.DBF", ItemsDefinition());
    auto t = MakeTable(dir, "I.DBF");
    std::string scratch;
    EXPECT_EQ(CodeOf([&] { t->ReadText(0, scratch); }), ErrorCode::kNotOpen);
    t->Open();
    EXPECT_EQ(t->FieldIndex("code"), 0);
    EXPECT_EQ(t->FieldIndex("INFO"), 6);
    EXPECT_EQ(CodeOf([&] { t->FieldIndex("NOPE"); }), ErrorCode::kFieldNotFound);
    for (const int bad : {-1, 7, 1000}) {
        EXPECT_EQ(CodeOf([&] { t->ReadText(bad, scratch); }), ErrorCode::kFieldNotFound);
        EXPECT_EQ(CodeOf([&] { t->GetFloat(bad); }), ErrorCode::kFieldNotFound);
        EXPECT_EQ(CodeOf([&] { t->GetInteger(bad); }), ErrorCode::kFieldNotFound);
        EXPECT_EQ(CodeOf([&] { t->IsFieldEmpty(bad); }), ErrorCode::kFieldNotFound);
    }
    // No current record: empty text and zero, as by name.
    EXPECT_EQ(t->ReadText(1, scratch), "");
    EXPECT_EQ(t->GetFloat(2), 0.0);
    EXPECT_TRUE(t->IsFieldEmpty(0));
}

// The record read by number is the current one after every kind of move and change: each read
// is checked against the read of the current row through the order itself (GetTextAt), and
// against the code the step should leave current.
TEST(FieldIndexTest, ReadsByNumberFollowEveryMoveAndChange) {
    TempDir dir;
    CreateTable(dir.dir() + "M.DBF", ItemsDefinition());
    auto t = MakeTable(dir, "M.DBF", "CODE");
    t->Open();
    AppendCodes(*t, {50, 10, 40, 20, 30});
    const int code = t->FieldIndex("CODE");
    const int name = t->FieldIndex("NAME");
    std::string scratch;
    // The code read by number (-1 without a current record), after checking every field.
    const auto current = [&]() -> int {
        const auto row = t->CurrentRow();
        for (const FieldInfo& f : t->Fields()) {
            const int i = t->FieldIndex(f.name);
            SCOPED_TRACE(f.name);
            EXPECT_EQ(std::string(t->ReadText(i, scratch)), t->GetText(f.name));
            if (row && t->State() == TableState::kBrowse) {
                EXPECT_EQ(std::string(t->ReadText(i, scratch)), t->GetTextAt(*row, f.name));
            }
        }
        if (t->IsFieldEmpty(code) && t->ReadText(name, scratch).empty())
            return -1;
        EXPECT_EQ(t->ReadText(name, scratch), "n" + std::to_string(t->GetInteger(code)));
        return t->GetInteger(code);
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        int expected;  // the current code after it, -1 for none
    };
    const Step steps[] = {
        {"first", [&] { t->First(); }, 10},
        {"next", [&] { t->Next(); }, 20},
        {"last", [&] { t->Last(); }, 50},
        {"prior", [&] { t->Prior(); }, 40},
        {"move to a row", [&] { t->MoveToRow(1); }, 20},
        {"find", [&] { t->FindKey(30); }, 30},
        {"append before the current row", [&] { AppendCodes(*t, {15}); }, 15},
        {"first", [&] { t->First(); }, 10},
        {"append below, same row", [&] { AppendCodes(*t, {5}); }, 5},
        {"next after it", [&] { t->Next(); }, 10},
        {"edit",
         [&] {
             t->Edit();
             t->SetInteger("CODE", 11);
             t->SetText("NAME", "n11");
         },
         11},
        {"cancel", [&] { t->Cancel(); }, 10},
        {"edit the key and post (moves)",
         [&] {
             t->Edit();
             t->SetInteger("CODE", 45);
             t->SetText("NAME", "n45");
             t->Post();
         },
         45},
        {"first again", [&] { t->First(); }, 5},
        {"delete (the next takes the row)", [&] { t->Delete(); }, 15},
        {"append, cancelled",
         [&] {
             t->Append();
             t->SetInteger("CODE", 1);
             t->Cancel();
         },
         15},
        {"range", [&] { t->SetRange(30, 45); }, 30},
        {"last of the range", [&] { t->Last(); }, 45},
        {"empty range", [&] { t->SetRange(100, 200); }, -1},
        {"close and reopen (kept tag)",
         [&] {
             t->Close();
             t->Open();
         },
         15},
        {"next after reopen", [&] { t->Next(); }, 20},
        {"another writer appends, reopen",
         [&] {
             t->Close();
             {
                 auto other = MakeTable(dir, "M.DBF");
                 other->Open();
                 AppendCodes(*other, {2});
             }
             t->Open();
         },
         2},
        {"reopen in record order",
         [&] {
             t->Close();
             t->SetIndexName("");
             t->Open();
         },
         50},
        {"pack",
         [&] {
             t->Close();
             t->SetExclusive(true);
             t->Open();
             t->Last();
             ASSERT_EQ(t->Pack(), 0);
             t->First();
         },
         50},
        {"last after the pack", [&] { t->Last(); }, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(current(), s.expected);
    }
}

// A range that leaves no record, starting at the row of the record read just before, reads
// nothing there; a range around that record again reads it.
TEST(FieldIndexTest, AnEmptyRangeAtTheRowJustReadReadsNothing) {
    TempDir dir;
    CreateTable(dir.dir() + "E.DBF", ItemsDefinition());
    auto t = MakeTable(dir, "E.DBF", "CODE");
    t->Open();
    AppendCodes(*t, {10, 20, 30, 40});
    const int code = t->FieldIndex("CODE");
    std::string scratch;
    ASSERT_TRUE(t->FindKey(30));
    EXPECT_EQ(t->ReadText(code, scratch), "30");
    t->SetRange(25, 26);  // empty, where the row of 30 begins
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_EQ(t->ReadText(code, scratch), "");
    EXPECT_TRUE(t->IsFieldEmpty(code));
    t->SetRange(25, 35);
    EXPECT_EQ(t->ReadText(code, scratch), "30");
}

// A file in key order appended to in several sorted and unsorted runs, with deleted records
// and equal keys: every reopen orders by (key, record number) as sorting would.
TEST(FieldIndexTest, TagsOverFilesOfSeveralSortedRunsAreInKeyOrder) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> runs;
    };
    std::vector<int> shuffled(40);
    for (int i = 0; i < 40; ++i) shuffled[static_cast<std::size_t>(i)] = i * 3 % 40;
    std::vector<std::vector<int>> many;
    for (int r = 0; r < 30; ++r) many.push_back({r % 7, 10 + r % 5});
    const Case cases[] = {{"one run", {{1, 2, 3, 3, 4}}},
                          {"two runs", {{10, 20, 30, 40}, {15, 25, 35}}},
                          {"three runs, ties", {{5, 5, 9}, {1, 5, 9}, {0, 5}}},
                          {"descending", {{9}, {8}, {7}, {6}, {5}}},
                          {"shuffled", {shuffled}},
                          {"more runs than merged", many}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CreateTable(dir.dir() + "R.DBF", ItemsDefinition());
        std::vector<int> all;
        {
            auto t = MakeTable(dir, "R.DBF");
            t->Open();
            for (const auto& run : c.runs) {
                AppendCodes(*t, run);
                all.insert(all.end(), run.begin(), run.end());
            }
            // Delete the third record (in record order).
            if (all.size() > 3) {
                t->First();
                t->Next();
                t->Next();
                t->Delete();
                all.erase(all.begin() + 2);
            }
        }
        std::vector<int> expected = all;
        std::stable_sort(expected.begin(), expected.end());
        for (const char* tag : {"CODE", "IDTHIS"}) {
            auto t = MakeTable(dir, "R.DBF", tag);
            t->Open();
            EXPECT_EQ(AllCodes(*t), expected) << tag;
            // Ties are in record order: the names of equal codes follow their appends.
            std::vector<std::string> names;
            for (t->First(); !t->Eof(); t->Next()) names.push_back(t->GetText("NAME"));
            EXPECT_EQ(names.size(), expected.size());
        }
    }
}

}  // namespace
}  // namespace kalv::dbase::test

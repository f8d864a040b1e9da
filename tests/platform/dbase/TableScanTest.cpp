// The read-only scan: every live record in index order, as the table stands, without moving
// or telling anyone.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/dbase/DataSource.h"
#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;
using V = std::vector<int>;

class Counting : public DataSourceObserver {
  public:
    void DataChanged() override { ++data; }
    void VisibleSetChanged() override { ++visible; }
    int data = 0;
    int visible = 0;
};

// Starts with an empty items table open on its CODE tag. The regional settings go in before Open;
// the decimal commas and dotted dates used below are read under them.
class TableScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CreateTable(dir_.dir() + "T.DBF", ItemsDefinition());
        table_ = MakeTable(dir_, "T.DBF", "CODE");
        table_->SetRegionalSettings(TestSettings());
        table_->Open();
    }
    // CODE of every record the scan visits, in the order visited.
    V ScannedCodes() const {
        V codes;
        const int code = table_->FieldIndex("CODE");
        table_->ScanRecords(
            [&](const Table::ScanRecord& r) { codes.push_back(r.GetInteger(code)); });
        return codes;
    }
    std::vector<std::string> ScannedTexts(const std::string& field) const {
        std::vector<std::string> texts;
        const int index = table_->FieldIndex(field);
        // One buffer serves the whole scan, so a text is copied into its own string before the
        // next read may overwrite it.
        std::string scratch;
        table_->ScanRecords(
            [&](const Table::ScanRecord& r) { texts.emplace_back(r.ReadText(index, scratch)); });
        return texts;
    }
    TempDir dir_;
    std::unique_ptr<Table> table_;
};

// Of 1, 5, 7 and 9, the records left after deleting 3, the range 5..9 hides 1. The scan must still
// deliver it, which shows that it goes through the whole tag and not the visible rows.
TEST_F(TableScanTest, EveryLiveRecordInIndexOrderWhateverTheRangeAndTheTableStaysPut) {
    AppendCodes(*table_, {5, 3, 9, 1, 7});
    table_->FindKey(3);
    table_->Delete();
    table_->SetRange(5, 9);
    ASSERT_TRUE(table_->FindKey(7));
    // Attached after the appends and moves above, so the counters start at zero for the scan.
    DataSource source(*table_);
    Counting counting;
    source.AddObserver(&counting);
    int notified = 0;
    source.OnDataChange = [&] { ++notified; };

    EXPECT_EQ(ScannedCodes(), (V{1, 5, 7, 9}));
    EXPECT_EQ(table_->GetInteger("CODE"), 7);
    EXPECT_EQ(table_->CurrentRow(), std::optional<std::size_t>(1));
    EXPECT_EQ(table_->RowCount(), 3u);
    EXPECT_FALSE(table_->Eof());
    // None of the three counters can go down, so a zero sum means that no observer and no handler
    // was called.
    EXPECT_EQ(counting.data + counting.visible + notified, 0);
    source.RemoveObserver(&counting);

    table_->Close();
    table_->SetIndexName("");
    table_->Open();
    EXPECT_EQ(ScannedCodes(), (V{5, 9, 1, 7}));  // no tag: record order, the deleted one left out
}

TEST_F(TableScanTest, ARangeOfRowsIsVisitedWithItsRowsWhichStayWhileTheOrderDoes) {
    AppendCodes(*table_, {40, 10, 30, 20});
    std::vector<std::pair<std::size_t, int>> visited;
    const int code = table_->FieldIndex("CODE");
    const auto scan = [&](std::size_t first, std::size_t last) {
        visited.clear();
        table_->ScanRecords(
            [&](const Table::ScanRecord& r) { visited.emplace_back(r.Row(), r.GetInteger(code)); },
            first, last);
        return visited;
    };
    using Rows = std::vector<std::pair<std::size_t, int>>;
    // The row limits are half open: first is visited, last is not. With the order 10, 20, 30, 40,
    // scan(1, 3) gives rows 1 and 2. A limit past the end is cut to the row count, and a start
    // past the end or a reversed pair visits nothing.
    EXPECT_EQ(scan(1, 3), (Rows{{1, 20}, {2, 30}}));
    EXPECT_EQ(scan(3, 99), (Rows{{3, 40}}));
    EXPECT_EQ(scan(4, 5), Rows{});
    EXPECT_EQ(scan(2, 1), Rows{});

    // The version is a mark for row numbers someone has kept: while it is unchanged they still
    // fit, and zero stands for a closed table.
    const std::uint64_t version = table_->OrderVersion();
    EXPECT_NE(version, 0u);
    table_->FindKey(30);  // moves and a range change nothing of the order
    table_->SetRange(10, 20);
    table_->Edit();
    table_->SetText("NAME", "not posted");
    EXPECT_EQ(table_->OrderVersion(), version);
    table_->Cancel();
    AppendCodes(*table_, {25});  // a new record moves the rows after it
    EXPECT_NE(table_->OrderVersion(), version);
    // The order is now 10, 20, 25, 30, 40. Row 2 counts over that whole order although the range
    // 10..20 set above hides 25.
    EXPECT_EQ(scan(2, 3), (Rows{{2, 25}}));
    const std::uint64_t appended = table_->OrderVersion();
    table_->FindKey(25);
    table_->Delete();
    EXPECT_NE(table_->OrderVersion(), appended);
    table_->Close();
    EXPECT_EQ(table_->OrderVersion(), 0u);
}

TEST_F(TableScanTest, ThePostsOfThisTableAreSeenAndAPendingEditIsNot) {
    AppendCodes(*table_, {2, 1});
    table_->Close();
    table_->Open();
    // Appended after opening: many, so that the file grows well past what was mapped at open.
    std::vector<int> more;
    for (int c = 10; c < 5010; ++c) more.push_back(c);
    AppendCodes(*table_, more);
    table_->FindKey(1);
    table_->Edit();
    table_->SetText("NAME", "posted");
    table_->Post();
    table_->FindKey(2);
    table_->Edit();
    table_->SetText("NAME", "pending");

    const V codes = ScannedCodes();
    ASSERT_EQ(codes.size(), 5002u);
    EXPECT_EQ(codes.front(), 1);
    EXPECT_EQ(codes.back(), 5009);
    // Record 1 was posted and shows its new name. Record 2 is still being edited: the scan gives
    // the stored n2, while GetText gives the pending text, and the scan neither posts nor cancels
    // the edit.
    const auto names = ScannedTexts("NAME");
    EXPECT_EQ(names[0], "posted");
    EXPECT_EQ(names[1], "n2");
    EXPECT_EQ(table_->State(), TableState::kEdit);
    EXPECT_EQ(table_->GetText("NAME"), "pending");
}

TEST_F(TableScanTest, TextsAndIntegersAreWhatTheCurrentRecordReadsGive) {
    struct Row {
        int code;
        std::string name, price, date, ok, memo;
    };
    // The codes rise from row to row, so the CODE order equals the order of appending and
    // scanned[i] belongs to rows[i]. The values cover a minus sign, leading blanks, empty fields,
    // a leap day and a memo longer than one 512-byte block.
    const Row rows[] = {
        {-7, "Ёлка"_w.data(), "12,5", "01.02.2024", "T", "заметка"_w.data()},
        {0, "  blanks before", "-0,0001", "", "F", ""},
        {3, "", "2,5", "29.02.2024", "", std::string(700, 'x')},
        {999999, "x", "", "", "", ""},
    };
    for (const Row& r : rows) {
        table_->Append();
        table_->SetInteger("CODE", r.code);
        table_->SetText("NAME", r.name);
        table_->SetText("CENA", r.price);
        table_->SetText("DATEIN", r.date);
        table_->SetText("OK", r.ok);
        table_->SetText("INFO", r.memo);
        table_->Post();
    }
    std::vector<std::vector<std::string>> scanned;
    std::vector<int> prices, codes;
    std::string scratch;
    const int price = table_->FieldIndex("CENA");
    const int code = table_->FieldIndex("CODE");
    table_->ScanRecords([&](const Table::ScanRecord& r) {
        std::vector<std::string> texts;
        for (std::size_t f = 0; f < table_->Fields().size(); ++f)
            texts.emplace_back(r.ReadText(static_cast<int>(f), scratch));
        scanned.push_back(texts);
        prices.push_back(r.GetInteger(price));
        codes.push_back(r.GetInteger(code));
    });
    ASSERT_EQ(scanned.size(), std::size(rows));
    table_->First();
    // The table is walked in step with the scan results, and both ways of reading must agree field
    // by field, with the fields left unset included.
    for (std::size_t i = 0; i < scanned.size(); ++i, table_->Next()) {
        for (std::size_t f = 0; f < table_->Fields().size(); ++f)
            EXPECT_EQ(scanned[i][f], table_->GetText(table_->Fields()[f].name))
                << "record " << i << " field " << table_->Fields()[f].name;
        EXPECT_EQ(prices[i], table_->GetInteger(price));
        EXPECT_EQ(codes[i], table_->GetInteger(code));
    }
    EXPECT_EQ(codes, (V{-7, 0, 3, 999999}));
    // 12,5 gives 12 and 2,5 gives 2, where rounding halves up would give 13 and 3; an empty price
    // reads as 0.
    EXPECT_EQ(prices, (V{12, 0, 2, 0}));  // rounded, ties to even
    EXPECT_EQ(scanned[0][1], "Ёлка"_w);
}

TEST(TableScan, IntegersAtTheEdgesOf32BitsAndPastThem) {
    TempDir dir;
    // Eleven places hold -2147483648 with its sign, and also values too large for 32 bits, so the
    // column can store what an int cannot.
    CreateTable(dir.dir() + "W.DBF", {{{"N", 'N', 11, 0}}, {}});
    auto t = MakeTable(dir, "W.DBF");
    t->Open();
    for (const char* v : {"2147483647", "-2147483648", "0", "-1"}) {
        t->Append();
        t->SetText("N", v);
        t->Post();
    }
    std::vector<std::int32_t> read;
    t->ScanRecords([&](const Table::ScanRecord& r) { read.push_back(r.GetInteger(0)); });
    EXPECT_EQ(read, (std::vector<std::int32_t>{2147483647, -2147483647 - 1, 0, -1}));
    for (const char* v : {"2147483648", "-2147483649", "99999999999"}) {
        t->Append();
        t->SetText("N", v);
        t->Post();
        EXPECT_EQ(
            CodeOf([&] { t->ScanRecords([](const Table::ScanRecord& r) { r.GetInteger(0); }); }),
            ErrorCode::kOutOfRange)
            << v;
        EXPECT_EQ(CodeOf([&] { t->GetInteger("N"); }), ErrorCode::kOutOfRange) << v;
        // Removed before the next turn, so that the next error can come only from the value just
        // added.
        t->Delete();
    }
}

TEST_F(TableScanTest, ADosRussianTableIsReadInWindows1251) {
    table_->Close();
    {
        std::FILE* f = std::fopen((dir_.dir() + "T.DBF").c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // The header byte at offset 29 marks the code page; it is changed while the table is
        // closed, and the Open below reads it.
        std::fseek(f, 29, SEEK_SET);
        std::fputc(0x26, f);
        std::fclose(f);
    }
    table_->Open();
    table_->Append();
    table_->SetInteger("CODE", 1);
    table_->SetText("NAME", "Ёлка"_w);
    table_->Post();
    EXPECT_EQ(ScannedTexts("NAME"), std::vector<std::string>{std::string("Ёлка"_w)});
}

TEST_F(TableScanTest, AClosedTableAndAFieldNumberOutsideTheTableAreRefused) {
    AppendCodes(*table_, {1});
    EXPECT_EQ(CodeOf([&] { ScannedTexts("NAME"); }), ErrorCode::kOk);
    EXPECT_EQ(CodeOf([&] {
                  table_->ScanRecords([](const Table::ScanRecord& r) {
                      std::string scratch;
                      r.ReadText(99, scratch);
                  });
              }),
              ErrorCode::kFieldNotFound);
    table_->Close();
    // The callback is empty, so the error comes from ScanRecords itself.
    EXPECT_EQ(CodeOf([&] { table_->ScanRecords([](const Table::ScanRecord&) {}); }),
              ErrorCode::kNotOpen);
}

}  // namespace
}  // namespace kalv::dbase::test

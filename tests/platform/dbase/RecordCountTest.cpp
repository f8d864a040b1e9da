// A header whose record count disagrees with the file, written into real files: whole records
// past the count are records (read, kept by appends and packs, counted at the first change);
// zeros grown ahead, a part of a record or a slot that is not a record are not; a file that
// holds fewer records than its count says is refused, naming both counts, and left as it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dbase/RawFiles.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::ReadFile;
using kalv::test::TempDir;
using kalv::test::WriteFile;

constexpr std::size_t kHeader = 32 + 32 + 1;  // CODE N(4)
constexpr std::size_t kRecord = 1 + 4;

// A table of the given codes whose header counts `counted` of them; tail follows the records
// (an end mark, zeros, a part of a record, nothing).
std::string TableOf(const std::vector<int>& codes, std::uint32_t counted, const std::string& tail) {
    std::vector<std::string> records;
    for (const int c : codes) records.push_back(Right(std::to_string(c), 4));
    std::string bytes = BuildDbf(0x03, 0xC9, {{"CODE", 'N', 4, 0}}, records);
    bytes.pop_back();  // the end mark: the tail says what follows
    bytes += tail;
    Put32(bytes, 4, counted);
    return bytes;
}

// Appends records with the given codes.
void Append(Table& t, const std::vector<int>& codes) {
    for (const int c : codes) {
        t.Append();
        t.SetInteger("CODE", c);
        t.Post();
    }
}

std::uint32_t CountIn(const std::string& bytes) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[5])) << 8;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> read;  // the codes the table holds
};

std::vector<Case> Cases() {
    const std::string end = "\x1A";
    std::string deleted = TableOf({1, 2, 3, 4}, 3, end);
    deleted[kHeader + 3 * kRecord] = '*';  // the record past the count is a deleted one
    std::string garbage = TableOf({1, 2, 3, 4}, 3, end);
    garbage[kHeader + 3 * kRecord] = 'x';  // not a record: the records end before it
    return {
        {"the count matches", TableOf({1, 2, 3}, 3, end), {1, 2, 3}},
        {"two records past the count", TableOf({1, 2, 3, 4, 5}, 3, end), {1, 2, 3, 4, 5}},
        {"every record past a zero count", TableOf({1, 2}, 0, end), {1, 2}},
        {"records past the count, then zeros grown ahead",
         TableOf({1, 2, 3, 4}, 3, end + std::string(700, '\0')),
         {1, 2, 3, 4}},
        {"records past the count without an end mark", TableOf({1, 2, 3, 4}, 2, ""), {1, 2, 3, 4}},
        {"zeros where the end mark would be", TableOf({1, 2}, 2, std::string(64, '\0')), {1, 2}},
        {"a part of a record past the count", TableOf({1, 2}, 2, "  7"), {1, 2}},
        {"a deleted record past the count", deleted, {1, 2, 3}},
        {"a slot that is not a record past the count", garbage, {1, 2, 3}},
        {"records behind an end mark are not records",
         TableOf({1, 2}, 2, end + "    8    9" + end),
         {1, 2}},
    };
}

TEST(RecordCount, TheTableHoldsEveryWholeRecordUpToItsEndMarkWhateverTheCount) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "C.DBF", c.bytes);
        // Read only: every record is there, nothing is written.
        auto t = MakeTable(dir, "C.DBF", "CODE");
        t->SetReadOnly(true);
        t->Open();
        EXPECT_EQ(AllCodes(*t), c.read);
        t->Close();
        EXPECT_EQ(ReadFile(dir / "C.DBF"), c.bytes);

        // An append goes after them all; the count takes every record in.
        t->SetReadOnly(false);
        t->Open();
        Append(*t, {77});
        t->Close();
        std::vector<int> after = c.read;
        after.push_back(77);
        t->Open();
        EXPECT_EQ(AllCodes(*t), after);
        t->Close();
        const std::string appended = ReadFile(dir / "C.DBF");
        const std::uint32_t counted = CountIn(appended);
        EXPECT_GE(counted, after.size());
        ASSERT_GT(appended.size(), kHeader + counted * kRecord);
        EXPECT_EQ(appended[kHeader + counted * kRecord], '\x1A') << "the end mark after them";

        // The pack keeps every live record.
        t->SetExclusive(true);
        t->Open();
        EXPECT_EQ(t->Pack(), 0);
        EXPECT_EQ(AllCodes(*t), after);
        t->Close();
        t->SetExclusive(false);
        EXPECT_EQ(CountIn(ReadFile(dir / "C.DBF")), after.size());
    }
}

TEST(RecordCount, TheFirstChangeCountsTheRecordsPastTheCount) {
    TempDir dir;
    WriteFile(dir / "C.DBF", TableOf({1, 2, 3, 4, 5}, 3, "\x1A"));
    auto t = MakeTable(dir, "C.DBF");
    t->Open();
    t->Edit();
    t->SetInteger("CODE", 11);
    t->Post();
    t->Close();
    const std::string bytes = ReadFile(dir / "C.DBF");
    EXPECT_EQ(CountIn(bytes), 5u);
    EXPECT_EQ(bytes.size(), kHeader + 5 * kRecord + 1);
    // A deletion alone does the same.
    WriteFile(dir / "C.DBF", TableOf({1, 2, 3, 4, 5}, 3, "\x1A"));
    t->Open();
    t->Last();
    t->Delete();
    t->Close();
    EXPECT_EQ(CountIn(ReadFile(dir / "C.DBF")), 5u);
    t->Open();
    EXPECT_EQ(AllCodes(*t), (std::vector<int>{1, 2, 3, 4}));
}

// Two writers, one of them opened before the other counted its records: neither writes over a
// record of the other or over one past the count.
TEST(RecordCount, WritersOnATableWithRecordsPastItsCountLoseNothing) {
    TempDir dir;
    WriteFile(dir / "C.DBF", TableOf({1, 2, 3, 4}, 2, "\x1A"));
    auto a = MakeTable(dir, "C.DBF");
    auto b = MakeTable(dir, "C.DBF");
    a->Open();
    b->Open();
    Append(*a, {10});
    Append(*b, {20});
    Append(*a, {11});
    a->Close();
    b->Close();
    a->Open();
    EXPECT_EQ(AllCodes(*a), (std::vector<int>{1, 2, 3, 4, 10, 20, 11}));
    a->Close();
    EXPECT_EQ(CountIn(ReadFile(dir / "C.DBF")), 7u);
}

TEST(RecordCount, AFileWithFewerRecordsThanItsCountIsRefusedNamingBothCountsAndLeftAsItIs) {
    struct CutCase {
        const char* what;
        std::string bytes;
        const char* counts;
    };
    const CutCase cases[] = {
        {"cut at a record's end", TableOf({1, 2}, 5, ""), "записей в заголовке 5, в файле 2"},
        {"cut inside a record", TableOf({1, 2}, 3, "  3"), "записей в заголовке 3, в файле 2"},
        {"cut after the header", TableOf({}, 1000, ""), "записей в заголовке 1000, в файле 0"},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir / "C.DBF", c.bytes);
        for (const bool exclusive : {false, true}) {
            auto t = MakeTable(dir, "C.DBF", "CODE");
            t->SetExclusive(exclusive);
            try {
                t->Open();
                ADD_FAILURE() << "no error";
            } catch (const EngineError& e) {
                EXPECT_EQ(e.Code(), ErrorCode::kTableCut);
                EXPECT_EQ(Cp1251ToUtf8(e.what()), std::string("Файл таблицы обрезан: ") + c.counts +
                                                      " (файл " + dir.dir() + "C.DBF)");
            }
            EXPECT_FALSE(t->IsOpen());
            EXPECT_EQ(t->Pack(), static_cast<std::uint16_t>(ErrorCode::kNotOpen));
        }
        EXPECT_EQ(ReadFile(dir / "C.DBF"), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(dir / "C.DBF.kalv-new"));
    }
}

}  // namespace
}  // namespace kalv::dbase::test

// Damaged memo pointers and memo files, written into real files: every read of the memo and the
// pack give an engine error naming the file, the field and the record; the pack changes nothing
// and never glues two memos together; once the files are put right, the next run works.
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

constexpr std::size_t kHeader = 32 + 32 * 2 + 1;  // NAME C(4), INFO M(10)
constexpr std::size_t kRecord = 1 + 4 + 10;

// The memo field of record r (from 0) in the table's bytes.
std::size_t MemoField(int r) {
    return kHeader + kRecord * static_cast<std::size_t>(r) + 1 + 4;
}

// A dBASE III table of three records whose memos are "first", "second", "third" in blocks 1, 2
// and 3.
struct Files {
    std::string dbf;
    std::string dbt;
};
Files Dbase3() {
    Files f;
    f.dbf = BuildDbf(0x83, 0xC9, {{"NAME", 'C', 4, 0}, {"INFO", 'M', 10, 0}},
                     {"r1  " + Right("1", 10), "r2  " + Right("2", 10), "r3  " + Right("3", 10)});
    f.dbt.assign(512, '\0');
    f.dbt[0] = 4;
    f.dbt[16] = 3;
    for (const char* memo : {"first", "second", "third"}) {
        std::string block = std::string(memo) + "\x1A\x1A";
        block.resize(512, '\0');
        f.dbt += block;
    }
    return f;
}

// The same as a dBASE IV table with 512-byte blocks.
Files Dbase4() {
    Files f = Dbase3();
    f.dbf[0] = static_cast<char>(0x8B);
    std::vector<int> blocks;
    f.dbt = BuildDbt4(512, {"first", "second", "third"}, blocks);
    return f;
}

void SetPointer(Files& f, int record, const std::string& stored) {
    f.dbf.replace(MemoField(record), 10, Right(stored, 10));
}

struct Case {
    const char* what;
    std::function<Files()> files;
    int record;          // whose memo read fails (from 0); -1: every read works, the pack fails
    const char* detail;  // in the error text, after the field and the record
    bool names_memo;     // the error names the memo file (otherwise the table)
};

std::vector<Case> Cases() {
    return {
        {"pointer past the end of the memo file",
         [] {
             Files f = Dbase3();
             SetPointer(f, 1, "99");
             return f;
         },
         1, "блок 99", true},
        {"negative pointer",
         [] {
             Files f = Dbase3();
             SetPointer(f, 1, "-2");
             return f;
         },
         1, ": \"-2\"", false},
        {"garbage pointer",
         [] {
             Files f = Dbase3();
             SetPointer(f, 1, "2x\x01");
             return f;
         },
         1, ": \"2x?\"", false},
        {"pointer past 32 bits",
         [] {
             Files f = Dbase3();
             SetPointer(f, 1, "9999999999");
             return f;
         },
         1, ": \"9999999999\"", false},
        {"memo file cut inside the last memo",
         [] {
             Files f = Dbase3();
             f.dbt.resize(3 * 512 + 3);
             return f;
         },
         2, "нет конца примечания", true},
        {"memo file cut before the last memo",
         [] {
             Files f = Dbase3();
             f.dbt.resize(3 * 512);
             return f;
         },
         2, "блок 3", true},
        {"last memo without its end marks",
         [] {
             Files f = Dbase3();
             f.dbt.replace(3 * 512 + 5, 2, "xx");
             f.dbt.resize(3 * 512 + 7);
             return f;
         },
         2, "нет конца примечания", true},
        {"memo without its end marks runs into the next one",
         [] {
             Files f = Dbase3();
             f.dbt.replace(2 * 512 + 6, 2, "xx");
             return f;
         },
         -1, "примечание заходит в блок 3", true},
        {"dBASE IV block without its marks",
         [] {
             Files f = Dbase4();
             f.dbt[2 * 512] = 'x';
             return f;
         },
         1, "повреждён блок 2", true},
        {"dBASE IV length past the end of the file",
         [] {
             Files f = Dbase4();
             Put32(f.dbt, 2 * 512 + 4, 5000);
             return f;
         },
         1, "повреждён блок 2", true},
        {"dBASE IV length that runs into the next memo",
         [] {
             Files f = Dbase4();
             Put32(f.dbt, 1 * 512 + 4, 700);
             return f;
         },
         -1, "примечание заходит в блок 2", true},
    };
}

std::string TextOf(const EngineError& e) {
    return Cp1251ToUtf8(e.what());
}

TEST(MemoDamage, EveryReadAndThePackNameTheFileFieldAndRecordAndChangeNothing) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const Files files = c.files();
        WriteFile(dir / "M.DBF", files.dbf);
        WriteFile(dir / "M.DBT", files.dbt);
        const std::string file = dir.dir() + (c.names_memo ? "M.DBT" : "M.DBF");
        const auto expect_error = [&](const EngineError& e, int record) {
            EXPECT_EQ(e.Code(), ErrorCode::kBadMemoBlock) << TextOf(e);
            EXPECT_NE(TextOf(e).find("поле INFO, запись " + std::to_string(record + 1)),
                      std::string::npos)
                << TextOf(e);
            EXPECT_NE(TextOf(e).find(c.detail), std::string::npos) << TextOf(e);
            EXPECT_NE(TextOf(e).find("(файл " + file + ")"), std::string::npos) << TextOf(e);
        };
        auto t = MakeTable(dir, "M.DBF");
        t->SetExclusive(true);
        t->Open();
        std::string scratch;
        for (int r = 0; r < 3; ++r, t->Next()) {
            const bool fails = r == c.record;
            SCOPED_TRACE(r);
            try {
                (void)t->GetText("INFO");
                EXPECT_FALSE(fails) << "no error";
            } catch (const EngineError& e) {
                EXPECT_TRUE(fails) << TextOf(e);
                expect_error(e, r);
            }
            try {
                (void)t->ReadText(t->FieldIndex("INFO"), scratch);
                EXPECT_FALSE(fails) << "no error";
            } catch (const EngineError&) {
                EXPECT_TRUE(fails);
            }
        }
        // The scan reads memos too.
        EXPECT_EQ(CodeOf([&] {
                      const int info = t->FieldIndex("INFO");
                      t->ScanRecords(
                          [&](const Table::ScanRecord& s) { (void)s.ReadText(info, scratch); });
                  }),
                  c.record < 0 ? ErrorCode::kOk : ErrorCode::kBadMemoBlock);
        // The pack refuses with the same error (the pack of a memo that runs into the next
        // one says so), and leaves both files as they were.
        const std::uint16_t code = t->Pack();
        EXPECT_EQ(code, static_cast<std::uint16_t>(ErrorCode::kBadMemoBlock));
        t->Close();
        EXPECT_EQ(ReadFile(dir / "M.DBF"), files.dbf);
        EXPECT_EQ(ReadFile(dir / "M.DBT"), files.dbt);
        EXPECT_FALSE(std::filesystem::exists(dir / "M.DBF.kalv-new"));
        EXPECT_FALSE(std::filesystem::exists(dir / "M.DBT.kalv-new"));

        // Put right, the next run reads and packs.
        const Files good = files.dbf[0] == static_cast<char>(0x8B) ? Dbase4() : Dbase3();
        WriteFile(dir / "M.DBF", good.dbf);
        WriteFile(dir / "M.DBT", good.dbt);
        t->Open();
        EXPECT_EQ(t->Pack(), 0);
        std::vector<std::string> memos;
        for (t->First(); !t->Eof(); t->Next()) memos.push_back(t->GetText("INFO"));
        EXPECT_EQ(memos, (std::vector<std::string>{"first", "second", "third"}));
        t->Close();
    }
}

// A memo that lost its end marks reads on to the next end mark (as other readers read it), but
// the pack refuses to make that one memo.
TEST(MemoDamage, AMemoWithoutItsEndReadsOnButIsNotPackedIntoOne) {
    TempDir dir;
    Files f = Dbase3();
    f.dbt.replace(2 * 512 + 6, 2, "xx");
    WriteFile(dir / "M.DBF", f.dbf);
    WriteFile(dir / "M.DBT", f.dbt);
    auto t = MakeTable(dir, "M.DBF");
    t->Open();
    t->Next();
    // Read, the memo runs on to the next end mark, as other readers of these files read it.
    EXPECT_EQ(t->GetText("INFO"), "secondxx" + std::string(512 - 8, '\0') + "third");
    t->Close();
    auto unpacked = MakeTable(dir, "M.DBF");
    unpacked->SetExclusive(true);
    unpacked->Open();
    EXPECT_EQ(unpacked->Pack(), static_cast<std::uint16_t>(ErrorCode::kBadMemoBlock));
    unpacked->Close();
    EXPECT_EQ(ReadFile(dir / "M.DBT"), f.dbt);
}

TEST(MemoDamage, ADuplicatedFieldNameIsRefusedAtOpen) {
    TempDir dir;
    WriteFile(dir / "D.DBF", BuildDbf(0x03, 0xC9, {{"NAME", 'C', 4, 0}, {"name", 'C', 6, 0}},
                                      {"abcd" + Left("efgh", 6)}));
    auto t = MakeTable(dir, "D.DBF");
    try {
        t->Open();
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::kBadField);
        EXPECT_EQ(TextOf(e),
                  "Повреждено описание поля таблицы: поле 2 NAME: такое имя уже есть "
                  "(файл " +
                      dir.dir() + "D.DBF)");
    }
    EXPECT_FALSE(t->IsOpen());
}

}  // namespace
}  // namespace kalv::dbase::test

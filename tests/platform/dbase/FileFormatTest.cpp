// Files written by other programs (built here byte by byte from the published layout) and
// damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/RawFiles.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

TEST(FileFormat, DbaseIvTablesWithIvMemosOfAnyBlockSizeOpenAndChangeInPlace) {
    for (std::uint16_t block_size : {512, 1024, 64}) {
        SCOPED_TRACE(block_size);
        TempDir dir;
        // Longer than the largest block size tried, so the memo spans several blocks in each
        // round.
        const std::string long_memo(3000, 'z');
        std::vector<int> blocks;
        kalv::test::WriteFile(
            dir / "IV.DBT", BuildDbt4(block_size, {"первая заметка"_w.data(), long_memo}, blocks));
        const std::string first = std::string("первая заметка"_w);
        (void)first;
        const std::vector<RawField> fields = {
            {"NAME", 'C', 10, 0}, {"QTY", 'N', 8, 2}, {"INFO", 'M', 10, 0}};
        kalv::test::WriteFile(
            dir / "IV.DBF",
            BuildDbf(0x8B, 0xC9, fields,
                     {Left("Стол"_w.data(), 10) + Right("1.50", 8) +
                          Right(std::to_string(blocks[0]), 10),
                      Left("b", 10) + Right("-2.00", 8) + Right(std::to_string(blocks[1]), 10)},
                     1));
        auto t = MakeTable(dir, "IV.DBF", "NAME");
        t->Open();
        // The file holds "Стол" first; "b" comes first here because the open table follows the
        // NAME order, in which Latin letters sort before CP1251 Cyrillic ones.
        EXPECT_EQ(t->GetText("NAME"), "b");
        EXPECT_EQ(t->GetText("INFO"), long_memo);
        t->Next();
        EXPECT_EQ(t->GetText("NAME"), "Стол"_w);
        EXPECT_EQ(t->GetText("INFO"), "первая заметка"_w);
        EXPECT_DOUBLE_EQ(t->GetFloat("QTY"), 1.5);
        t->Edit();
        t->SetText("INFO", "новая"_w);
        t->Post();
        t->Close();
        const std::string dbf = kalv::test::ReadFile(dir / "IV.DBF");
        EXPECT_EQ(static_cast<std::uint8_t>(dbf[0]), 0x8B);  // its own variant
        EXPECT_EQ(dbf[28], 0);                               // the production index flag is cleared
        const std::string dbt = kalv::test::ReadFile(dir / "IV.DBT");
        // The rewritten memo must leave the memo file a whole number of blocks long, whatever the
        // block size.
        EXPECT_EQ(dbt.size() % block_size, 0u);
        t->Open();
        // A failed search would show in the next check, since the other record's memo is the 3000
        // letters z.
        t->FindKey("Стол"_w);
        EXPECT_EQ(t->GetText("INFO"), "новая"_w);
    }
}

TEST(FileFormat, DosRussianTablesAreConvertedAtTheFieldBoundary) {
    // Under both header bytes the stored text is CP866, while callers pass and receive CP1251.
    for (std::uint8_t ldid : {0x26, 0x65}) {
        TempDir dir;
        // Ё lies apart from the other Russian letters in both code pages, so shifting whole letter
        // ranges would not convert it.
        const std::string cp866_name = Cp1251ToCp866("Ёлка"_w);
        kalv::test::WriteFile(dir / "R.DBF",
                              BuildDbf(0x03, ldid, {{"NAME", 'C', 8, 0}}, {Left(cp866_name, 8)}));
        auto t = MakeTable(dir, "R.DBF", "NAME");
        t->Open();
        EXPECT_EQ(t->GetText("NAME"), "Ёлка"_w);
        // The key is given in CP1251 too, so the search has to match it against converted text,
        // not the stored bytes.
        EXPECT_TRUE(t->FindKey("Ёлка"_w));
        t->Append();
        t->SetText("NAME", "Ясно"_w);
        t->Post();
        t->Close();
        // Reading back through the table would hide a missing conversion on write, so the raw
        // bytes are searched for the CP866 form.
        const std::string bytes = kalv::test::ReadFile(dir / "R.DBF");
        EXPECT_NE(bytes.find(Cp1251ToCp866("Ясно"_w)), std::string::npos);
    }
}

TEST(FileFormat, ProductionIndexTagsOnOneFieldAreHonouredByName) {
    TempDir dir;
    kalv::test::WriteFile(dir / "M.DBF",
                          BuildDbf(0x03, 0xC9, {{"CODE", 'N', 4, 0}}, {"   2", "   1"}, 1));
    // Eight pages of 512 bytes. Apart from the few bytes set below they stay zero, so the file
    // describes a tag but holds no keys, and the order has to come from the records.
    std::string mdx(4096, '\0');
    mdx[28] = 1;
    Put32(mdx, 544, 4);  // the tag's header at page 4
    std::memcpy(&mdx[548], "BYCODE", 6);
    // Page 4 starts at byte 2048; the field that the tag sorts by is written 24 bytes into it.
    std::memcpy(&mdx[4 * 512 + 24], "CODE", 4);
    kalv::test::WriteFile(dir / "M.MDX", mdx);
    // BYCODE is no field of the table, so the name can only be resolved to CODE through the tag in
    // M.MDX.
    auto t = MakeTable(dir, "M.DBF", "BYCODE");
    t->Open();
    // The record with 1 is second in the file; standing on it after the open shows that the tag's
    // order is in use.
    EXPECT_EQ(t->GetInteger("CODE"), 1);
}

// A header that counts more records than the file holds: records were lost; the table is
// refused, and an append never goes over the partial record that is left.
TEST(FileFormat, AHeaderCountBeyondTheFileIsRefusedAndNothingIsWritten) {
    TempDir dir;
    std::string bytes = BuildDbf(0x03, 0xC9, {{"CODE", 'N', 4, 0}}, {"   1", "   2", "   3"});
    bytes.resize(bytes.size() - 4);  // the third record is cut
    // The record count is the four bytes at offset 4. It now claims 1000 where two whole records
    // remain.
    Put32(bytes, 4, 1000);
    kalv::test::WriteFile(dir / "C.DBF", bytes);
    auto t = MakeTable(dir, "C.DBF", "");
    EXPECT_EQ(CodeOf([&] { t->Open(); }), ErrorCode::kTableCut);
    EXPECT_FALSE(t->IsOpen());
    // Comparing the whole file shows that the refused open neither corrected the count nor trimmed
    // the partial record.
    EXPECT_EQ(kalv::test::ReadFile(dir / "C.DBF"), bytes);
}

TEST(FileFormat, DamagedFilesGiveNamedErrors) {
    // Two fields make the header 32 + 2 * 32 + 1 = 97 bytes, so the record starts at byte 97.
    // After its flag and the 4 bytes of NAME, the last digit of the memo pointer is at 97 + 1 + 4
    // + 9.
    const std::string good = BuildDbf(0x83, 0xC9, {{"NAME", 'C', 4, 0}, {"INFO", 'M', 10, 0}},
                                      {"abcd" + Right("1", 10)});
    // Block 0 is the memo file's header and block 1, which the record points to, holds "text" and
    // its two end marks.
    std::string memo(512, '\0');
    memo[0] = 2;
    memo += "text\x1A\x1A";
    memo.resize(1024, '\0');
    struct Case {
        const char* what;
        std::function<void(std::string& dbf, std::string& dbt)> damage;
        ErrorCode error;
    };
    // Each case breaks one thing in otherwise good files. Turning the pointer's last digit into 9
    // asks for block 9 of a two-block file; header length 40 is too short for two fields, and 200
    // is more than the 97 bytes they take.
    const Case cases[] = {
        {"short file", [](std::string& d, std::string&) { d.resize(20); }, ErrorCode::kBadHeader},
        {"header cut", [](std::string& d, std::string&) { d.resize(60); }, ErrorCode::kBadHeader},
        {"unknown version", [](std::string& d, std::string&) { d[0] = 0x30; },
         ErrorCode::kBadHeader},
        {"header length too small", [](std::string& d, std::string&) { d[8] = 40; },
         ErrorCode::kBadHeader},
        {"header length beyond fields",
         [](std::string& d, std::string&) { d[8] = static_cast<char>(200); },
         ErrorCode::kBadHeader},
        {"record length", [](std::string& d, std::string&) { d[10] = 99; }, ErrorCode::kBadHeader},
        {"unknown type", [](std::string& d, std::string&) { d[32 + 11] = 'X'; },
         ErrorCode::kBadField},
        {"zero length", [](std::string& d, std::string&) { d[32 + 16] = 0; }, ErrorCode::kBadField},
        {"memo block past the end", [](std::string& d, std::string&) { d[97 + 1 + 4 + 9] = '9'; },
         ErrorCode::kBadMemoBlock},
        {"memo block not a number", [](std::string& d, std::string&) { d[97 + 1 + 4 + 9] = 'x'; },
         ErrorCode::kBadMemoBlock},
        {"memo file missing", [](std::string&, std::string& m) { m.clear(); },
         ErrorCode::kMemoMissing},
        {"memo file cut", [](std::string&, std::string& m) { m.resize(10); },
         ErrorCode::kBadMemoFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Fresh copies and a fresh directory keep one case's damage out of the next.
        std::string dbf = good;
        std::string dbt = memo;
        c.damage(dbf, dbt);
        kalv::test::WriteFile(dir / "BAD.DBF", dbf);
        // An emptied memo string means that no memo file is written at all, unlike the cut case,
        // which leaves one of 10 bytes.
        if (!dbt.empty())
            kalv::test::WriteFile(dir / "BAD.DBT", dbt);
        auto t = MakeTable(dir, "BAD.DBF", "NAME");
        // Damage may come to light at the open or only when the memo is read, so both calls are
        // inside the try and either may throw.
        try {
            t->Open();
            t->GetText("INFO");
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.Code(), c.error) << e.what();
            // The shortened name matches both BAD.DBF and BAD.DBT, as the error may name either
            // file.
            EXPECT_NE(std::string(e.what()).find("BAD.D"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kalv::dbase::test

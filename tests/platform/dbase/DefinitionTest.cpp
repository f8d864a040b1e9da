// Creating tables, the alias directory and the error texts.
#include <gtest/gtest.h>

#include <set>

#include "platform/dbase/Database.h"
#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

// Two fields give a 98-byte file: 32 bytes of header, two descriptors of 32, one terminator and
// one end mark. The field is defined as "code" but indexed as "CODE", so names must match without
// regard to case.
TEST(CreateTable, WritesTheHeaderEveryReaderAccepts) {
    TempDir dir;
    CreateTable(dir.dir() + "N.DBF", {{{"code", 'N', 6, 0}, {"NAME", 'C', 64, 0}}, {"CODE"}});
    const std::string bytes = kalv::test::ReadFile(dir / "N.DBF");
    ASSERT_EQ(bytes.size(), 32u + 64 + 1 + 1);
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(static_cast<unsigned char>(bytes[29]), 0xC9);
    // The header length is stored low byte first: 32 + 64 + 1 = 97. The casts keep a byte above
    // 127 from turning negative where char is signed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8, 97);
    // The record length is 6 + 64 for the fields plus 1 for the deletion mark that starts a dBase
    // record.
    EXPECT_EQ(bytes[10], 71);
    // The first descriptor follows the 32-byte header, and the name in it is stored in capitals.
    EXPECT_EQ(bytes.substr(32, 4), "CODE");
    EXPECT_EQ(bytes[96], 0x0D);
    // With no records, the end mark sits at offset 97, exactly where the first record would begin.
    EXPECT_EQ(bytes[97], 0x1A);
    EXPECT_FALSE(std::filesystem::exists(dir / "N.DBT"));
    CreateTable(dir.dir() + "M.DBF", ItemsDefinition());
    // A definition with a memo field sets the high bit of the first byte, 0x83 instead of 0x03,
    // and brings a .DBT file that starts as one 512-byte block.
    EXPECT_EQ(static_cast<unsigned char>(kalv::test::ReadFile(dir / "M.DBF")[0]), 0x83);
    EXPECT_EQ(std::filesystem::file_size(dir / "M.DBT"), 512u);
}

TEST(CreateTable, RefusesImpossibleDefinitionsAndExistingFiles) {
    struct Case {
        const char* what;
        TableDefinition definition;
        ErrorCode error;
    };
    // Each refused row breaks one rule: an 11-character name, a name starting with a digit, "A"
    // and "a" as duplicates, a tag without a field, a tag on a memo. N 5.4 fails because the point
    // and four decimals fill all five places, leaving no digit in front. The last row is the
    // accepted counterpart, at width 20 and with a lower-case tag.
    const Case cases[] = {
        {"no fields", {{}, {}}, ErrorCode::kBadDefinition},
        {"long name", {{{"ABCDEFGHIJK", 'C', 5, 0}}, {}}, ErrorCode::kBadDefinition},
        {"bad name", {{{"1A", 'C', 5, 0}}, {}}, ErrorCode::kBadDefinition},
        {"twice", {{{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, {}}, ErrorCode::kBadDefinition},
        {"type", {{{"A", 'X', 5, 0}}, {}}, ErrorCode::kBadDefinition},
        {"C 255", {{{"A", 'C', 255, 0}}, {}}, ErrorCode::kBadDefinition},
        {"N 21", {{{"A", 'N', 21, 0}}, {}}, ErrorCode::kBadDefinition},
        {"N 5.4", {{{"A", 'N', 5, 4}}, {}}, ErrorCode::kBadDefinition},
        {"tag", {{{"A", 'N', 5, 0}}, {"B"}}, ErrorCode::kBadDefinition},
        {"memo tag", {{{"A", 'M', 10, 0}}, {"A"}}, ErrorCode::kBadDefinition},
        {"N 20.4 is fine", {{{"A", 'N', 20, 4}}, {"a"}}, ErrorCode::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Starting at kOk means a call that does not throw is compared as a success, so the
        // accepted row needs no branch of its own.
        ErrorCode got = ErrorCode::kOk;
        try {
            CreateTable(dir.dir() + "X.DBF", c.definition);
        } catch (const EngineError& e) {
            got = e.Code();
        }
        EXPECT_EQ(got, c.error);
        // A refused definition must not leave a table file behind.
        EXPECT_EQ(std::filesystem::exists(dir / "X.DBF"), c.error == ErrorCode::kOk);
    }
    TempDir dir;
    CreateTable(dir.dir() + "X.DBF", ItemsDefinition());
    // The bytes are kept so that the second attempt is shown not only to throw but also to leave
    // the existing table untouched.
    const std::string before = kalv::test::ReadFile(dir / "X.DBF");
    EXPECT_THROW(CreateTable(dir.dir() + "X.DBF", ItemsDefinition()), EngineError);
    EXPECT_EQ(kalv::test::ReadFile(dir / "X.DBF"), before);
    std::filesystem::remove(dir / "X.DBF");
    EXPECT_THROW(CreateTable(dir.dir() + "X.DBF", ItemsDefinition()),
                 EngineError);  // the .DBT is there
    // The leftover memo file alone is enough for a refusal, and the refusal must not leave a new
    // .DBF beside it.
    EXPECT_FALSE(std::filesystem::exists(dir / "X.DBF"));
}

TEST(Alias, ComesFromDatabasesIniOrDefaultsToData) {
    struct Case {
        const char* ini;  // nullptr: no file
        std::string expected;
    };
    TempDir dir;
    const std::string base = dir.dir();
    // An absolute path replaces the base and a relative one is added to it. Section and key match
    // in any case, blanks around the equals sign are dropped, and the result ends in exactly one
    // slash whether or not the value had one. A missing file, section or key gives data/.
    const Case cases[] = {
        {nullptr, base + "data/"},
        {"[Other]\r\nPath=/x\r\n", base + "data/"},
        {"[Kalvinor]\r\nPath=/srv/catalogue\r\n", "/srv/catalogue/"},
        {"[kalvinor]\r\npath = tables/\r\n", base + "tables/"},
        {"[Kalvinor]\r\nOther=1\r\n", base + "data/"},
    };
    for (const Case& c : cases) {
        // All rows share one directory, so the previous row's file has to go first, or the row
        // without a file would read it.
        std::filesystem::remove(dir / "Databases.ini");
        if (c.ini != nullptr)
            kalv::test::WriteFile(dir / "Databases.ini", c.ini);
        EXPECT_EQ(AliasDirectory(base), c.expected) << (c.ini ? c.ini : "none");
        // The same directory without its trailing slash must give the same answer.
        EXPECT_EQ(AliasDirectory(dir.path().string()), c.expected);
    }
}

// Program texts are windows-1251; the alias gives the file-system (UTF-8) directory, and an
// engine error names its file in program text again.
TEST(Alias, ARussianProgramDirectoryIsFoundOnDisk) {
    TempDir dir;
    const std::filesystem::path program = dir.path() / "Прайс";
    std::filesystem::create_directories(program / "Каталог");
    // The value is written in windows-1251 while the directory on disk was created under its UTF-8
    // name, so the alias finds it only by converting. The path is relative and is joined to the
    // program directory.
    kalv::test::WriteFile(program / "Databases.ini",
                          "[Kalvinor]\r\nPath=" + std::string("Каталог"_w) + "\r\n");
    const std::string native = AliasDirectory(dir.dir() + std::string("Прайс"_w));
    EXPECT_EQ(native, (program / "Каталог").string() + "/");

    CreateTable(native + "T.DBF", ItemsDefinition());
    EXPECT_TRUE(std::filesystem::exists(program / "Каталог" / "T.DBF"));
    Table table;
    table.SetDatabaseDirectory(native);
    table.SetTableName("MISSING.DBF");
    try {
        table.Open();
        // Without this line the test would pass silently if Open returned normally.
        ADD_FAILURE() << "opened a missing table";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.FileName(), dir.dir() + std::string("Прайс/Каталог/MISSING.DBF"_w));
    }
}

// The list is kept by hand, so a new error code is covered only once it is added here.
TEST(ErrorTexts, EveryCodeHasItsOwnRussianText) {
    const ErrorCode codes[] = {ErrorCode::kOk,
                               ErrorCode::kFileNotFound,
                               ErrorCode::kCannotOpenFile,
                               ErrorCode::kReadFailed,
                               ErrorCode::kWriteFailed,
                               ErrorCode::kFileExists,
                               ErrorCode::kBadHeader,
                               ErrorCode::kBadField,
                               ErrorCode::kMemoMissing,
                               ErrorCode::kBadMemoFile,
                               ErrorCode::kBadMemoBlock,
                               ErrorCode::kTableLocked,
                               ErrorCode::kNeedExclusive,
                               ErrorCode::kNotOpen,
                               ErrorCode::kMustBeClosed,
                               ErrorCode::kReadOnly,
                               ErrorCode::kNotEditing,
                               ErrorCode::kNoCurrentRecord,
                               ErrorCode::kNoIndex,
                               ErrorCode::kTagNotFound,
                               ErrorCode::kFieldNotFound,
                               ErrorCode::kFieldReadOnly,
                               ErrorCode::kRequiredField,
                               ErrorCode::kValueDoesNotFit,
                               ErrorCode::kOutOfRange,
                               ErrorCode::kBadNumber,
                               ErrorCode::kBadDate,
                               ErrorCode::kBadValue,
                               ErrorCode::kBadDefinition};
    std::set<std::string> texts;
    for (ErrorCode c : codes) texts.insert(ErrorText(c));
    // A set drops duplicates, so its size equals the number of codes only if no two of them share
    // a text.
    EXPECT_EQ(texts.size(), std::size(codes));
    // An unknown number must get a text that none of the listed codes uses.
    EXPECT_EQ(texts.count(ErrorText(std::uint16_t{9999})), 0u);
    const EngineError e(ErrorCode::kTableLocked, "/d/LTOP.DBF");
    // The message is the code's text followed by the file name in brackets, in program text.
    EXPECT_EQ(std::string(e.what()),
              std::string("Таблица занята другим пользователем (файл /d/LTOP.DBF)"_w));
    EXPECT_EQ(e.CodeNumber(), 301);
}

}  // namespace
}  // namespace kalv::dbase::test

// kalvinor-cli check: the texts that hold markup, listed on standard output with their places;
// exit 0 when there is none, 1 when there is one.
#include <gtest/gtest.h>

#include "CliRunInProcess.h"
#include "platform/dbase/Table.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Makes the sample catalogue through the command line, plants markup in it and compares what the
// check command lists. Item texts are planted with the import command, group and subgroup names by
// writing to the tables directly. The listing is expected on standard output and the summary on
// the error stream, so the two are compared separately. Each test starts from a catalogue of its
// own made in SetUp.
CliRun Cli(std::vector<std::string> args) { return RunCliWith(std::move(args)); }

// Renames the record of a table whose field holds the key.
void Rename(const std::string& data, const char* file, const char* key_field, std::int32_t key,
            const std::string& name) {
    // Opened and closed within this function, so the table is no longer held when the check
    // command opens the catalogue.
    dbase::Table table;
    table.SetDatabaseDirectory(data);
    table.SetTableName(file);
    table.Open();
    for (table.First(); !table.Eof(); table.Next()) {
        if (table.GetInteger(key_field) != key) continue;
        table.Edit();
        table.SetText("NAME", name);
        table.Post();
    }
    table.Close();
}

class CliCheckTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a catalogue.
    void SetUp() override { ASSERT_EQ(Cli({"--program-dir", dir.dir(), "init", "--sample"}).code, 0); }
    CliRun Check() { return Cli({"--program-dir", dir.dir(), "check"}); }
    void Import(const std::string& utf8_lines) {
        WriteFile(dir / "import.txt", utf8_lines);
        const CliRun run = Cli({"--program-dir", dir.dir(), "import", "10001", (dir / "import.txt").string(), "--append"});
        // A fatal failure ends only this helper; the calling test is marked failed but goes on.
        ASSERT_EQ(run.code, 0) << run.err;
    }
    TempDir dir;
};

TEST_F(CliCheckTest, TheExampleCatalogueHoldsNoMarkup) {
    const CliRun run = Check();
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("HTML-разметка в текстах каталога не найдена"), std::string::npos) << run.err;
}

TEST_F(CliCheckTest, EachKindOfMarkupIsListedWithItsPlace) {
    // Appended items take the codes after the subgroup's two: 3 to 8.
    Import("1|<b>Жирный</b> корпус|10|шт|-\n"
           "1|Кабель|5|&#1096;т|конец <!-- списка\n"
           "1|Разъём|7|шт|&laquo;папа&raquo;\n"
           "1|Адаптер <?php|7|шт|-\n"
           "1|Разветвитель </td>|7|шт|-\n"
           "1|Ручка <гелевая> & Co, a < b, AT&T|1|шт|R&D отдел\n");
    // Text set directly in a table has to be in code page 1251, whereas the import file above is
    // written in UTF-8.
    Rename(dir.dir() + "data/", "LTOP.DBF", "CODE", 2, Utf8ToCp1251("Услуги &amp; сервис"));
    Rename(dir.dir() + "data/", "LSTOP.DBF", "IDTHIS", 30002, Utf8ToCp1251("Папки <i>и</i> файлы"));
    const CliRun run = Check();
    EXPECT_EQ(run.code, 1) << run.err;
    // Item 4 is listed twice, for its unit and its note, so six item texts and two names make 8.
    // Item 8 is absent: a bracketed Russian word, a lone < and the & in AT&T or R&D do not count
    // as markup.
    EXPECT_EQ(run.out,
              "группа 1, подгруппа 1.1, код 3, наименование: <b>Жирный</b> корпус\n"
              "группа 1, подгруппа 1.1, код 4, ед. изм.: &#1096;т\n"
              "группа 1, подгруппа 1.1, код 4, примечание: конец <!-- списка\n"
              "группа 1, подгруппа 1.1, код 5, примечание: &laquo;папа&raquo;\n"
              "группа 1, подгруппа 1.1, код 6, наименование: Адаптер <?php\n"
              "группа 1, подгруппа 1.1, код 7, наименование: Разветвитель </td>\n"
              "группа 2, наименование: Услуги &amp; сервис\n"
              "группа 3, подгруппа 3.2, наименование: Папки <i>и</i> файлы\n");
    EXPECT_NE(run.err.find("текстов с HTML-разметкой: 8"), std::string::npos) << run.err;
}

TEST_F(CliCheckTest, ArgumentsAreAUsageErrorAndAMissingCatalogueAnError) {
    EXPECT_EQ(Cli({"--program-dir", dir.dir(), "check", "extra"}).code, 2);
    TempDir empty;
    const CliRun run = Cli({"--program-dir", empty.dir(), "check"});
    // With no tables to read the exit code is also 1, so the empty standard output is what tells
    // this from a listing.
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kalv::test

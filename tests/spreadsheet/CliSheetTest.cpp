// kalvinor-cli export (and import of spreadsheets), run in-process over real tables.
#include <sstream>

#include "cli/CliCommand.h"
#include "support/SheetFixture.h"
#include "util/DateText.h"
#include "util/SystemClock.h"

namespace kalv::test {
namespace {

// Runs the command line in-process against a catalogue with one group and two subgroups, and keeps
// what the last run wrote to its output and error streams.
class CliSheet : public SheetFixture {
protected:
    CliSheet() {
        AddGroup(1, "Крепёж");
        AddSubgroup(3, "Болты");
        AddItem({1, "Болт М8", "1,5", "шт", "", {2024, 3, 5}, ""});
        AddSubgroup(4, "Гайки");
        AddItem({1, "Гайка", "2", "шт", "", {2024, 3, 5}, ""});
        // The form is destroyed once the tables are filled, so the fixture's own form is gone
        // while the command works on them. A test that looks at the tables afterwards calls
        // Reopen() first.
        form.reset();
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"kalvinor-cli", "--program-dir", dir.dir()});
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change or go away until RunCli
        // returns.
        for (std::string& a : args) argv.push_back(a.data());
        out.str("");
        err.str("");
        return cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    std::ostringstream out, err;
};

TEST_F(CliSheet, ExportsTheScopeInTheFormatOfTheExtension) {
    EXPECT_EQ(Run({"export", "subgroup", "10004", "--output", dir.dir() + "s.csv"}), 0) << err.str();
    const std::string csv = ReadFile(dir / "s.csv");
    EXPECT_NE(csv.find("Гайка"), std::string::npos);
    EXPECT_EQ(csv.find("Болт"), std::string::npos);
    EXPECT_NE(err.str().find("Готово !"), std::string::npos) << err.str();
    EXPECT_EQ(Run({"export", "all", "--output", dir.dir() + "all.ods"}), 0) << err.str();
    // An upper-case extension counts too; "PK" is the signature of the ZIP container that an XLSX
    // file is.
    EXPECT_EQ(Run({"export", "group", "1", "--output", dir.dir() + "g.XLSX"}), 0) << err.str();
    EXPECT_EQ(ReadFile(dir / "g.XLSX").substr(0, 2), "PK");
}

TEST_F(CliSheet, ExportRefusalsAndUsageErrors) {
    // A request that is well formed but cannot be carried out ends with 1, and a group that does
    // not exist must not leave a file behind.
    EXPECT_EQ(Run({"export", "group", "7", "--output", dir.dir() + "g.csv"}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "g.csv"));
    EXPECT_EQ(Run({"export", "all", "--output", dir.dir() + "missing/x.csv"}), 1);
    EXPECT_NE(err.str().find("Ошибка записи файла"), std::string::npos) << err.str();
    // Malformed command lines end with 2: no output, an unknown extension, no scope, and an extra
    // argument.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export", "all"}, {"export", "all", "--output", "x.txt"},
          {"export", "--output", "x.csv"}, {"export", "all", "--output", "x.csv", "more"}})
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
}

}  // namespace
}  // namespace kalv::test

namespace kalv::test {
namespace {

TEST_F(CliSheet, ImportTellsSpreadsheetsFromTextFilesByContent) {
    // Our own export under a name that says nothing, then the text format under ".csv".
    ASSERT_EQ(Run({"export", "subgroup", "10003", "--output", dir.dir() + "bolts.xlsx"}), 0) << err.str();
    std::filesystem::rename(dir / "bolts.xlsx", dir / "bolts.dat");
    EXPECT_EQ(Run({"import", "10004", dir.dir() + "bolts.dat", "--replace", "--clear"}), 0) << err.str();
    // This line is reported for a spreadsheet and not for a text file, so it tells which reader
    // was used. The code is in column E because the export puts four group and subgroup columns
    // before it.
    EXPECT_NE(err.str().find("[таблица] лист Прайс-лист: Код - E \"Код\"; Наименование - F \"Наименование\""),
              std::string::npos) << err.str();
    WriteFile(dir / "items.csv", "1|Шуруп|3.5|шт|новый\r\n");
    EXPECT_EQ(Run({"import", "10004", dir.dir() + "items.csv", "--append"}), 0) << err.str();
    EXPECT_EQ(err.str().find("[таблица]"), std::string::npos) << err.str();
    Reopen();
    form->Table2.FindKey(std::int64_t{10004});
    // The nut is gone because of --clear. The appended screw has code 1 in its file, but the bolt
    // holds that code, so it becomes 2; its date, which the text line lacks, is today's.
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|Болт М8|1,5|шт||05.03.2024|", "2|Шуруп|3,5|шт|новый|" +
                                                     FormatShortDate(SystemClock().Today(), FixedRegionalSettings()) + "|"}));
}

TEST_F(CliSheet, ImportOfAChosenSheet) {
    ASSERT_EQ(Run({"export", "subgroup", "10003", "--output", dir.dir() + "bolts.ods"}), 0) << err.str();
    EXPECT_EQ(Run({"import", "10004", dir.dir() + "bolts.ods", "--append", "--sheet", "Прайс-лист"}), 0) << err.str();
    // A sheet name that is not in the workbook fails with 1, whereas --sheet with a text file,
    // further down, is a usage error and gives 2.
    EXPECT_EQ(Run({"import", "10004", dir.dir() + "bolts.ods", "--append", "--sheet", "Нет такого"}), 1);
    EXPECT_NE(err.str().find("нет листа Нет такого"), std::string::npos) << err.str();
    WriteFile(dir / "items.txt", "1|Шуруп|3.5|шт|новый\r\n");
    EXPECT_EQ(Run({"import", "10004", dir.dir() + "items.txt", "--append", "--sheet", "x"}), 2);
}

}  // namespace
}  // namespace kalv::test

// kalvinor-cli import, run in-process over real tables in a temporary program directory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "support/FixedPorts.h"
#include "catalogue/CatalogueTables.h"
#include "cli/CliCommand.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace kalv {
namespace {

// Runs the command-line import in-process and judges it by its exit code, its error stream and the
// items left in the tables. The constructor seeds a small catalogue, Run passes arguments as a
// shell would, and Names reads a subgroup back through a new form, so it sees what was stored
// rather than what the import held in memory. The tests expect 0 for a finished import, 1 for one
// that was refused or failed and 2 for wrong arguments.
class CliImport : public ::testing::Test {
protected:
    CliImport() {
        std::filesystem::create_directory(dir / "data");
        // The tables must exist before the form is created over this directory.
        CreateCatalogueTables(dir.dir() + "data/");
        // Group 1 with the subgroups 3 (items 1 and 2) and 4.
        TForm1 form(FormPorts{dialogs, clock, test::FixedRegionalSettings()}, dir.dir());
        // The form is local to the constructor, so it is gone before Run opens the same tables.
        form.FormCreate();
        form.N8Click();
        form.catalogue.InsertByCommand = true;
        for (auto [table, code] : {std::pair{&form.Table1, 1}, {&form.Table2, 3}, {&form.Table2, 4}}) {
            table->Append();
            // CODE is read-only in these tables, so it is unlocked before the code is set on the
            // new record.
            table->SetFieldReadOnly("CODE", false);
            table->SetInteger("CODE", code);
            table->Post();
        }
        form.catalogue.InsertByCommand = false;
        // The key joins both codes: group 1 and subgroup 3 give 10003. The loop left the cursor on
        // subgroup 4, and new items go to the current subgroup.
        form.Table2.FindKey(std::int64_t{10003});
        for (int code : {1, 2}) {
            form.Table3.Append();
            form.Table3.SetInteger("CODE", code);
            form.Table3.SetText("NAME", "old");
            form.Table3.Post();
        }
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), {"kalvinor-cli", "--program-dir", dir.dir(), "import"});
        std::vector<char*> argv;
        // The pointers refer to the strings inside args, so they are taken only after the insert,
        // which may move them.
        for (std::string& a : args) argv.push_back(a.data());
        // Emptied for each run, so the checks on err see the text of the last run alone.
        out.str("");
        err.str("");
        return cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    }

    // The NAME of every item of a subgroup, read apart from any form.
    std::vector<std::string> Names(std::int32_t subgroup_id) {
        TForm1 form(FormPorts{dialogs, clock, test::FixedRegionalSettings()}, dir.dir());
        form.FormCreate();
        // Table3 follows the current subgroup, so after this move its rows are the items of that
        // subgroup only.
        form.Table2.FindKey(std::int64_t{subgroup_id});
        std::vector<std::string> names;
        for (std::size_t row = 0; row < form.Table3.RowCount(); ++row)
            names.push_back(form.Table3.GetTextAt(row, "NAME"));
        return names;
    }

    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    test::FixedClock clock;
    std::ostringstream out, err;
};

TEST_F(CliImport, AppendsIntoTheGivenSubgroup) {
    test::WriteFile(dir / "items.txt", "1|a|1|u|n\r\n2|b|2|u|n\r\n");
    EXPECT_EQ(Run({"10004", dir.dir() + "items.txt", "--append"}), 0) << err.str();
    EXPECT_EQ(Names(10004), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(10003), (std::vector<std::string>{"old", "old"}));
    EXPECT_NE(err.str().find("Готово !"), std::string::npos) << err.str();
}

TEST_F(CliImport, ReplaceAndClearAnswerTheTwoQuestions) {
    test::WriteFile(dir / "items.txt", "2|new|1|u|n\r\n");
    EXPECT_EQ(Run({"--replace", "10003", dir.dir() + "items.txt"}), 0) << err.str();
    // Item 2 has the code given in the file and is overwritten; item 1 is not in the file and
    // stays.
    EXPECT_EQ(Names(10003), (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(Run({"10003", dir.dir() + "items.txt", "--replace", "--clear"}), 0) << err.str();
    // With --clear the subgroup is emptied first, so item 1 is gone as well.
    EXPECT_EQ(Names(10003), (std::vector<std::string>{"new"}));
    const std::string shown = err.str();
    const auto mode = shown.find("Режим : ");
    const auto clear = shown.find("Удалить ВСЕ");
    ASSERT_NE(mode, std::string::npos) << shown;
    ASSERT_NE(clear, std::string::npos) << shown;
    const std::string no = "-> Нет", yes = "-> Да";
    // Takes the first answer after the question's own text. The length is that of the expected
    // word in bytes, since a Cyrillic letter is two bytes in UTF-8.
    EXPECT_EQ(shown.substr(shown.find("-> ", mode), no.size()), no) << shown;
    EXPECT_EQ(shown.substr(shown.find("-> ", clear), yes.size()), yes) << shown;
}

TEST_F(CliImport, RefusalsAndErrorsExitOne) {
    EXPECT_EQ(Run({"10003", dir.dir() + "missing.txt", "--append"}), 1);
    EXPECT_NE(err.str().find("Не вижу файла"), std::string::npos) << err.str();
    test::WriteFile(dir / "items.txt", "1|a|1|u|n\r\n");
    // Group 1 has no subgroup 9, and the next run names a group 2 that does not exist.
    EXPECT_EQ(Run({"10009", dir.dir() + "items.txt", "--append"}), 1);
    EXPECT_EQ(Run({"20003", dir.dir() + "items.txt", "--append"}), 1);
    test::WriteFile(dir / "bad.txt", "x|a|1|u|n\r\n");
    EXPECT_EQ(Run({"10003", dir.dir() + "bad.txt", "--append"}), 1);
    EXPECT_NE(err.str().find("Строка 1 НЕ корректна"), std::string::npos) << err.str();
    // After all the refused runs the subgroup still holds just its two seeded items.
    EXPECT_EQ(Names(10003), (std::vector<std::string>{"old", "old"}));
}

TEST_F(CliImport, ANonRegularFileEndsTheImportAtOnceAndChangesNothing) {
    // Opening a pipe that has no writer blocks, and /dev/zero never ends, so the test can finish
    // only if the kind of file is checked before reading.
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
    // The link makes sure that the target is judged, not the link itself.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
    for (const std::string& file : {dir.dir() + "fifo.txt", std::string("/dev/zero"),
                                    dir.dir() + "zero.txt", std::string("/dev/null")}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Run({"10003", file, "--append"}), 1);
        EXPECT_NE(err.str().find("не обычный файл"), std::string::npos) << err.str();
        EXPECT_EQ(Names(10003), (std::vector<std::string>{"old", "old"}));
    }
    // The refused pipe must still be in its place, neither removed nor replaced.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.txt"));
    test::WriteFile(dir / "items.txt", "1|a|1|u|n\r\n");
    EXPECT_EQ(Run({"10003", dir.dir() + "items.txt", "--append"}), 0) << err.str();
    // Appending does not replace: the file's item has code 1, which is already taken, and still
    // becomes a third item.
    EXPECT_EQ(Names(10003), (std::vector<std::string>{"old", "old", "a"}));
}

TEST_F(CliImport, UsageErrorsExitTwo) {
    // The file is not created, yet 2 is expected and not 1, so the arguments are judged before the
    // file is looked for.
    const std::string file = dir.dir() + "items.txt";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"10003", file}, {"10003", file, "--append", "--replace"},
          {"x", file, "--append"}, {"10003", "--append"}, {"10003", file, "more", "--append"},
          {"10003", file, "--append", "--yes"}})
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
}

}  // namespace
}  // namespace kalv

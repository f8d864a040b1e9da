// kalvinor-cli html: the scope made current through the grids, the menu's handler run with the
// program directory's settings, the answers from the options, and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "generator/GeneratorFixture.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// Runs the html command in this process on the catalogue of the fixture and checks the files it
// writes, its messages and its exit codes. Cli puts the program name and the program directory
// before the arguments and empties both streams, so that out and err hold what the latest run
// wrote. Each test fills the catalogue before its first run; the settings file is written by hand
// where a set of pages is wanted.
class CliHtmlTest : public GeneratorFixture {
protected:
    int Cli(std::vector<std::string> args) {
        args.insert(args.begin(), {"kalvinor-cli", "--program-dir", dir.dir()});
        // The pointers lead into the strings of args, so the insertion has to come first and args
        // must not change until RunCli returns.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        out.str({});
        err.str({});
        return cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    }
    std::ostringstream out, err;
};

TEST_F(CliHtmlTest, EachScopeWritesTheDocumentOfItsMenuCommand) {
    AddSampleCatalogue();
    EXPECT_EQ(Cli({"html", "subgroup", "10001", "--output", dir.dir() + "sg.htm"}), 0) << err.str();
    EXPECT_EQ(Cli({"html", "group", "1", "--output", dir.dir() + "g.htm"}), 0) << err.str();
    EXPECT_EQ(Cli({"html", "all", "--output", dir.dir() + "all.htm"}), 0) << err.str();
    // The system's decimal separator may differ from the tests' comma: compare without prices.
    for (const auto& [file, expected] : {std::pair{"sg.htm", "single/subgroup.htm"},
                                         {"g.htm", "single/group.htm"},
                                         {"all.htm", "single/all.htm"}}) {
        // Commas and points become the same sign in both texts, so "1,50" equals "1.50" while any
        // other difference still shows.
        std::string written = ReadFile(dir / file), wanted = Expected(expected);
        for (std::string* s : {&written, &wanted})
            for (char& c : *s)
                if (c == ',' || c == '.') c = '#';
        EXPECT_EQ(written, wanted) << file;
    }
}

TEST_F(CliHtmlTest, ASetFollowsTheSettingsFileAndYesClearsTheDirectory) {
    AddSampleCatalogue();
    fs::create_directory(dir / "set");
    WriteFile(dir / "set" / "old.htm", "stale");
    // The directory of the set comes from the settings, which is why the runs below need no
    // --output.
    WriteFile(dir / "Kalvinor.ini",
              "[HTML]\r\nSeparateGroup=1\r\nSeparateSGroup=1\r\nNameDirSeparate=" + dir.dir() +
                  "set\r\n");
    EXPECT_EQ(Cli({"html", "all", "--yes"}), 0) << err.str();
    const auto files = FilesIn(dir / "set");
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(files.count("old.htm"), 0u);
    EXPECT_EQ(files.count("price.htm"), 1u);

    WriteFile(dir / "set" / "old.htm", "stale");
    // Without --yes the run succeeds too, but the directory is not cleared and the stale page
    // stays.
    EXPECT_EQ(Cli({"html", "group", "3"}), 0) << err.str();
    EXPECT_EQ(FilesIn(dir / "set").count("old.htm"), 1u);
}

TEST_F(CliHtmlTest, RefusalsAndUsageErrors) {
    AddSampleCatalogue();
    // Exit code 1 is for a well-formed request that cannot be carried out, such as a group the
    // catalogue lacks. Code 2 is for arguments that make no command: a missing or malformed
    // number, an unknown scope, one word too many.
    EXPECT_EQ(Cli({"html", "group", "7", "--output", dir.dir() + "x.htm"}), 1);
    EXPECT_NE(err.str().find("нет группы 7"), std::string::npos);
    EXPECT_EQ(Cli({"html", "subgroup", "10009", "--output", dir.dir() + "x.htm"}), 1);
    EXPECT_EQ(Cli({"html", "group", "1"}), 1);  // the save dialog cancelled
    EXPECT_FALSE(fs::exists(dir / "x.htm"));
    EXPECT_EQ(Cli({"html", "group"}), 2);
    EXPECT_EQ(Cli({"html", "group", "x1"}), 2);
    EXPECT_EQ(Cli({"html", "everything"}), 2);
    EXPECT_EQ(Cli({"html", "all", "extra"}), 2);
    // This device can be opened but refuses what is written with "no space left", so the case
    // shows that a failed write reaches the exit code.
    EXPECT_EQ(Cli({"html", "all", "--output", "/dev/full"}), 1);
}

}  // namespace
}  // namespace kalv::test

// Paths given on the command line that windows-1251 cannot hold are refused before anything is
// written ("中文.htm", "prog-αβγ", "José"); those it can hold (Russian letters, "№") are used
// exactly as given.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli/CliRunInProcess.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// Runs the program in this process with paths windows-1251 cannot hold, and compares the directory
// before and after each run. Tree gives the relative names of all entries below a root as a set,
// so that a new name stands out whatever order the file system lists them in. Names say nothing of
// contents, so the settings file is read and compared separately. The cases share one directory,
// and the list of names is therefore taken again before each run.
std::set<std::string> Tree(const fs::path& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root))
        names.insert(fs::relative(e.path(), root).string());
    return names;
}

TEST(CliPaths, AnUnrepresentablePathIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    ASSERT_EQ(RunCliWith({"--program-dir", dir.dir(), "init", "--sample"}).code, 0);
    test::WriteFile(dir / "ok.txt", "1|a|1|u|n\r\n");
    // The file to import really exists under this name, so the refusal comes from the name and not
    // from a missing file.
    fs::create_directory(dir / "中文");
    test::WriteFile(dir / "中文" / "items.txt", "1|a|1|u|n\r\n");
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"--program-dir", dir.dir(), "html", "all", "--output", dir.dir() + "中文.htm"}},
        {{"--program-dir", dir.dir(), "html", "all", "--output", dir.dir() + "prog-αβγ/a.htm"}},
        {{"--program-dir", dir.dir(), "html", "all", "--output", dir.dir() + "José.htm"}},
        {{"--program-dir", dir.dir(), "import", "10001", dir.dir() + "中文/items.txt", "--append"}},
        {{"--program-dir", dir.dir(), "report", "all", "--pdf", dir.dir() + "отчёт-αβγ.pdf"}},
        {{"--program-dir", dir.dir() + "prog-αβγ", "init"}},
    };
    for (const Case& c : cases) {
        // The third argument is the command in each case. In the last case it is also the last
        // argument, so the trace reads "init init".
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        const auto before = Tree(dir.path());
        const std::string settings = ReadFile(dir / "Kalvinor.ini");
        const CliRun run = RunCliWith(c.args);
        EXPECT_EQ(run.code, 1) << run.err;
        EXPECT_NE(run.err.find("содержит знаки, которых нет в кодировке windows-1251"),
                  std::string::npos)
            << run.err;
        const auto after = Tree(dir.path());
        for (const std::string& name : after)
            EXPECT_TRUE(before.count(name)) << "written: " << name;
        // A question mark is the usual substitute for a character a code page lacks; one in a name
        // would mean the path had been converted with loss and then used.
        for (const std::string& name : after)
            EXPECT_EQ(name.find('?'), std::string::npos) << name;
        EXPECT_EQ(ReadFile(dir / "Kalvinor.ini"), settings);
    }
    // Names windows-1251 holds are used exactly as given.
    const CliRun html = RunCliWith(
        {"--program-dir", dir.dir(), "html", "all", "--output", dir.dir() + "Цены-№1.htm"});
    EXPECT_EQ(html.code, 0) << html.err;
    EXPECT_TRUE(fs::exists(dir / "Цены-№1.htm"));
}

}  // namespace
}  // namespace kalv::test

// The choice of the program directory and what the first start puts into it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/programdir/ProgramDirectory.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;
using Source = ProgramDirectorySource;

// Each case fills the six inputs in the order of the rule: command line, environment, executable
// directory, XDG data directory, home, and whether portable installs are allowed. The inputs after
// the winning one stay filled where possible, so a case shows that the winner outranks them and
// not merely that it is accepted.
TEST(ChooseProgramDirectory, FollowsTheOrderOfTheRule) {
    TempDir exe;  // a directory this user may write
    // current_path() has no slash at its end, while the directories compared here do.
    // "mine/../cat" must come out as this directory plus "cat/", with the "mine/.." part folded
    // away although no "mine" is created here.
    const std::string cwd = fs::current_path().string() + "/";
    struct Case {
        const char* what;
        ProgramDirectoryInputs inputs;
        std::string dir;
        Source source;
    };
    // The result ends in one slash whether or not the input does: "/opt/cat" gives "/opt/cat/",
    // and both "/x" and "/x/" give "/x/kalvinor/". Only the two user data bases get the program's
    // own name added; a directory from the first three sources is used as it is.
    const Case cases[] = {
        {"the command line first", {"/opt/cat", "/k", exe.dir(), "/x", "/h", true}, "/opt/cat/",
         Source::kCommandLine},
        {"a relative command line from here", {"mine/../cat", "/k", exe.dir(), "/x", "/h", true},
         cwd + "cat/", Source::kCommandLine},
        {"then KALVINOR_HOME", {"", "/k/", exe.dir(), "/x", "/h", true}, "/k/",
         Source::kEnvironment},
        {"then a writable executable directory", {"", "", exe.dir(), "/x", "/h", true}, exe.dir(),
         Source::kExecutable},
        {"never in a build without portable installs", {"", "", exe.dir(), "/x", "/h", false},
         "/x/kalvinor/", Source::kUserData},
        {"a missing executable directory", {"", "", "/nonexistent/bin/", "/x/", "/h", true},
         "/x/kalvinor/", Source::kUserData},
        {"no XDG_DATA_HOME: under the home", {"", "", "/nonexistent/bin/", "", "/h", true},
         "/h/.local/share/kalvinor/", Source::kUserData},
        {"a relative XDG_DATA_HOME is ignored", {"", "", "/nonexistent/bin/", "data", "/h/", true},
         "/h/.local/share/kalvinor/", Source::kUserData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramDirectory chosen = ChooseProgramDirectory(c.inputs);
        EXPECT_EQ(chosen.dir, c.dir);
        EXPECT_EQ(chosen.source, c.source);
    }
}

// The last component is replaced, not extended: "/usr/bin/" loses "bin" and gains
// "share/kalvinor/". The second input has no slash at its end and must be treated in the same way.
TEST(SharedDataDirectory, IsShareKalvinorBesideBin) {
    EXPECT_EQ(SharedDataDirectory("/usr/bin/"), "/usr/share/kalvinor/");
    EXPECT_EQ(SharedDataDirectory("/home/u/.local/share/kalvinor/bin"),
              "/home/u/.local/share/kalvinor/share/kalvinor/");
}

class PrepareTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root / "share/reports");
        for (const char* name : {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"})
            WriteFile(root / "share/reports" / name, std::string("report ") + name + "\n");
        // A directory among the report files, there to show that only files are copied.
        fs::create_directory(root / "share/reports/not-a-file");
    }
    // The shared directory itself, one level above "reports", so the code under test has to add
    // that part.
    std::string Shared() const { return root.dir() + "share/"; }

    TempDir root;
};

TEST_F(PrepareTest, AFirstStartMakesTheDirectoryAndCopiesTheReportFiles) {
    for (const Source source : {Source::kUserData, Source::kEnvironment}) {
        // The number of the source keeps the two rounds apart, so the second is a first start as
        // well. Neither "home<n>" nor "kalvinor" below it exists yet, so two levels have to be
        // made.
        const std::string dir = root.dir() + "home" + std::to_string(int(source)) + "/kalvinor/";
        EXPECT_EQ(PrepareProgramDirectory({dir, source}, Shared()), std::nullopt);
        for (const char* name : {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"})
            EXPECT_EQ(ReadFile(dir + name), std::string("report ") + name + "\n");
        EXPECT_FALSE(fs::exists(dir + "not-a-file"));
        // A temporary file left over from copying would raise this count to 4. A copied
        // "not-a-file" directory would not be counted, hence the separate check above.
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir)) files += entry.is_regular_file();
        EXPECT_EQ(files, 3u) << "no temporary file is left";
    }
}

TEST_F(PrepareTest, AnEditedReportFileIsKeptAndAMissingOneComesBack) {
    const std::string dir = root.dir() + "program/";
    ASSERT_EQ(PrepareProgramDirectory({dir, Source::kUserData}, Shared()), std::nullopt);
    WriteFile(dir + "LAll.RPT", "my own layout\n");
    fs::remove(dir + "LGrp.RPT");
    WriteFile(dir + "Kalvinor.ini", "[HTML]\r\n");
    // The second start finds the directory in place and must treat each file by itself: the edited
    // LAll.RPT stays, the deleted LGrp.RPT is copied again, and a file that is no report is not
    // touched. It uses another source than the first start, so the executable directory is shown
    // to be refilled too.
    EXPECT_EQ(PrepareProgramDirectory({dir, Source::kExecutable}, Shared()), std::nullopt);
    EXPECT_EQ(ReadFile(dir + "LAll.RPT"), "my own layout\n");
    EXPECT_EQ(ReadFile(dir + "LGrp.RPT"), "report LGrp.RPT\n");
    EXPECT_EQ(ReadFile(dir + "Kalvinor.ini"), "[HTML]\r\n");
}

TEST_F(PrepareTest, AGivenDirectoryIsNotMadeAndNoSharedDirectoryCopiesNothing) {
    const std::string typed = root.dir() + "typo/";
    // A missing directory from the command line is left missing and is not reported here either,
    // so a mistyped path does not leave a new directory behind.
    EXPECT_EQ(PrepareProgramDirectory({typed, Source::kCommandLine}, Shared()), std::nullopt);
    EXPECT_FALSE(fs::exists(typed));
    const std::string dir = root.dir() + "fresh/";
    // A missing shared directory is no problem to report: the program directory is still made and
    // stays empty.
    EXPECT_EQ(PrepareProgramDirectory({dir, Source::kUserData}, root.dir() + "nowhere/"),
              std::nullopt);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrepareTest, ADirectoryThatCannotBeMadeIsSaid) {
    // A regular file in the place of a parent directory makes the creation fail for every user,
    // also for root, whom missing write permission would not stop.
    WriteFile(root / "file", "in the way");
    const std::optional<std::string> problem =
        PrepareProgramDirectory({root.dir() + "file/kalvinor/", Source::kUserData}, Shared());
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("не удается создать каталог программы " + root.dir() + "file/kalvinor/"),
              std::string::npos)
        << *problem;
}

}  // namespace
}  // namespace kalv::test

// The program directory rule through the real program: kalvinor-cli, installed into a prefix
// with its shared report files, makes its catalogue where the rule says. A read-only executable
// directory is tried as a user who is not root (runuser -u nobody when the tests run as root,
// who may write anywhere; a directory without write permission otherwise).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kReports[] = {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"};
constexpr uid_t kNobody = 65534;

class ProgramDirectoryRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::permissions(root.path(), fs::perms(0755));
        fs::create_directories(bin());
        fs::create_directories(root / "prefix/share/kalvinor/reports");
        fs::copy_file(BuiltProgram("src/cli/kalvinor-cli"), bin() + "kalvinor-cli");
        for (const char* name : kReports)
            fs::copy_file(SourcePath(std::string("reports/") + name),
                          root / "prefix/share/kalvinor/reports" / name);
    }

    std::string bin() const { return root.dir() + "prefix/bin/"; }

    // kalvinor-cli init with only the environment given (KALVINOR_HOME and XDG_DATA_HOME unset
    // unless given), as this user or as one who may not write the executable's directory.
    ProcessResult Init(const std::vector<std::string>& environment,
                       const std::vector<std::string>& options = {}, bool read_only = false) {
        std::vector<std::string> args;
        std::string program = "/usr/bin/env";
        if (read_only && ::geteuid() == 0) {
            program = "/usr/sbin/runuser";
            args = {"-u", "nobody", "--", "/usr/bin/env"};
        } else if (read_only) {
            fs::permissions(bin(), fs::perms(0555));
        }
        args.insert(args.end(), {"-u", "KALVINOR_HOME", "-u", "XDG_DATA_HOME",
                                 "ASAN_OPTIONS=detect_leaks=0"});
        args.insert(args.end(), environment.begin(), environment.end());
        args.push_back(bin() + "kalvinor-cli");
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("init");
        ProcessResult result = RunProcess(program, args);
        if (read_only && ::geteuid() != 0) fs::permissions(bin(), fs::perms(0755));
        return result;
    }

    // A directory the other user may write (theirs when the tests run as root).
    std::string TheirDirectory(const std::string& name) {
        const fs::path dir = root / name;
        fs::create_directories(dir);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
        }
        return dir.string() + "/";
    }

    static void ExpectProgramDirectory(const std::string& dir) {
        EXPECT_TRUE(fs::exists(dir + "data/LTOP.DBF")) << dir;
        for (const char* name : kReports)
            EXPECT_EQ(ReadFile(dir + name), ReadFile(SourcePath(std::string("reports/") + name)))
                << dir << name;
    }

    TempDir root;
};

TEST_F(ProgramDirectoryRunTest, TheCommandLineComesFirst) {
    const std::string dir = root.dir() + "given/";
    fs::create_directory(dir);
    const ProcessResult r = Init({"KALVINOR_HOME=" + root.dir() + "home"}, {"--program-dir", dir});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectProgramDirectory(dir);
    EXPECT_FALSE(fs::exists(root / "home"));
    EXPECT_FALSE(fs::exists(bin() + "data"));
}

TEST_F(ProgramDirectoryRunTest, ThenKalvinorHomeMadeOnFirstStart) {
    const std::string dir = root.dir() + "home/kalvinor/";
    const ProcessResult r = Init({"KALVINOR_HOME=" + dir, "XDG_DATA_HOME=" + root.dir() + "xdg"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectProgramDirectory(dir);
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(ProgramDirectoryRunTest, ThenTheExecutablesDirectoryWhenItIsWritable) {
    const ProcessResult r = Init({"XDG_DATA_HOME=" + root.dir() + "xdg"});
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectProgramDirectory(bin());
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(ProgramDirectoryRunTest, AReadOnlyExecutablesDirectoryLeadsToTheUsersDataDirectory) {
    const std::string xdg = TheirDirectory("xdg");
    const ProcessResult r = Init({"XDG_DATA_HOME=" + xdg, "HOME=" + root.dir() + "nohome"}, {},
                                 /*read_only=*/true);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectProgramDirectory(xdg + "kalvinor/");
    EXPECT_FALSE(fs::exists(bin() + "data"));

    const std::string home = TheirDirectory("home");
    const ProcessResult by_home = Init({"HOME=" + home}, {}, /*read_only=*/true);
    ASSERT_EQ(by_home.status, 0) << by_home.err;
    ExpectProgramDirectory(home + ".local/share/kalvinor/");
    EXPECT_FALSE(fs::exists(bin() + "data"));
}

TEST_F(ProgramDirectoryRunTest, ASecondStartKeepsTheUsersReportFiles) {
    const std::string dir = root.dir() + "home/";
    ASSERT_EQ(Init({"KALVINOR_HOME=" + dir}).status, 0);
    WriteFile(dir + "LAll.RPT", "my own layout\n");
    const ProcessResult again = Init({"KALVINOR_HOME=" + dir});
    EXPECT_EQ(again.status, 1) << "the catalogue is there already: " << again.err;
    EXPECT_EQ(ReadFile(dir + "LAll.RPT"), "my own layout\n");
}

}  // namespace
}  // namespace kalv::test

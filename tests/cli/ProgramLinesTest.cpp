// The command lines of the three programs as processes: help and version on standard output with
// exit 0, a usage error in Russian with exit 2, and the report runtime finding a report file
// named without a directory in the program directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "KalvVersion.h"
#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

// Starts the three built programs as processes and checks their exit status and what they print on
// each stream. The table pairs the name a program gives itself in its messages with the path it is
// built under, and the first test walks through it. The second test lets two of the programs work
// together: kalvinor-cli fills a program directory, then kalvinor-report takes a report from it
// and writes a PDF there.
struct Program {
    const char* name;
    const char* built;
};
const Program kPrograms[] = {
    {"kalvinor", "src/gui/kalvinor"},
    {"kalvinor-cli", "src/cli/kalvinor-cli"},
    {"kalvinor-report", "src/report/kalvinor-report"},
};

// No screen: help and version must not need one.
const std::vector<std::string> kNoScreen = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

TEST(ProgramLines, HelpAndVersionAreAnsweredWithoutAScreen) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        for (const char* help : {"--help", "-h"}) {
            const ProcessResult r = RunProcess(BuiltProgram(p.built), {help}, kNoScreen);
            EXPECT_EQ(r.status, 0) << r.err;
            // A search from the right limited to position 0 can match at the very start or not at
            // all, so this checks that the text begins with the usage line.
            EXPECT_EQ(r.out.rfind(std::string("Использование: ") + p.name + " ", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("--program-dir КАТАЛОГ"), std::string::npos);
            EXPECT_NE(r.out.find("$XDG_DATA_HOME/kalvinor"), std::string::npos);
            EXPECT_EQ(r.err, "");
        }
        const ProcessResult v = RunProcess(BuiltProgram(p.built), {"--version"}, kNoScreen);
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.out, std::string(p.name) + " " + KALV_VERSION + "\n");
        const ProcessResult bad = RunProcess(BuiltProgram(p.built), {"--bogus"}, kNoScreen);
        // Status 2 stands for a command line that was not understood; a well-formed request that
        // fails, like the missing report in the next test, gives 1.
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err.rfind(std::string(p.name) + ": неизвестный параметр: --bogus\n", 0), 0u)
            << bad.err;
    }
}

TEST(ProgramLines, TheReportRuntimeTakesABareReportNameFromTheProgramDirectory) {
    TempDir dir;
    ASSERT_EQ(RunProcess(BuiltProgram("src/cli/kalvinor-cli"),
                         {"--program-dir", dir.dir(), "init", "--sample"}).status, 0);
    // LGrp.RPT is the one report copied here. LAll.RPT stays out, which is what makes the second
    // run fail.
    std::filesystem::copy_file(SourcePath("reports/LGrp.RPT"), dir / "LGrp.RPT");
    const std::string pdf = dir.dir() + "g.pdf";
    // The options stand on both sides of the report name and in both spellings, with an equals
    // sign and as two arguments.
    const ProcessResult r = RunProcess(BuiltProgram("src/report/kalvinor-report"),
                                       {"--pdf=" + pdf, "LGrp.RPT", "--program-dir=" + dir.dir(),
                                        "--value", "@CodeGrp=<1>"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
    // After "--" the name is taken as the report and not as an option. The full path in the
    // message shows where the bare name was looked for.
    const ProcessResult missing = RunProcess(BuiltProgram("src/report/kalvinor-report"),
                                             {"--program-dir", dir.dir(), "--pdf", pdf, "--", "LAll.RPT"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Не удается прочитать файл отчета " + dir.dir() + "LAll.RPT"),
              std::string::npos)
        << missing.err;
}

}  // namespace
}  // namespace kalv::test

// kalvinor-cli report: the menu's print commands from a script; with --pdf the runtime writes the
// pages and the command exits with the runtime's status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/ProcessRun.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

// Gives each test its own program directory, filled by the real init command and the report files
// from the source tree. Tests may therefore damage or delete files without affecting one another.
class CliReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // half-made directory.
        const ProcessResult init = Cli({"init", "--sample"});
        ASSERT_EQ(init.status, 0) << init.err;
        for (const char* name : {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"})
            std::filesystem::copy_file(SourcePath(std::string("reports/") + name), dir / name);
    }

    // kalvinor-cli with the runtime of this build first on the search path.
    ProcessResult Cli(std::vector<std::string> args) {
        // The directory option has to stand before the subcommand, hence the insertion at the
        // front. The vector is passed by value, so the caller's list stays as it was.
        args.insert(args.begin(), {"--program-dir", dir.dir()});
        // PATH may be unset, and a null pointer must not be added to a string.
        const char* path = std::getenv("PATH");
        return RunProcess(BuiltProgram("src/cli/kalvinor-cli"), args,
                          {"PATH=" + BuiltProgram("src/report") + ":" + (path ? path : "")});
    }

    std::string PdfText(const std::string& pdf) {
        // The final dash sends the text to standard output, and UTF-8 makes it comparable with the
        // Russian literals.
        const ProcessResult r = RunProcess("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        // A fatal assertion needs a void function, so a failure is recorded here and the text is
        // still returned.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    TempDir dir;
};

TEST_F(CliReportTest, EachScopeWritesItsPdf) {
    struct Case {
        std::vector<std::string> args;
        const char* shown;
        const char* not_shown;
    };
    // A null not_shown skips the absence check, as the whole catalogue leaves nothing out.
    // Subgroup 10002 is group 1 times 10000 plus code 2, which is why its heading says 2.
    const Case cases[] = {
        {{"report", "all"}, "Группа 3. Канцелярские товары", nullptr},
        {{"report", "group", "2"}, "Диагностика компьютера", "Мониторы"},
        {{"report", "subgroup", "10002"}, "Подгруппа 2. Мониторы", "Системные блоки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        // The last argument keeps the files apart: out-all.pdf, out-2.pdf and out-10002.pdf.
        const std::string pdf = dir.dir() + "out-" + c.args.back() + ".pdf";
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--pdf", pdf});
        const ProcessResult r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = PdfText(pdf);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        if (c.not_shown) {
            EXPECT_EQ(text.find(c.not_shown), std::string::npos);
        }
    }
}

TEST_F(CliReportTest, RefusalsAndUsageErrorsHaveTheirExitCodes) {
    // The number is well formed but the request is refused, which gives 1. The malformed command
    // lines below give 2.
    EXPECT_EQ(Cli({"report", "group", "99", "--pdf", dir.dir() + "x.pdf"}).status, 1);
    EXPECT_EQ(Cli({"report"}).status, 2);
    EXPECT_EQ(Cli({"report", "group"}).status, 2);
    EXPECT_EQ(Cli({"report", "group", "one"}).status, 2);
    EXPECT_EQ(Cli({"report", "everything"}).status, 2);
    EXPECT_EQ(Cli({"report", "all", "extra"}).status, 2);

    std::filesystem::remove(dir / "LSGrp.RPT");
    const ProcessResult missing = Cli({"report", "subgroup", "10001", "--pdf", dir.dir() + "x.pdf"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("НЕ обнаружен файл-отчет : " + dir.dir() + "LSGrp.RPT"),
              std::string::npos)
        << missing.err;
    // Both refused commands named x.pdf, so this covers the unknown group as well as the deleted
    // report file.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
}

TEST_F(CliReportTest, TheRuntimesFailureIsTheCommandsExitStatus) {
    WriteFile(dir / "LAll.RPT", "not a report\n");
    const ProcessResult r = Cli({"report", "all", "--pdf", dir.dir() + "x.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kalvinor-report: Ошибка в файле отчета " + dir.dir() + "LAll.RPT, строка 1"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.pdf"));
}

// Without --pdf the command waits for the runtime: a report that could not be shown (no screen)
// or printed (no printer) is a refusal, not a success.
TEST_F(CliReportTest, AReportNeitherShownNorPrintedIsARefusal) {
    struct Case {
        const char* preview;
        const char* says;
    };
    const Case cases[] = {
        {"1", "kalvinor-report: Нет экрана для предварительного просмотра: отчет не показан."},
        {"0", "kalvinor-report: Принтер не найден"},
    };
    const std::string settings = ReadFile(dir / "Kalvinor.ini");
    const std::size_t preview = settings.find("Preview=");
    // Calling replace with npos would throw, so the test stops here with the settings text
    // instead.
    ASSERT_NE(preview, std::string::npos) << settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview);
        std::string changed = settings;
        // Nine characters are the eight of "Preview=" and its one-digit value. Each case edits the
        // settings as first read, so the position stays valid.
        changed.replace(preview, 9, std::string("Preview=") + c.preview);
        WriteFile(dir / "Kalvinor.ini", changed);
        const char* path = std::getenv("PATH");
        // Started directly because Cli sets nothing but PATH. The blank display variables take the
        // screen away, and the CUPS socket path that does not exist takes the printers away.
        const ProcessResult r = RunProcess(
            BuiltProgram("src/cli/kalvinor-cli"), {"--program-dir", dir.dir(), "report", "all"},
            {"PATH=" + BuiltProgram("src/report") + ":" + (path ? path : ""), "DISPLAY=",
             "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "CUPS_SERVER=/nonexistent/socket"});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace kalv::test

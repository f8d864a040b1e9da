/*
 * Follows a report request from its properties to the command line of an external report program.
 * A Report fills a ReportRun and hands it to a runtime, which turns the run into an argument list
 * and starts a program with it. Recording fakes and a small shell script stand at the far end, so
 * a test can read back what was passed. Error texts arrive in code page 1251 and are converted to
 * UTF-8 before they are compared with the literals here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

#include "printing/PdfReportRuntime.h"
#include "printing/Report.h"
#include "printing/ReportRuntimeCommand.h"
#include "printing/StartedReportRuntime.h"
#include "support/RecordingStarter.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using Args = std::vector<std::string>;

// Stores a copy of the run, so a test can read it after Report::Run has returned.
class RecordingRuntime : public ReportRuntime {
public:
    void Run(const ReportRun& run) override { runs.push_back(run); }
    std::vector<ReportRun> runs;
};

TEST(Report, RunHandsEveryPropertyToTheRuntime) {
    RecordingRuntime runtime;
    Report report(runtime);
    // The slash is already part of ReportDir, and the joined path expected below has exactly one.
    report.ReportDir = "/opt/kalvinor/";
    report.ReportName = "LGrp.RPT";
    report.Preview = true;
    report.PrintCopies = 2;
    report.InitialValues = {"@CodeGrp=<12>"};
    report.Run();
    ASSERT_EQ(runtime.runs.size(), 1u);
    const ReportRun& run = runtime.runs[0];
    EXPECT_EQ(run.report_file, "/opt/kalvinor/LGrp.RPT");
    EXPECT_EQ(run.initial_values, Args{"@CodeGrp=<12>"});
    EXPECT_TRUE(run.preview);
    EXPECT_EQ(run.copies, 2);
    // The page range and the record limit were not set above, so these are the values a Report
    // sends by default.
    EXPECT_EQ(run.start_page, 1);
    EXPECT_EQ(run.end_page, 9999);
    EXPECT_EQ(run.max_records, 0);
}

TEST(Report, ARunWithoutARuntimeIsAnError) {
    Report report;
    EXPECT_THROW(report.Run(), std::logic_error);
}

TEST(ReportRuntimeCommand, PreviewPrintAndPdfCommandLines) {
    ReportRun run;
    // The space in the directory has to stay inside one argument, neither quoted nor split.
    run.report_file = "/opt/k k/LSGrp.RPT";
    run.initial_values = {"@idSGrp=<120003>"};
    run.preview = true;
    // The file comes first, then the value behind its own --value, then the mode. A preview
    // carries no --copies.
    EXPECT_EQ(ReportRuntimeArguments(run),
              (Args{"/opt/k k/LSGrp.RPT", "--value", "@idSGrp=<120003>", "--preview"}));
    run.preview = false;
    run.initial_values.clear();
    // Printing does carry the count, here the 1 that a new ReportRun holds. With the values
    // cleared, no --value remains.
    EXPECT_EQ(ReportRuntimeArguments(run), (Args{"/opt/k k/LSGrp.RPT", "--print", "--copies", "1"}));
    // The same run in PDF form: the target path replaces --print and --copies.
    EXPECT_EQ(ReportRuntimePdfArguments(run, "/tmp/o.pdf"),
              (Args{"/opt/k k/LSGrp.RPT", "--pdf", "/tmp/o.pdf"}));
}

TEST(StartedReportRuntime, StartsTheRuntimeWithSeparateArguments) {
    test::RecordingStarter starter;
    StartedReportRuntime runtime(starter, "/opt/k/kalvinor-report");
    ReportRun run;
    run.report_file = "/opt/k/LGrp.RPT";
    run.initial_values = {"@CodeGrp=<12>"};
    run.preview = false;
    runtime.Run(run);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, "/opt/k/kalvinor-report");
    EXPECT_EQ(starter.calls[0].arguments,
              (Args{"/opt/k/LGrp.RPT", "--value", "@CodeGrp=<12>", "--print", "--copies", "1"}));
}

TEST(StartedReportRuntime, AStartThatFailsIsAnErrorNamingTheCommandLine) {
    test::RecordingStarter starter;
    // The failure code set here reappears as the 2 at the end of the expected message.
    starter.result = start_result::kFileNotFound;
    StartedReportRuntime runtime(starter, "/nowhere/kalvinor-report");
    ReportRun run;
    run.report_file = "/opt/k/LAll.RPT";
    run.preview = true;
    try {
        runtime.Run(run);
        // Reached when Run returns normally; without it a missing exception would let the test
        // pass.
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(Cp1251ToUtf8(error.what()),
                  "Не удается запустить программу отчетов: /nowhere/kalvinor-report "
                  "/opt/k/LAll.RPT --preview (код ошибки 2)");
    }
}

TEST(ReportRuntimeProgram, IsBesideTheRunningProgramOrOnTheSearchPath) {
    // The test program has no kalvinor-report beside it unless the build put one there.
    const std::string program = ReportRuntimeProgram();
    // A bare name leaves the lookup to the search path. The slash in the suffix makes the whole
    // file name match, not just its ending.
    EXPECT_TRUE(program == "kalvinor-report" || program.ends_with("/kalvinor-report")) << program;
}

// A stand-in runtime: a shell script that records its arguments and exits with a given status.
std::string FakeRuntime(const test::TempDir& dir, int status) {
    const std::string path = dir.dir() + "fake-report";
    // One argument per line goes into a file named args beside the script, so the result does not
    // depend on the current directory. The redirection replaces the file at each start, and the
    // script needs the execute bit set below before it can be started.
    test::WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args\"\nexit " +
                              std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(PdfReportRuntime, WaitsForTheRuntimeAndKeepsItsStatus) {
    test::TempDir dir;
    // Statuses 1 and 2 must come back as values, not exceptions. Each pass rewrites the same
    // script and args file.
    for (const int status : {0, 1, 2}) {
        PdfReportRuntime runtime(dir.dir() + "out.pdf", FakeRuntime(dir, status));
        // Before a run there is no status at all, which differs from status 0.
        EXPECT_FALSE(runtime.ExitStatus());
        ReportRun run;
        run.report_file = "/p/LGrp.RPT";
        run.initial_values = {"@CodeGrp=<>"};
        runtime.Run(run);
        EXPECT_EQ(runtime.ExitStatus(), status);
        // The angle brackets arrive unchanged; a shell reading this command line would have taken
        // them for redirections.
        EXPECT_EQ(test::ReadFile(dir / "args"),
                  "/p/LGrp.RPT\n--value\n@CodeGrp=<>\n--pdf\n" + dir.dir() + "out.pdf\n");
    }
}

TEST(PdfReportRuntime, APdfThatLeadsToAProtectedFileIsRefusedBeforeTheRuntimeStarts) {
    test::TempDir dir;
    test::WriteFile(dir / "LTOP.DBF", "table");
    ::symlink((dir / "LTOP.DBF").c_str(), (dir / "link.pdf").c_str());
    // The first name is the protected file itself, the second a symbolic link to it, so comparing
    // path texts alone would miss the second.
    for (const char* pdf : {"LTOP.DBF", "link.pdf"}) {
        PdfReportRuntime runtime(dir.dir() + pdf, FakeRuntime(dir, 0));
        runtime.Protect({{dir.dir() + "LTOP.DBF", std::string("таблица каталога"_w)}});
        ReportRun run;
        run.report_file = "/p/LAll.RPT";
        try {
            runtime.Run(run);
            ADD_FAILURE() << pdf << ": started";
        } catch (const std::runtime_error& e) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // beginning of the message and leaves its ending open.
            EXPECT_EQ(Cp1251ToUtf8(e.what()).rfind("Нельзя записать \"" + dir.dir() + pdf + "\": это таблица каталога", 0), 0u)
                << Cp1251ToUtf8(e.what());
        }
        EXPECT_FALSE(runtime.ExitStatus());
        // The script would have created args, so its absence proves that the refusal came before
        // the start.
        EXPECT_FALSE(std::filesystem::exists(dir / "args")) << "the runtime was not started";
        EXPECT_EQ(test::ReadFile(dir / "LTOP.DBF"), "table");
    }
    // The counterpart: protecting one file must not block a PDF written to a different path.
    PdfReportRuntime runtime(dir.dir() + "out.pdf", FakeRuntime(dir, 0));
    runtime.Protect({{dir.dir() + "LTOP.DBF", std::string("таблица каталога"_w)}});
    runtime.Run(ReportRun{});
    EXPECT_EQ(runtime.ExitStatus(), 0) << "another file is written as before";
}

TEST(PdfReportRuntime, ARuntimeThatCannotBeStartedIsAnError) {
    test::TempDir dir;
    PdfReportRuntime runtime(dir.dir() + "out.pdf", dir.dir() + "missing-report");
    ReportRun run;
    run.report_file = "/p/LAll.RPT";
    // A failed start throws, unlike a program that ran and returned a nonzero status, and it
    // leaves the status empty.
    EXPECT_THROW(runtime.Run(run), std::runtime_error);
    EXPECT_FALSE(runtime.ExitStatus());
}

}  // namespace
}  // namespace kalv

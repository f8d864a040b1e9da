// PdfReportRuntime: a ReportRuntime for scripts (kalvinor-cli report --pdf). Each run starts
// kalvinor-report with --pdf FILE instead of showing or printing, waits for it to end and keeps
// its exit status (0: the PDF file was written; otherwise the runtime has said why on the
// standard error it shares with this process). The runtime is started directly, without a
// shell; a runtime that cannot be started raises std::runtime_error. A PDF file that leads to
// one of the program's own files (Protect) is refused with std::runtime_error before the
// runtime starts.
#pragma once

#include <optional>
#include <string>

#include "printing/ReportRuntime.h"
#include "util/ProtectedFiles.h"

namespace kalv {

class PdfReportRuntime : public ReportRuntime {
public:
    // program: the runtime's executable (by default where ReportRuntimeProgram finds it).
    explicit PdfReportRuntime(std::string pdf_file, std::string program = {});

    // The files the PDF must never be written onto.
    void Protect(ProtectedFiles files) { protected_ = std::move(files); }

    void Run(const ReportRun& run) override;

    // The exit status of the last run (128 + the signal for a runtime that was killed);
    // nothing before the first run.
    std::optional<int> ExitStatus() const { return exit_status_; }

private:
    std::string pdf_file_;
    std::string program_;
    std::optional<int> exit_status_;
    ProtectedFiles protected_;
};

// WaitedReportRuntime: the same for a run shown or printed as the run says (kalvinor-cli report
// without --pdf): the runtime shows or prints the report, the caller waits for it and learns
// whether anything was shown or printed from its exit status.
class WaitedReportRuntime : public ReportRuntime {
public:
    explicit WaitedReportRuntime(std::string program = {});

    void Run(const ReportRun& run) override;
    std::optional<int> ExitStatus() const { return exit_status_; }

private:
    std::string program_;
    std::optional<int> exit_status_;
};

// Runs program with the arguments (windows-1251 texts, handed over in the system's UTF-8; the
// program looked up on the search path when it has no "/"), waits for it and returns its exit
// status. A program that cannot be started raises
// std::runtime_error with ReportRuntimeStartError.
int RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kalv

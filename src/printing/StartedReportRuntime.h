// StartedReportRuntime: the real ReportRuntime of the program. Each run starts kalvinor-report
// through the ProgramStarter, detached, with the report file, the initial values and
// --preview or --print --copies N as separate arguments (no shell), and returns at once.
// A start that fails raises std::runtime_error naming the command line and the start result.
#pragma once

#include <string>

#include "platform/starter/ProgramStarter.h"
#include "printing/ReportRuntime.h"

namespace kalv {

class StartedReportRuntime : public ReportRuntime {
public:
    // program: the runtime's executable (by default where ReportRuntimeProgram finds it).
    explicit StartedReportRuntime(ProgramStarter& starter, std::string program = {});

    void Run(const ReportRun& run) override;

private:
    ProgramStarter& starter_;
    std::string program_;
};

// The error text of a runtime that could not be started (windows-1251).
std::string ReportRuntimeStartError(std::string_view command_line, int code);

}  // namespace kalv

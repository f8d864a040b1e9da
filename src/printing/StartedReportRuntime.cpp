/*
 * Turns a run into arguments, starts the report program with them and reports only a failed start,
 * because nothing here waits for the program to end.
 */
#include "printing/StartedReportRuntime.h"

#include <stdexcept>

#include "printing/ReportRuntimeCommand.h"
#include "util/CodePage.h"

namespace kalv {

// An empty program is resolved once, here; later runs reuse the same path or bare name.
StartedReportRuntime::StartedReportRuntime(ProgramStarter& starter, std::string program)
    : starter_(starter), program_(program.empty() ? ReportRuntimeProgram() : std::move(program)) {}

void StartedReportRuntime::Run(const ReportRun& run) {
    const std::vector<std::string> args = ReportRuntimeArguments(run);
    const int result = starter_.Start(program_, args, ShowMode::Normal);
    // The command line is composed just for the message; the start itself took the arguments
    // separately.
    if (!StartSucceeded(result))
        throw std::runtime_error(ReportRuntimeStartError(ComposeCommandLine(program_, args), result));
}

std::string ReportRuntimeStartError(std::string_view command_line, int code) {
    std::string text("Не удается запустить программу отчетов: "_w);
    text += command_line;
    text += " (код ошибки "_w;
    text += std::to_string(code);
    text += ")";
    return text;
}

}  // namespace kalv

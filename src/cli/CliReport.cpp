// kalvinor-cli report all | group CODE | subgroup ID [--pdf FILE]: the printed reports of the
// "Печать" menu. The group (and subgroup) are made current by moving the grids, as a user does;
// the paper question is answered OK (the command is the request). Without --pdf the menu's
// handler starts the report runtime as the window does (shown first or printed at once, as the
// preview switch of the settings file says) and the command ends at once. With --pdf the runtime
// writes the pages into FILE instead; the command waits for it and exits with its status.
#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/CliScope.h"
#include "cli/ConsoleDialogs.h"
#include "app/TForm1.h"
#include "printing/PdfReportRuntime.h"
#include "util/NativePath.h"
#include "util/SystemClock.h"

namespace kalv::cli {

namespace {

int RunReportCommand(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const std::optional<std::string> pdf = TakeOption(args, "--pdf");
    const CliScope scope = TakeScope(args);
    ExpectNoMoreArgs(args);
    if (pdf && pdf->empty()) throw CliUsageError("--pdf needs a file name");

    ConsoleAnswers answers;
    answers.ok_cancel = Answer::Ok;
    ConsoleDialogs dialogs(invocation.err, std::move(answers));
    SystemClock clock;
    std::optional<PdfReportRuntime> pdf_runtime;
    if (pdf) pdf_runtime.emplace(PathFromNative(std::filesystem::absolute(*pdf).string()));
    TForm1 form(FormPorts{dialogs, clock, RegionalSettings::FromSystemLocale(), nullptr,
                          pdf_runtime ? &*pdf_runtime : nullptr},
                invocation.program_dir);
    form.FormCreate();
    if (dialogs.ErrorsShown() > 0) return kExitRefused;

    if (!MakeScopeCurrent(form, scope, invocation.err)) return kExitRefused;
    if (scope.kind == CliScope::kAll) form.N7Click();
    if (scope.kind == CliScope::kGroup) form.N15Click();
    if (scope.kind == CliScope::kSubgroup) form.N16Click();
    if (dialogs.ErrorsShown() > 0) return kExitRefused;
    if (pdf_runtime) return pdf_runtime->ExitStatus().value_or(kExitRefused);
    return kExitOk;
}

const CliCommandRegistration kReport{
    {"report", "report all | group CODE | subgroup ID [--pdf FILE]", RunReportCommand}};

}  // namespace

}  // namespace kalv::cli

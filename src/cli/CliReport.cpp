// kalvinor-cli report (all | group CODE | subgroup ID) [--pdf FILE]: the printed reports of the
// "Печать" menu. The group (and subgroup) are made current by moving the grids, as a user does;
// the paper question is answered OK (the command is the request). Without --pdf the menu's
// handler runs the report runtime as the window does (shown first or printed at once, as the
// preview switch of the settings file says); with --pdf the runtime writes the pages into FILE
// instead. Either way the command waits for the runtime and exits with its status, so a report
// that could not be shown, printed or written is a non-zero exit.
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

struct ReportOptions {
    std::vector<std::string> scope;
    std::optional<std::string> pdf;
};

int RunReportCommand(const CliInvocation& invocation, const ReportOptions& options) {
    const CliScope scope = ParseScope(options.scope);
    const std::optional<std::string>& pdf = options.pdf;
    if (pdf && pdf->empty()) throw CliUsageError("пустое имя файла после --pdf");

    ConsoleAnswers answers;
    answers.ok_cancel = Answer::Ok;
    ConsoleDialogs dialogs(invocation.err, std::move(answers));
    SystemClock clock;
    std::optional<PdfReportRuntime> pdf_runtime;
    std::optional<WaitedReportRuntime> waited_runtime;
    if (pdf)
        pdf_runtime.emplace(ExactPathFromNative(std::filesystem::absolute(*pdf).string()));
    else
        waited_runtime.emplace();
    ReportRuntime& runtime = pdf_runtime ? static_cast<ReportRuntime&>(*pdf_runtime) : *waited_runtime;
    TForm1 form(FormPorts{dialogs, clock, RegionalSettings::FromSystemLocale(), nullptr, &runtime},
                invocation.program_dir);
    form.FormCreate();
    if (dialogs.ErrorsShown() > 0) return kExitRefused;
    if (pdf_runtime) pdf_runtime->Protect(form.ProgramFiles());

    if (!MakeScopeCurrent(form, scope, invocation.err)) return kExitRefused;
    if (scope.kind == CliScope::kAll) form.N7Click();
    if (scope.kind == CliScope::kGroup) form.N15Click();
    if (scope.kind == CliScope::kSubgroup) form.N16Click();
    if (dialogs.ErrorsShown() > 0) return kExitRefused;
    const std::optional<int> status =
        pdf_runtime ? pdf_runtime->ExitStatus() : waited_runtime->ExitStatus();
    if (!status) return kExitRefused;
    return *status == 0 ? kExitOk : kExitRefused;
}

CliRun DefineReport(CliSyntax& syntax) {
    auto options = std::make_shared<ReportOptions>();
    DeclareScope(syntax, options->scope);
    syntax.Option("--pdf", options->pdf, "ФАЙЛ", "записать отчет в PDF-файл вместо печати");
    return [options](const CliInvocation& invocation) {
        return RunReportCommand(invocation, *options);
    };
}

const CliCommandRegistration kReport{
    {"report", std::string("report ") + kScopeSynopsis + " [--pdf ФАЙЛ]",
     "печатный отчет (показ или печать, как в настройках, или PDF-файл); ждет программу отчетов",
     DefineReport}};

}  // namespace

}  // namespace kalv::cli

// kalvinor-cli report all | group CODE | subgroup ID [--pdf FILE]: the printed reports of the
// "Печать" menu. The group (and subgroup) are made current by moving the grids, as a user does;
// the paper question is answered OK (the command is the request). Without --pdf the menu's
// handler starts the report runtime as the window does (shown first or printed at once, as the
// preview switch of the settings file says) and the command ends at once. With --pdf the runtime
// writes the pages into FILE instead; the command waits for it and exits with its status.
#include <charconv>
#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/ConsoleDialogs.h"
#include "app/TForm1.h"
#include "printing/PdfReportRuntime.h"
#include "util/NativePath.h"
#include "util/SystemClock.h"

namespace kalv::cli {

namespace {

std::int32_t ParseKey(const std::string& text, const char* what) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw CliUsageError(std::string("not a ") + what + ": " + text);
    return value;
}

// Finds the record by its key and moves the table's grid onto its row.
bool MoveGridTo(dbase::DataSource& source, std::int64_t key) {
    dbase::Table& table = source.GetTable();
    if (!table.FindKey(key)) return false;
    const std::optional<std::size_t> row = table.CurrentRow();
    if (!row) return false;
    source.MoveToRow(*row);
    return true;
}

int RunReportCommand(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const std::optional<std::string> pdf = TakeOption(args, "--pdf");
    if (args.empty()) throw CliUsageError("give all, group CODE or subgroup ID");
    const std::string scope = args[0];
    std::int32_t key = 0;
    if (scope == "group" || scope == "subgroup") {
        if (args.size() < 2) throw CliUsageError(scope + " needs its number");
        key = ParseKey(args[1], scope == "group" ? "group code" : "subgroup identifier");
        args.erase(args.begin(), args.begin() + 2);
    } else if (scope == "all") {
        args.erase(args.begin());
    } else {
        throw CliUsageError("unknown scope: " + scope);
    }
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

    bool found = true;
    if (!form.RunTableAction([&] {
            if (scope == "group") found = MoveGridTo(form.DataSource1, key);
            if (scope == "subgroup")
                found = MoveGridTo(form.DataSource1, key / 10000) &&
                        MoveGridTo(form.DataSource2, key);
        }))
        return kExitRefused;
    if (!found) {
        invocation.err << "kalvinor-cli: no " << scope << ' ' << key << '\n';
        return kExitRefused;
    }
    if (scope == "all") form.N7Click();
    if (scope == "group") form.N15Click();
    if (scope == "subgroup") form.N16Click();
    if (dialogs.ErrorsShown() > 0) return kExitRefused;
    if (pdf_runtime) return pdf_runtime->ExitStatus().value_or(kExitRefused);
    return kExitOk;
}

const CliCommandRegistration kReport{
    {"report", "report all | group CODE | subgroup ID [--pdf FILE]", RunReportCommand}};

}  // namespace

}  // namespace kalv::cli

// kalvinor-cli html subgroup ID | group CODE | all [--output FILE] [--yes]: the document
// commands of the "HTML-файл" menu. The group (and subgroup) are made current as a user makes
// them current, by moving the grids; then the menu's handler of that scope runs with the
// settings of the program directory, a single document or a set as they say. --output answers
// the save dialog of a single-document run (made absolute); --yes answers OK to the question
// whether the directory of a set is to be cleared. A single-document run without --output has
// its dialog cancelled, writes nothing and ends with the refusal exit code.
#include <filesystem>

#include "cli/CliForm.h"
#include "cli/CliScope.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

int RunHtml(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const std::optional<std::string> output = TakeOption(args, "--output");
    const bool yes = TakeFlag(args, "--yes");
    const CliScope scope = TakeScope(args);
    ExpectNoMoreArgs(args);

    ConsoleAnswers answers;
    if (output) answers.save_file = PathFromNative(std::filesystem::absolute(*output).string());
    answers.ok_cancel = yes ? Answer::Ok : Answer::Cancel;
    CliForm cli(invocation, std::move(answers));
    TForm1& form = cli.form;
    form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();

    if (!MakeScopeCurrent(form, scope, invocation.err)) return kExitRefused;
    const bool single = !form.Settings.CheckBox13 && !form.Settings.CheckBox14;
    if (scope.kind == CliScope::kSubgroup) form.N17Click();
    if (scope.kind == CliScope::kGroup) form.N19Click();
    if (scope.kind == CliScope::kAll) form.N18Click();
    if (single && !output) {
        invocation.err << "kalvinor-cli: no document written: give --output FILE\n";
        return kExitRefused;
    }
    return cli.ExitCode();
}

const CliCommandRegistration kHtml{
    {"html", "html subgroup ID | group CODE | all [--output FILE] [--yes]", RunHtml}};

}  // namespace

}  // namespace kalv::cli

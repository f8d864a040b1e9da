// kalvinor-cli html (all | group CODE | subgroup ID) [--output FILE] [--yes]: the document
// commands of the "HTML-файл" menu. The group (and subgroup) are made current as a user makes
// them current, by moving the grids; then the menu's handler of that scope runs with the
// settings of the program directory, a single document or a set as they say. --output answers
// the save dialog of a single-document run (made absolute); --yes answers OK to the question
// whether the directory of a set is to be cleared. A single-document run without --output has
// its dialog cancelled, writes nothing and ends with the refusal exit code. "--output -" is the
// standard output (the document goes there as it is written; the messages stay on stderr).
#include <filesystem>

#include "cli/CliForm.h"
#include "cli/CliScope.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

struct HtmlOptions {
    std::vector<std::string> scope;
    std::optional<std::string> output;
    bool yes = false;
};

// The save dialog's answer for what was typed: a full path; "-" is the standard output.
std::string OutputPath(const std::string& typed) {
    if (typed.empty()) throw CliUsageError("пустое имя файла после --output");
    if (typed == "-") return "/dev/stdout";
    return ExactPathFromNative(std::filesystem::absolute(typed).string());
}

int RunHtml(const CliInvocation& invocation, const HtmlOptions& options) {
    const CliScope scope = ParseScope(options.scope);
    const std::optional<std::string>& output = options.output;
    const bool yes = options.yes;

    ConsoleAnswers answers;
    if (output) answers.save_file = OutputPath(*output);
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
        invocation.err << "kalvinor-cli: документ не записан: укажите --output ФАЙЛ\n";
        return kExitRefused;
    }
    return cli.ExitCode();
}

CliRun DefineHtml(CliSyntax& syntax) {
    auto options = std::make_shared<HtmlOptions>();
    DeclareScope(syntax, options->scope);
    syntax.Option("-o,--output", options->output, "ФАЙЛ",
                  "файл одного документа (ответ окну сохранения); - — стандартный вывод");
    syntax.Flag("-y,--yes", options->yes,
                "очистить каталог набора документов, если программа спросит (без него — нет)");
    return [options](const CliInvocation& invocation) { return RunHtml(invocation, *options); };
}

const CliCommandRegistration kHtml{
    {"html", std::string("html ") + kScopeSynopsis + " [--output ФАЙЛ] [--yes]",
     "HTML-документ прайс-листа (один документ или набор, как в настройках)", DefineHtml}};

}  // namespace

}  // namespace kalv::cli

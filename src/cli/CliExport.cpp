// kalvinor-cli export (all | group CODE | subgroup ID) --output FILE: the spreadsheet export of
// the menu "Импорт/Экспорт", the format by FILE's extension (.xlsx, .ods or .csv). The group
// (and subgroup) are made current as a user makes them current; --output answers the save
// dialog (made absolute).
#include <filesystem>

#include "cli/CliForm.h"
#include "cli/CliScope.h"
#include "spreadsheet/SheetExport.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

struct ExportOptions {
    std::vector<std::string> scope;
    std::optional<std::string> output;
};

int RunExport(const CliInvocation& invocation, const ExportOptions& options) {
    const CliScope scope = ParseScope(options.scope);
    if (!options.output || options.output->empty()) throw CliUsageError("укажите --output ФАЙЛ");
    const std::string path = PathFromNative(std::filesystem::absolute(*options.output).string());
    if (!sheet::FormatOfName(path))
        throw CliUsageError("имя файла должно кончаться на .xlsx, .ods или .csv");

    ConsoleAnswers answers;
    answers.save_file = path;
    CliForm cli(invocation, std::move(answers));
    TForm1& form = cli.form;
    form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    if (!MakeScopeCurrent(form, scope, invocation.err)) return kExitRefused;
    if (scope.kind == CliScope::kSubgroup) form.NExportSubgroupClick();
    if (scope.kind == CliScope::kGroup) form.NExportGroupClick();
    if (scope.kind == CliScope::kAll) form.NExportAllClick();
    return cli.ExitCode();
}

CliRun DefineExport(CliSyntax& syntax) {
    auto options = std::make_shared<ExportOptions>();
    DeclareScope(syntax, options->scope);
    syntax.Option("-o,--output", options->output, "ФАЙЛ",
                  "файл таблицы: .xlsx, .ods или .csv (формат по расширению)");
    return [options](const CliInvocation& invocation) { return RunExport(invocation, *options); };
}

const CliCommandRegistration kExport{
    {"export", std::string("export ") + kScopeSynopsis + " --output ФАЙЛ",
     "таблица товаров (XLSX, ODS или CSV) по подгруппе, группе или всему списку", DefineExport}};

}  // namespace

}  // namespace kalv::cli

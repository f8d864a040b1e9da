// kalvinor-cli import SUBGROUP_ID FILE (--append | --replace) [--clear]: the text-file import
// into that subgroup, with edit mode switched on first. The open dialog is answered with FILE
// (made absolute), the mode question with Yes (--append) or No (--replace), the deletion
// question with Yes (--clear) or No.
#include <filesystem>

#include "cli/CliForm.h"
#include "cli/CliScope.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

// The file as the open dialog gives it: a full path in windows-1251.
std::string DialogPath(const std::string& typed) {
    const std::string full = std::filesystem::absolute(typed).string();
    return PathFromNative(full);
}

struct ImportOptions {
    std::optional<std::string> subgroup;
    std::optional<std::string> file;
    bool append = false;
    bool replace = false;
    bool clear = false;
};

int RunImport(const CliInvocation& invocation, const ImportOptions& options) {
    const bool append = options.append;
    const bool clear = options.clear;
    if (options.append == options.replace) throw CliUsageError("укажите одно из --append и --replace");
    if (!options.subgroup || !options.file)
        throw CliUsageError("нужны ИД_ПОДГРУППЫ и ФАЙЛ");
    const CliScope subgroup{CliScope::kSubgroup,
                            ParseCliNumber(*options.subgroup, "идентификатор подгруппы")};
    if (options.file->empty()) throw CliUsageError("пустое имя файла");
    const std::string& file = *options.file;

    ConsoleAnswers answers;
    answers.open_file = DialogPath(file);
    answers.yes_no_cancel_sequence = {append ? Answer::Yes : Answer::No,
                                      clear ? Answer::Yes : Answer::No};
    CliForm cli(invocation, std::move(answers));
    cli.form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    cli.form.N8Click();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    if (!MakeScopeCurrent(cli.form, subgroup, invocation.err)) return kExitRefused;
    cli.form.N26Click();
    return cli.ExitCode();
}

CliRun DefineImport(CliSyntax& syntax) {
    auto options = std::make_shared<ImportOptions>();
    syntax.Positional("ИД_ПОДГРУППЫ", options->subgroup, "подгруппа, в которую идут товары");
    syntax.Positional("ФАЙЛ", options->file, "текстовый файл: товар в строке, пять полей через |");
    syntax.Flag("--append", options->append, "добавить товары к товарам подгруппы");
    syntax.Flag("--replace", options->replace, "заменить ими товары подгруппы");
    syntax.Flag("--clear", options->clear, "с --replace: удалить ВСЕ товары подгруппы без вопроса");
    return [options](const CliInvocation& invocation) { return RunImport(invocation, *options); };
}

const CliCommandRegistration kImport{
    {"import", "import ИД_ПОДГРУППЫ ФАЙЛ (--append | --replace) [--clear]",
     "импорт товаров из текстового файла в подгруппу (режим редактирования включается сам)",
     DefineImport}};

}  // namespace

}  // namespace kalv::cli

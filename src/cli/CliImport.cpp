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

int RunImport(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const bool append = TakeFlag(args, "--append");
    const bool replace = TakeFlag(args, "--replace");
    const bool clear = TakeFlag(args, "--clear");
    if (append == replace) throw CliUsageError("give one of --append and --replace");
    if (args.size() < 2) throw CliUsageError("SUBGROUP_ID and FILE are needed");
    const CliScope subgroup{CliScope::kSubgroup, ParseCliNumber(args[0], "subgroup identifier")};
    const std::string file = args[1];
    args.erase(args.begin(), args.begin() + 2);
    ExpectNoMoreArgs(args);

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

const CliCommandRegistration kImport{
    {"import", "import SUBGROUP_ID FILE (--append | --replace) [--clear]", RunImport}};

}  // namespace

}  // namespace kalv::cli

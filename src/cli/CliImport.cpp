// kalvinor-cli import SUBGROUP_ID FILE (--append | --replace) [--clear]: the text-file import
// into that subgroup, with edit mode switched on first. The open dialog is answered with FILE
// (made absolute), the mode question with Yes (--append) or No (--replace), the deletion
// question with Yes (--clear) or No.
#include <charconv>
#include <filesystem>

#include "cli/CliForm.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

std::int32_t ParseSubgroupId(const std::string& text) {
    std::int32_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size())
        throw CliUsageError("not a subgroup identifier: " + text);
    return id;
}

// The file as the open dialog gives it: a full path in windows-1251.
std::string DialogPath(const std::string& typed) {
    const std::string full = std::filesystem::absolute(typed).string();
    return PathFromNative(full);
}

// Makes the group of the subgroup's identifier range and then the subgroup current.
bool MakeSubgroupCurrent(TForm1& form, std::int32_t subgroup_id) {
    const std::int32_t group_code = subgroup_id / 10000;
    if (!form.Table1.FindKey(std::int64_t{group_code})) return false;
    form.catalogue.LinkSubgroups(false);
    if (!form.Table2.FindKey(std::int64_t{subgroup_id})) return false;
    form.catalogue.LinkItems(false);
    return true;
}

int RunImport(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    const bool append = TakeFlag(args, "--append");
    const bool replace = TakeFlag(args, "--replace");
    const bool clear = TakeFlag(args, "--clear");
    if (append == replace) throw CliUsageError("give one of --append and --replace");
    if (args.size() < 2) throw CliUsageError("SUBGROUP_ID and FILE are needed");
    const std::int32_t subgroup_id = ParseSubgroupId(args[0]);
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
    bool found = false;
    if (!cli.form.RunHandler([&] { found = MakeSubgroupCurrent(cli.form, subgroup_id); }))
        return kExitRefused;
    if (!found) {
        invocation.err << "kalvinor-cli: no subgroup " << subgroup_id << '\n';
        return kExitRefused;
    }
    cli.form.N26Click();
    return cli.ExitCode();
}

const CliCommandRegistration kImport{
    {"import", "import SUBGROUP_ID FILE (--append | --replace) [--clear]", RunImport}};

}  // namespace

}  // namespace kalv::cli

// kalvinor-cli pack: "Упаковка и РеИндексация" with edit mode switched on first.
#include "cli/CliForm.h"

namespace kalv::cli {

namespace {

int RunPack(const CliInvocation& invocation) {
    CliForm cli(invocation);
    cli.form.FormCreate();
    if (cli.ExitCode() != kExitOk)
        return cli.ExitCode();
    cli.form.N8Click();
    if (cli.ExitCode() != kExitOk)
        return cli.ExitCode();
    cli.form.N13Click();
    return cli.ExitCode();
}

const CliCommandRegistration kPack{
    {"pack", "pack", "упаковка и переиндексация таблиц (режим редактирования включается сам)",
     [](CliSyntax&) -> CliRun { return RunPack; }}};

}  // namespace

}  // namespace kalv::cli

// kalvinor-cli pack: "Упаковка и РеИндексация" with edit mode switched on first.
#include "cli/CliForm.h"

namespace kalv::cli {

namespace {

int RunPack(const CliInvocation& invocation) {
    std::vector<std::string> args = invocation.args;
    ExpectNoMoreArgs(args);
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

const CliCommandRegistration kPack{{"pack", "pack", RunPack}};

}  // namespace

}  // namespace kalv::cli

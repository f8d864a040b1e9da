// kalvinor-cli check: the texts of the whole catalogue that hold HTML markup (the classic
// document form writes them unchanged, so they act as markup there), one line each on standard
// output: where it is (group, subgroup, item code), which text, and the text itself. Exits 0
// when no text holds markup, 1 when one does (or the catalogue cannot be read).
#include "catalogue/MarkupCheck.h"
#include "cli/CliForm.h"

namespace kalv::cli {

namespace {

int RunCheck(const CliInvocation& invocation) {
    CliForm cli(invocation);
    TForm1& form = cli.form;
    form.FormCreate();
    if (cli.ExitCode() != kExitOk) return cli.ExitCode();
    std::vector<MarkedText> found;
    if (!form.RunHandler([&] { found = FindMarkedTexts(form.catalogue); })) return kExitRefused;
    for (const MarkedText& m : found)
        invocation.out << Cp1251ToUtf8(MarkedPlace(m)) << ", " << Cp1251ToUtf8(MarkedFieldName(m.field))
                       << ": " << Cp1251ToUtf8(m.text) << "\n";
    if (found.empty()) {
        invocation.err << "kalvinor-cli: HTML-разметка в текстах каталога не найдена\n";
        return kExitOk;
    }
    invocation.err << "kalvinor-cli: текстов с HTML-разметкой: " << found.size() << "\n";
    return kExitRefused;
}

const CliCommandRegistration kCheck{
    {"check", "check",
     "тексты каталога с HTML-разметкой (выход 0: таких нет, 1: есть)",
     [](CliSyntax&) -> CliRun { return RunCheck; }}};

}  // namespace

}  // namespace kalv::cli

// The main form as kalvinor-cli runs it: TForm1 over the program directory with the console
// Dialogs, the system clock and the regional settings of the locale. A command makes one,
// runs the form's handlers as the menu would, and ends with ExitCode(): kExitRefused when the
// form showed an error box, kExitOk otherwise.
#pragma once

#include <ostream>

#include "app/TForm1.h"
#include "cli/CliCommand.h"
#include "cli/ConsoleDialogs.h"
#include "util/SystemClock.h"

namespace kalv::cli {

class CliForm {
  public:
    CliForm(const CliInvocation& invocation, ConsoleAnswers answers = {})
        : CliForm(invocation.program_dir, invocation.err, std::move(answers)) {}
    CliForm(const std::string& program_dir, std::ostream& err, ConsoleAnswers answers = {})
        : dialogs(err, std::move(answers)),
          form(FormPorts{dialogs, clock, RegionalSettings::FromSystemLocale()}, program_dir) {}

    int ExitCode() const { return dialogs.ErrorsShown() > 0 ? kExitRefused : kExitOk; }

    ConsoleDialogs dialogs;
    SystemClock clock;
    TForm1 form;
};

}  // namespace kalv::cli

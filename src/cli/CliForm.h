// The main form as kalvinor-cli runs it: TForm1 over the program directory with the console
// Dialogs, the system clock and the regional settings of the locale. A command makes one,
// runs the form's handlers as the menu would, and ends with ExitCode(): kExitRefused when the
// form showed an error box, kExitOk otherwise.
// When the error stream is a terminal (CliInvocation::terminal), long work shows its progress
// there (TerminalProgress), and every box's line first clears the progress line.
#pragma once

#include <memory>
#include <ostream>

#include "app/TForm1.h"
#include "cli/CliCommand.h"
#include "cli/ConsoleDialogs.h"
#include "cli/TerminalProgress.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "util/SystemClock.h"

namespace kalv::cli {

class CliForm {
  public:
    CliForm(const CliInvocation& invocation, ConsoleAnswers answers = {})
        : CliForm(invocation.program_dir, invocation.err, std::move(answers),
                  invocation.terminal) {}
    CliForm(const std::string& program_dir, std::ostream& err, ConsoleAnswers answers = {},
            const CliTerminal& terminal = {})
        : dialogs(err, std::move(answers)),
          progress_(terminal.progress ? std::make_unique<TerminalProgress>(
                                            err, terminal.columns, terminal.show_after)
                                      : nullptr),
          progress_dialogs_(progress_ ? std::make_unique<ProgressAwareDialogs>(dialogs, *progress_)
                                      : nullptr),
          form(FormPorts{progress_dialogs_ ? static_cast<Dialogs&>(*progress_dialogs_) : dialogs,
                         clock, RegionalSettings::FromSystemLocale(), nullptr, nullptr,
                         progress_.get()},
               program_dir) {}

    int ExitCode() const { return dialogs.ErrorsShown() > 0 ? kExitRefused : kExitOk; }

    ConsoleDialogs dialogs;
    SystemClock clock;
    std::unique_ptr<TerminalProgress> progress_;                // on a terminal only
    std::unique_ptr<ProgressAwareDialogs> progress_dialogs_;  // the dialogs over progress_
    TForm1 form;
};

}  // namespace kalv::cli

#include "launch/LaunchProgram.h"

#include "util/CodePage.h"
#include "util/StringCapacity.h"

namespace kalv {

std::string LaunchFailureText(std::string_view command_line, int code) {
    std::string text(std::string_view("ОШИБКА ЗАПУСКА : "_w));
    text += command_line;
    text += "  (КодОшибки="_w;
    text += std::to_string(code);
    text += ')';
    return text;
}

void LaunchProgram(ProgramStarter& starter, Dialogs& dialogs, std::string_view program,
                   const std::string& document, ShowMode mode) {
    const int result = starter.Start(program, {document}, mode);
    if (StartSucceeded(result)) return;
    dialogs.Beep(BeepKind::CriticalStop);
    // The command line is a text of at most 255 characters, as the user reads it; the program
    // itself was given the whole file name.
    const std::string command_line = Capped(ComposeCommandLine(program, {document}));
    dialogs.Message(MessageKind::Error, LaunchFailureText(command_line, result));
}

}  // namespace kalv

// LaunchProgram: starts another program on one document and goes on at once.
//
// The command line as the user reads it is program + " " + document (no quotes); the program
// receives the document as one argument, whatever blanks or quotes it holds. When the start
// fails, LaunchProgram reports it itself (critical-stop beep, then an error box naming the
// command line, cut to its first 255 characters, and the error code) and gives the caller
// nothing back.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialogs/Dialogs.h"
#include "platform/starter/ProgramStarter.h"

namespace kalv {

void LaunchProgram(ProgramStarter& starter, Dialogs& dialogs, std::string_view program,
                   const std::string& document, ShowMode mode);

// The failure text: "ОШИБКА ЗАПУСКА : " + command line + "  (КодОшибки=" + code + ")".
std::string LaunchFailureText(std::string_view command_line, int code);

}  // namespace kalv

// The report runtime as a program (kalvinor-report): parses the command line, loads the report
// file, assigns the initial values, opens the catalogue of the report file's directory
// read-only, and shows the pages in the preview window, prints them on the default printer or
// writes them to a PDF file.
//
// Printing and writing a PDF need no screen (the offscreen platform is used unless another is
// chosen); a preview without a screen is refused.
// Exit status: 0 done; 1 an error (report file, variable, catalogue, printer, PDF file), with
// its Russian message on standard error and, when the report was to be shown or printed from a
// desktop (ErrorsInBox), in a message box too; 2 a command line that is not of the documented
// form (usage on standard error).
#pragma once

#include "report/RuntimeArguments.h"

namespace kalv::report {

// Whether an error is also shown in a message box: always for a preview; for printing when a
// screen is there (platform: QT_QPA_PLATFORM when set, else null; has_screen: DISPLAY or
// WAYLAND_DISPLAY set) and the platform chosen is not a screenless one; never for a PDF file.
bool ErrorsInBox(OutputMode mode, const char* platform, bool has_screen);

inline constexpr int kRuntimeOk = 0;
inline constexpr int kRuntimeError = 1;
inline constexpr int kRuntimeUsage = 2;

int RunReportRuntime(int argc, char** argv);

}  // namespace kalv::report

// The command line of kalvinor-report:
//   kalvinor-report REPORT_FILE [--value @Name=<value>]... (--preview | --print [--copies N] | --pdf FILE)
//                   [--program-dir DIR]
// parsed by CLI11: options in any position, --name=value, "--" ends the options. -h/--help and
// --version are taken alone (help or version set, nothing else checked). ParseRuntimeArguments
// raises UsageError (with the Russian usage text) for anything else: no report file, two report
// files, no output or two, --copies without --print, a count outside 1..32767, an option
// without its value, an unknown option. A report file named without a directory is the program
// directory's (ReportFileIn). The arguments are as the system gives them (UTF-8);
// ToProgramTexts turns the report file and the initial values into the program's windows-1251
// texts.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalv::report {

enum class OutputMode { Preview, Print, Pdf };

struct RuntimeArguments {
    std::string report_file;
    std::vector<std::string> initial_values;  // "@Name=<value>" as given
    OutputMode mode = OutputMode::Preview;
    int copies = 1;
    std::string pdf_file;
    std::optional<std::string> program_dir;  // --program-dir as typed
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

// The usage line (windows-1251).
std::string UsageText();
// What --help prints (UTF-8).
std::string HelpText();

// arguments: without the program's own name.
RuntimeArguments ParseRuntimeArguments(const std::vector<std::string>& arguments);
void ToProgramTexts(RuntimeArguments& arguments);

// The report file as typed, or in program_dir (native, with a final "/") when it names no
// directory.
std::string ReportFileIn(const std::string& report_file, const std::string& program_dir);

}  // namespace kalv::report

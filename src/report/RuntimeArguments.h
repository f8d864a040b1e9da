// The command line of kalvinor-report:
//   kalvinor-report REPORT_FILE [--value @Name=<value>]... (--preview | --print [--copies N] | --pdf FILE)
// ParseRuntimeArguments raises UsageError (with the Russian usage text) for anything else:
// no report file, two report files, no output or two, --copies without --print, a count outside
// 1..32767, an option without its value, an unknown option. The arguments are as the system
// gives them (UTF-8); ToProgramTexts turns the report file and the initial values into the
// program's windows-1251 texts.
#pragma once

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
};

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

// The usage line (windows-1251).
std::string UsageText();

// arguments: without the program's own name.
RuntimeArguments ParseRuntimeArguments(const std::vector<std::string>& arguments);
void ToProgramTexts(RuntimeArguments& arguments);

}  // namespace kalv::report

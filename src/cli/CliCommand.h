// The commands of kalvinor-cli. Each command lives in its own file and registers itself with a
// static CliCommandRegistration; the program looks it up by its name.
//
// A command gets the program directory and its own arguments (after its name, UTF-8 as typed),
// parses them itself and returns the exit code: kExitOk, kExitRefused (a refusal or an error
// the form showed) or kExitUsage. Throwing CliUsageError is a usage error (exit 2, the message
// and the command's usage on stderr); any other exception is an error (exit 1).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Whether the error stream is a terminal, where long work shows its progress (only there: on a
// pipe or a file the output stays as it is), and how wide it is.
struct CliTerminal {
    bool progress = false;
    int columns = 80;
    std::chrono::milliseconds show_after{500};  // work shorter than this shows nothing

    // The process's standard error as it is: a terminal (isatty) with its width, or none.
    static CliTerminal OfStandardError();
};

struct CliInvocation {
    std::string program_dir;  // with a final "/", in program text (windows-1251)
    std::vector<std::string> args;
    std::ostream& out;
    std::ostream& err;
    CliTerminal terminal = {};
};

struct CliCommand {
    std::string name;
    std::string usage;  // "init [--sample]"
    std::function<int(const CliInvocation&)> run;
};

class CliUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Every registered command, in the order of their names.
std::vector<const CliCommand*> CliCommands();
const CliCommand* FindCliCommand(std::string_view name);

struct CliCommandRegistration {
    explicit CliCommandRegistration(CliCommand command);
};

// Options helpers for the commands: remove a flag ("--sample") or an option with its value
// ("--output FILE") from args; a missing value is a usage error.
bool TakeFlag(std::vector<std::string>& args, std::string_view flag);
std::optional<std::string> TakeOption(std::vector<std::string>& args, std::string_view option);
// What is left must be empty; otherwise a usage error names the first unknown argument.
void ExpectNoMoreArgs(const std::vector<std::string>& args);

// The whole program: argv[0] is the executable; returns the exit code. err is the terminal
// that terminal describes (none unless told).
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err,
           const CliTerminal& terminal = {});

}  // namespace kalv::cli

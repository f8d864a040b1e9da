// The commands of kalvinor-cli. Each command lives in its own file and registers itself with one
// static CliCommandRegistration: its name, its synopsis, a line saying what it does, and a
// function that declares its options and positional arguments on a CliSyntax and returns the
// CliRun that does the work once the command line has been parsed into them.
//
//   const CliCommandRegistration kPack{{"pack", "pack", "упаковка таблиц ...", DefinePack}};
//
// The command line is parsed by CLI11 (options in any position, --name=value, "--" ends the
// options, -h/--help everywhere). A run returns the exit code: kExitOk, kExitRefused (a refusal
// or an error the form showed) or kExitUsage. Throwing CliUsageError is a usage error (exit 2,
// the message and the command's synopsis on stderr); any other exception is an error (exit 1).
// The program's own messages are Russian, in UTF-8.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "util/CliSyntax.h"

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
    std::ostream& out;
    std::ostream& err;
    CliTerminal terminal = {};
};

using CliRun = std::function<int(const CliInvocation&)>;

struct CliCommand {
    std::string name;
    std::string synopsis;  // what follows the program's name: "init [--sample]"
    std::string summary;   // one line: what the command does
    std::function<CliRun(CliSyntax&)> define;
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

// The text of "kalvinor-cli --help" (command empty) or of one command's help (UTF-8).
std::string CliHelp(std::string_view command = {});

// The whole program: argv[0] is the executable; returns the exit code. Help and the version go
// to out; err is the terminal that terminal describes (none unless told).
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err,
           const CliTerminal& terminal = {});

}  // namespace kalv::cli

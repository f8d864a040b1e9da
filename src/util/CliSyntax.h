// What a command line accepts, declared before it is parsed: flags, options with a value, and
// positional arguments, each bound to a variable that holds it once the line is parsed, and each
// with a line of help. It is a thin front of CLI11, which does the parsing (so that a command
// file needs no parser of its own, nor the parser's headers); the declarations are kept in order
// for the help text. Names are as CLI11 takes them: "--yes", "-h,--help", "SCOPE".
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>
#include <exception>

namespace CLI {
class App;
}

namespace kalv::cli {

class CliSyntax {
  public:
    explicit CliSyntax(CLI::App& app) : app_(app) {}

    void Flag(const std::string& names, bool& target, std::string help);
    // value_name: how the help names the value ("ФАЙЛ"). Given twice, the last one holds.
    void Option(const std::string& names, std::optional<std::string>& target,
                std::string value_name, std::string help);
    // An option that may be given many times, each with one value, kept in order.
    void RepeatedOption(const std::string& names, std::vector<std::string>& target,
                        std::string value_name, std::string help);
    // Positional arguments: one that may be missing, or up to most of them in a row. A command
    // checks for itself what it needs and says so in its own words.
    void Positional(const std::string& name, std::optional<std::string>& target, std::string help);
    void Positionals(const std::string& name, std::vector<std::string>& target, std::size_t most,
                     std::string help);

    // The declared options and arguments as help lines: "  --output ФАЙЛ  куда ...".
    std::string OptionsHelp() const;
    std::string ArgumentsHelp() const;

    CLI::App& app() { return app_; }

  private:
    struct Item {
        std::string shown;  // "-h, --help", "--output ФАЙЛ", "SCOPE"
        std::string help;
        bool positional = false;
    };

    CLI::App& app_;
    std::vector<Item> items_;
};

// Declares -h/--help, and --version where version is given, on syntax; the usual wording.
void AddHelpFlag(CliSyntax& syntax, bool& help);
void AddVersionFlag(CliSyntax& syntax, bool& version);

// Parses argv (argv[0] the program) with the app of syntax; a line CLI11 refuses, or one with an
// argument nobody declared, raises CliSyntaxError with a Russian message.
class CliSyntaxError : public std::exception {
  public:
    explicit CliSyntaxError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

  private:
    std::string text_;
};
void ParseCommandLine(CLI::App& app, int argc, const char* const* argv);

// The rule for the program directory as help states it.
std::string ProgramDirectoryHelp();
void AddProgramDirOption(CliSyntax& syntax, std::optional<std::string>& program_dir);

// A program without commands (the window, the report runtime): once the line is parsed into the
// declared variables, help and version end the program with 0 (help wins over a usage error), a
// usage error ends it with 2 (the message and the usage on err); nothing: the program goes on.
struct ProgramLine {
    std::string program;       // "kalvinor"
    std::string usage;         // "Использование: kalvinor [ПАРАМЕТРЫ]"
    std::string version_text;  // the build's version
    std::function<std::string()> help_text;
    bool help = false;
    bool version = false;
};
std::optional<int> ParseProgramLine(CLI::App& app, int argc, const char* const* argv,
                                    const ProgramLine& line, std::ostream& out, std::ostream& err);

// The help text's column layout, shared by the programs: "  NAME" padded, then the help.
std::string HelpLine(const std::string& shown, const std::string& help);

}  // namespace kalv::cli

/*
 * Declares options with CLI11 and keeps a parallel list of help items in the order of declaration,
 * then parses the line and turns parser failures into Russian CliSyntaxError messages. Everything
 * must be declared before parsing, and the bound variables must outlive it, since CLI11 keeps
 * references to them. After a parse, the arguments nobody claimed are checked separately, because
 * they are worded differently from parser errors. ParseProgramLine sits on top and turns the
 * outcome into an exit code, or into nothing when the program should go on.
 */
#include "util/CliSyntax.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace kalv::cli {

namespace {

// Characters, not bytes, of a UTF-8 text: what a terminal's column count sees.
std::size_t Width(const std::string& text) {
    // Continuation bytes (10xxxxxx) are skipped, so "ФАЙЛ" counts 4, not its 8 bytes.
    std::size_t width = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    return width;
}

// "-h,--help" as help shows it: "-h, --help".
std::string ShownNames(const std::string& names) {
    std::string shown;
    for (const char c : names) {
        shown += c;
        if (c == ',') shown += ' ';
    }
    return shown;
}

// With no lines the heading is dropped too. Lines are joined as they are, so each must bring its
// own newline, as those of HelpLine do.
std::string Lines(const std::string& heading, const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string text = heading + "\n";
    for (const std::string& line : lines) text += line;
    return text;
}

// "--output: 1 required TEXT missing" and the like: the option's name before the colon.
std::string NameOf(const std::string& message) {
    const std::size_t colon = message.find(':');
    // Empty when there is no colon; ParseCommandLine then uses a message without a name.
    return colon == std::string::npos ? std::string() : message.substr(0, colon);
}

// Throws for the first leftover only. stray is the wording for a plain word and must end with its
// own separator, as the argument is appended directly.
void CheckNothingLeft(const CLI::App& app, const char* stray) {
    for (const std::string& arg : app.remaining()) {
        if (arg == "--") continue;  // the end of the options, kept among the extras
        // A lone "-" is not taken for an option and falls through to the stray wording.
        if (arg.size() > 1 && arg[0] == '-')
            throw CliSyntaxError("неизвестный параметр: " + arg);
        throw CliSyntaxError(stray + arg);
    }
}

}  // namespace

std::string HelpLine(const std::string& shown, const std::string& help) {
    constexpr std::size_t kColumn = 26;
    std::string line = "  " + shown;
    const std::size_t width = 2 + Width(shown);
    // At least two blanks must part the name from its help. "-h, --help" gives width 12 and 14
    // blanks of padding; width 24 still fits with 2; from 25 on the help moves to the next line,
    // indented to the same column.
    if (width + 2 > kColumn)
        line += "\n" + std::string(kColumn, ' ');
    else
        line += std::string(kColumn - width, ' ');
    return line + help + "\n";
}

void CliSyntax::Flag(const std::string& names, bool& target, std::string help) {
    // CLI11 gets its copy of help first, since the next statement moves the text away.
    app_.add_flag(names, target, help);
    items_.push_back({ShownNames(names), std::move(help), false});
}

void CliSyntax::Option(const std::string& names, std::optional<std::string>& target,
                       std::string value_name, std::string help) {
    // target is assigned only when the option is given, so nullopt means absent, which differs
    // from a given value that is empty.
    app_.add_option_function<std::string>(
            names, [&target](const std::string& value) { target = value; }, help)
        ->type_name(value_name)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    items_.push_back({ShownNames(names) + " " + value_name, std::move(help), false});
}

void CliSyntax::RepeatedOption(const std::string& names, std::vector<std::string>& target,
                               std::string value_name, std::string help) {
    // A vector option would by default go on taking the words that follow. One value per
    // occurrence leaves "b" in "--name a b" to the positionals, while TakeAll gathers the values
    // of repeated occurrences.
    app_.add_option(names, target, help)
        ->type_name(value_name)
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    items_.push_back({ShownNames(names) + " " + value_name, std::move(help), false});
}

void CliSyntax::Positional(const std::string& name, std::optional<std::string>& target,
                           std::string help) {
    app_.add_option_function<std::string>(
        name, [&target](const std::string& value) { target = value; }, help);
    items_.push_back({name, std::move(help), true});
}

void CliSyntax::Positionals(const std::string& name, std::vector<std::string>& target,
                            std::size_t most, std::string help) {
    // At least one expected, so that "--" in a subcommand ends its options rather than passing
    // the rest to the program; none given is no error (they are not required). Any number is
    // taken, and one too many named here.
    app_.add_option_function<std::vector<std::string>>(
            name,
            [&target, most](const std::vector<std::string>& values) {
                // values[most] is the first argument over the limit: with most 2 and "a b c" the
                // message names "c". The throw comes before target is changed, and as
                // CliSyntaxError is not a CLI11 error it passes through the handlers of
                // ParseCommandLine unaltered.
                if (values.size() > most) throw CliSyntaxError("лишний аргумент: " + values[most]);
                target = values;
            },
            help)
        ->expected(-1);
    items_.push_back({name, std::move(help), true});
}

std::string CliSyntax::OptionsHelp() const {
    std::vector<std::string> lines;
    for (const Item& item : items_)
        if (!item.positional) lines.push_back(HelpLine(item.shown, item.help));
    return Lines("Параметры:", lines);
}

std::string CliSyntax::ArgumentsHelp() const {
    std::vector<std::string> lines;
    // A positional declared with empty help is accepted on the line but not listed.
    for (const Item& item : items_)
        if (item.positional && !item.help.empty()) lines.push_back(HelpLine(item.shown, item.help));
    return Lines("Аргументы:", lines);
}

std::string ProgramDirectoryHelp() {
    return "Каталог программы (настройки Kalvinor.ini, файлы отчетов, каталог товаров data/):\n"
           "--program-dir, иначе $KALVINOR_HOME, иначе каталог самой программы, если в него "
           "можно\nписать (переносная установка), иначе $XDG_DATA_HOME/kalvinor (по умолчанию\n"
           "~/.local/share/kalvinor).\n";
}

void AddProgramDirOption(CliSyntax& syntax, std::optional<std::string>& program_dir) {
    syntax.Option("--program-dir", program_dir, "КАТАЛОГ",
                  "каталог программы (настройки, отчеты, каталог товаров data/)");
}

// The help and version flags must be bound to the fields of this same line object: they are read
// after the parse, although line is const here.
std::optional<int> ParseProgramLine(CLI::App& app, int argc, const char* const* argv,
                                    const ProgramLine& line, std::ostream& out,
                                    std::ostream& err) {
    try {
        ParseCommandLine(app, argc, argv);
    } catch (const CliSyntaxError& e) {
        // A stray argument is found after the flags have been stored, so "--help extra" still
        // shows help. Without help the error wins, even over --version.
        if (!line.help) {
            err << line.program << ": " << e.what() << '\n' << line.usage << '\n';
            return 2;
        }
    }
    // Tested before help, so a line with both flags prints the version.
    if (line.version) {
        out << line.program << ' ' << line.version_text << '\n';
        return 0;
    }
    if (line.help) {
        out << line.help_text();
        return 0;
    }
    return std::nullopt;
}

void AddHelpFlag(CliSyntax& syntax, bool& help) {
    syntax.Flag("-h,--help", help, "показать эту справку и выйти");
}

void AddVersionFlag(CliSyntax& syntax, bool& version) {
    syntax.Flag("--version", version, "показать версию программы и выйти");
}

// ArgumentMismatch and ConversionError derive from ParseError, so the general handler has to stay
// last or it would catch them first.
void ParseCommandLine(CLI::App& app, int argc, const char* const* argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& e) {
        const std::string name = NameOf(e.what());
        throw CliSyntaxError(name.empty() ? "неверное число значений в командной строке"
                                          : "после " + name + " нужно значение");
    } catch (const CLI::ConversionError& e) {
        throw CliSyntaxError(std::string("неверное значение: ") + e.what());
    } catch (const CLI::ParseError& e) {
        throw CliSyntaxError(std::string("неверная командная строка: ") + e.what());
    }
    // True when the app declares commands but the line selected none, so that a stray word is
    // reported as an unknown command. Without an argument get_subcommands lists the parsed
    // commands; with a filter it lists the declared ones, and the const view picks the overload
    // whose filter takes a const App*.
    const bool command_missing = app.get_subcommands().empty() && 
                                 !static_cast<const CLI::App&>(app)
                                      .get_subcommands([](const CLI::App*) { return true; })
                                      .empty();
    CheckNothingLeft(app, command_missing ? "неизвестная команда: " : "лишний аргумент: ");
    // remaining() of the app leaves out what its subcommands kept, so each parsed one is checked
    // in turn.
    for (const CLI::App* sub : app.get_subcommands())
        CheckNothingLeft(*sub, "лишний аргумент: ");
}

}  // namespace kalv::cli

#include "cli/CliCommand.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <list>
#include <map>
#include <optional>

#include "KalvVersion.h"
#include "platform/programdir/ProgramDirectory.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::cli {

namespace {

constexpr const char* kProgram = "kalvinor-cli";

std::map<std::string, CliCommand, std::less<>>& Registry() {
    static std::map<std::string, CliCommand, std::less<>> registry;
    return registry;
}

// The program's own options, taken before and after the command alike.
struct MainOptions {
    bool help = false;
    bool version = false;
    std::optional<std::string> program_dir;

    void Declare(CliSyntax& syntax) {
        AddHelpFlag(syntax, help);
        AddVersionFlag(syntax, version);
        AddProgramDirOption(syntax, program_dir);
    }
};

struct DefinedCommand {
    const CliCommand* command = nullptr;
    CLI::App* app = nullptr;
    std::unique_ptr<CliSyntax> syntax;
    CliRun run;
    bool help = false;
};

// The whole command line of kalvinor-cli declared on one CLI11 app: the program's options, each
// registered command as a subcommand, and help [COMMAND].
class CliLine {
  public:
    CliLine() : main_syntax_(app_) {
        app_.set_help_flag();
        app_.allow_extras();
        app_.fallthrough();
        app_.require_subcommand(0, 1);
        main_.Declare(main_syntax_);
        for (const CliCommand* command : CliCommands()) {
            DefinedCommand& defined = commands_.emplace_back();
            defined.command = command;
            defined.app = app_.add_subcommand(command->name, command->summary);
            defined.syntax = std::make_unique<CliSyntax>(*defined.app);
            defined.run = command->define(*defined.syntax);
            AddHelpFlag(*defined.syntax, defined.help);
        }
        help_app_ = app_.add_subcommand("help", "справка о команде");
        CliSyntax help_syntax(*help_app_);
        help_syntax.Positional("КОМАНДА", help_topic_, "");
    }

    CLI::App& app() { return app_; }
    const MainOptions& main() const { return main_; }
    bool HelpAsked() const { return help_app_->parsed(); }
    const std::optional<std::string>& HelpTopic() const { return help_topic_; }

    // The command that was given, if any.
    DefinedCommand* Chosen() {
        for (DefinedCommand& defined : commands_)
            if (defined.app->parsed()) return &defined;
        return nullptr;
    }
    DefinedCommand* Find(std::string_view name) {
        for (DefinedCommand& defined : commands_)
            if (defined.command->name == name) return &defined;
        return nullptr;
    }

    std::string MainHelp() const {
        std::string text = std::string("Использование: ") + kProgram +
                           " [ПАРАМЕТРЫ] КОМАНДА [ПАРАМЕТРЫ КОМАНДЫ]\n\n"
                           "Каталог товаров и услуг Kalvinor из терминала: те же команды, что в "
                           "меню окна программы,\nдля сценариев и публикации прайс-листов.\n\n"
                           "Команды:\n";
        for (const DefinedCommand& defined : commands_)
            text += "  " + defined.command->synopsis + "\n      " + defined.command->summary + "\n";
        text += "  help [КОМАНДА]\n      справка о команде (то же, что КОМАНДА --help)\n\n";
        text += main_syntax_.OptionsHelp();
        text += "\n" + ProgramDirectoryHelp() +
                "\nСообщения и ошибки выводятся в стандартный поток ошибок. Коды завершения: 0 — "
                "успешно,\n1 — отказ или ошибка, 2 — ошибка в командной строке.\n";
        return text;
    }

    std::string CommandHelp(const DefinedCommand& defined) const {
        std::string text = Usage(*defined.command) + "\n\n" + defined.command->summary + "\n";
        const std::string arguments = defined.syntax->ArgumentsHelp();
        if (!arguments.empty()) text += "\n" + arguments;
        text += "\n" + defined.syntax->OptionsHelp();
        text += "\nОбщие параметры:\n" + HelpLine("--program-dir КАТАЛОГ", "каталог программы");
        return text;
    }

    static std::string Usage(const CliCommand& command) {
        return std::string("Использование: ") + kProgram + " [--program-dir КАТАЛОГ] " +
               command.synopsis;
    }

  private:
    CLI::App app_{"", kProgram};
    CliSyntax main_syntax_;
    MainOptions main_;
    std::list<DefinedCommand> commands_;
    CLI::App* help_app_ = nullptr;
    std::optional<std::string> help_topic_;
};

int UsageError(std::ostream& err, const std::string& message, const std::string& usage) {
    err << kProgram << ": " << message << '\n' << usage << '\n';
    return kExitUsage;
}

std::string MainUsage() {
    return std::string("Использование: ") + kProgram +
           " [ПАРАМЕТРЫ] КОМАНДА ...; справка: " + kProgram + " --help";
}

}  // namespace

std::vector<const CliCommand*> CliCommands() {
    std::vector<const CliCommand*> commands;
    for (const auto& [name, command] : Registry()) commands.push_back(&command);
    return commands;
}

const CliCommand* FindCliCommand(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

CliCommandRegistration::CliCommandRegistration(CliCommand command) {
    std::string name = command.name;
    Registry().emplace(std::move(name), std::move(command));
}

std::string CliHelp(std::string_view command) {
    CliLine line;
    if (command.empty()) return line.MainHelp();
    const DefinedCommand* defined = line.Find(command);
    return defined ? line.CommandHelp(*defined) : std::string();
}

CliTerminal CliTerminal::OfStandardError() {
    CliTerminal terminal;
    terminal.progress = ::isatty(STDERR_FILENO) != 0;
    winsize size{};
    if (terminal.progress && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        terminal.columns = size.ws_col;
    return terminal;
}

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err,
           const CliTerminal& terminal) {
    CliLine line;
    try {
        ParseCommandLine(line.app(), std::max(argc, 1), argv);
    } catch (const CliSyntaxError& e) {
        const DefinedCommand* chosen = line.Chosen();
        // Asked for help, the line gets it, whatever else is wrong with it.
        if (chosen && (chosen->help || line.main().help)) {
            out << line.CommandHelp(*chosen);
            return kExitOk;
        }
        if (!chosen && line.main().help) {
            out << line.MainHelp();
            return kExitOk;
        }
        return UsageError(err, e.what(), chosen ? CliLine::Usage(*chosen->command) : MainUsage());
    }
    DefinedCommand* chosen = line.Chosen();
    if (line.main().version) {
        out << kProgram << ' ' << KALV_VERSION << '\n';
        return kExitOk;
    }
    if (line.HelpAsked()) {
        if (!line.HelpTopic()) {
            out << line.MainHelp();
            return kExitOk;
        }
        const DefinedCommand* topic = line.Find(*line.HelpTopic());
        if (!topic) return UsageError(err, "неизвестная команда: " + *line.HelpTopic(), MainUsage());
        out << line.CommandHelp(*topic);
        return kExitOk;
    }
    if (chosen && chosen->help) {
        out << line.CommandHelp(*chosen);
        return kExitOk;
    }
    if (line.main().help) {
        out << (chosen ? line.CommandHelp(*chosen) : line.MainHelp());
        return kExitOk;
    }
    if (!chosen) return UsageError(err, "не задана команда", MainUsage());

    std::optional<std::string> problem;
    const std::string dir = FindProgramDirectory(line.main().program_dir.value_or(""), &problem);
    if (problem) err << kProgram << ": " << *problem << '\n';
    try {
        return chosen->run(CliInvocation{ExactPathFromNative(dir), out, err, terminal});
    } catch (const CliUsageError& e) {
        return UsageError(err, e.what(), CliLine::Usage(*chosen->command));
    } catch (const std::exception& e) {
        err << kProgram << ": " << Cp1251ToUtf8(e.what()) << '\n';
        return kExitRefused;
    }
}

}  // namespace kalv::cli

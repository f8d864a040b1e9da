#include "cli/CliCommand.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "util/NativePath.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "util/CodePage.h"

namespace kalv::cli {

namespace {

std::map<std::string, CliCommand, std::less<>>& Registry() {
    static std::map<std::string, CliCommand, std::less<>> registry;
    return registry;
}

std::string ExecutableDir(const char* argv0) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0 ? argv0 : ".", ec);
    std::string dir = exe.parent_path().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

std::string WithFinalSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

void PrintUsage(std::ostream& err) {
    err << "usage: kalvinor-cli [--program-dir DIR] COMMAND ...\ncommands:\n";
    for (const CliCommand* command : CliCommands()) err << "  " << command->usage << '\n';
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

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}

std::optional<std::string> TakeOption(std::vector<std::string>& args, std::string_view option) {
    auto it = std::find(args.begin(), args.end(), option);
    if (it == args.end())
        return std::nullopt;
    if (it + 1 == args.end())
        throw CliUsageError(std::string(option) + " needs a value");
    std::string value = *(it + 1);
    args.erase(it, it + 2);
    return value;
}

void ExpectNoMoreArgs(const std::vector<std::string>& args) {
    if (!args.empty())
        throw CliUsageError("unexpected argument: " + args.front());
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
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    std::string program_dir;
    if (!args.empty() && args.front() == "--program-dir") {
        if (args.size() < 2) {
            err << "kalvinor-cli: --program-dir needs a value\n";
            PrintUsage(err);
            return kExitUsage;
        }
        program_dir = PathFromNative(WithFinalSlash(std::filesystem::absolute(args[1]).string()));
        args.erase(args.begin(), args.begin() + 2);
    } else {
        program_dir = PathFromNative(ExecutableDir(argc > 0 ? argv[0] : nullptr));
    }
    if (args.empty()) {
        PrintUsage(err);
        return kExitUsage;
    }
    const CliCommand* command = FindCliCommand(args.front());
    if (command == nullptr) {
        err << "kalvinor-cli: unknown command: " << args.front() << '\n';
        PrintUsage(err);
        return kExitUsage;
    }
    args.erase(args.begin());
    try {
        return command->run(CliInvocation{program_dir, std::move(args), out, err, terminal});
    } catch (const CliUsageError& e) {
        err << "kalvinor-cli: " << e.what() << "\nusage: kalvinor-cli [--program-dir DIR] "
            << command->usage << '\n';
        return kExitUsage;
    } catch (const std::exception& e) {
        err << "kalvinor-cli: " << Cp1251ToUtf8(e.what()) << '\n';
        return kExitRefused;
    }
}

}  // namespace kalv::cli

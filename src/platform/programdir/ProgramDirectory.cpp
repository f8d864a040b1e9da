/*
 * Picks the directory the program works in and fills it with the report files it lacks. Process
 * state is gathered first into ProgramDirectoryInputs, so the choice itself depends on those
 * values plus the current directory and an access check. The chosen source then decides whether
 * the directory may be created. Copy problems come back as text beside the directory, which is
 * returned either way.
 */
#include "platform/programdir/ProgramDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kalv {

namespace fs = std::filesystem;

namespace {

std::string WithSlash(std::string dir) {
    // An empty string becomes "/", so callers test for empty before they get here.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// Resolves a relative path against the current directory and drops ".." by text alone, without
// following links: "data/../x" in /home/u gives "/home/u/x/".
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return WithSlash((ec ? fs::path(path) : absolute).lexically_normal().string());
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string AccountHome() {
    // The strings of entry point into this buffer, so pw_dir must be copied into the returned
    // string before the buffer goes.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Empty on failure, which UserMayWrite refuses, so the portable choice is then passed over.
    return ec ? std::string() : WithSlash(exe.parent_path().string());
}

bool UserMayWrite(const std::string& dir) {
    // Creating a file in a directory takes both write and search permission.
    return !dir.empty() && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string SystemText(int error) { return std::strerror(error); }

// Copies from into to through a temporary name beside it and links it into place, so that a
// file that appeared meanwhile is kept and no half-written file is ever seen under the name.
std::optional<std::string> CopyIfMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link under the name counts as
    // present and is left alone.
    if (fs::symlink_status(to, ec).type() != fs::file_type::not_found) return std::nullopt;
    const fs::path temporary = to.parent_path() / ("." + to.filename().string() + ".new");
    // A leftover from an interrupted copy would make copy_file fail, as it does not overwrite by
    // default.
    fs::remove(temporary, ec);
    if (!fs::copy_file(from, temporary, ec))
        return "не удается скопировать " + from.string() + " в " + to.string() + ": " +
               ec.message();
    std::optional<std::string> problem;
    // link refuses an existing name where rename would replace it; EEXIST means another file got
    // there first, and that is no problem.
    if (::link(temporary.c_str(), to.c_str()) != 0 && errno != EEXIST)
        problem = "не удается скопировать " + from.string() + " в " + to.string() + ": " +
                  SystemText(errno);
    fs::remove(temporary, ec);
    return problem;
}

}  // namespace

ProgramDirectoryInputs ProcessProgramDirectoryInputs(std::string command_line) {
    ProgramDirectoryInputs inputs;
    inputs.command_line = std::move(command_line);
    inputs.kalvinor_home = Environment("KALVINOR_HOME");
    inputs.executable_dir = ExecutableDir();
    inputs.xdg_data_home = Environment("XDG_DATA_HOME");
    inputs.home = Environment("HOME");
    // An unset and an empty HOME look the same here, and both fall back to the account's entry.
    if (inputs.home.empty()) inputs.home = AccountHome();
    inputs.portable = KALV_PORTABLE != 0;
    return inputs;
}

// The first usable source wins, in the order tested.
ProgramDirectory ChooseProgramDirectory(const ProgramDirectoryInputs& inputs) {
    if (!inputs.command_line.empty())
        return {Absolute(inputs.command_line), ProgramDirectorySource::kCommandLine};
    if (!inputs.kalvinor_home.empty())
        return {Absolute(inputs.kalvinor_home), ProgramDirectorySource::kEnvironment};
    if (inputs.portable && UserMayWrite(inputs.executable_dir))
        return {WithSlash(inputs.executable_dir), ProgramDirectorySource::kExecutable};
    // A relative XDG_DATA_HOME is invalid and taken as unset, as the base directory rules say.
    const std::string data_home = !inputs.xdg_data_home.empty() && inputs.xdg_data_home[0] == '/'
                                      ? inputs.xdg_data_home
                                      : WithSlash(inputs.home) + ".local/share";
    // With home "/home/u" and no XDG_DATA_HOME this gives "/home/u/.local/share/kalvinor/".
    return {Absolute(WithSlash(data_home) + "kalvinor"), ProgramDirectorySource::kUserData};
}

std::string SharedDataDirectory(const std::string& executable_dir) {
    // "/opt/k/bin/" gives "/opt/k/share/kalvinor/".
    return WithSlash((fs::path(executable_dir) / ".." / "share" / "kalvinor").lexically_normal().string());
}

std::optional<std::string> PrepareProgramDirectory(const ProgramDirectory& directory,
                                                   const std::string& shared_dir) {
    std::error_code ec;
    const fs::path dir(directory.dir);
    // A directory named on the command line is not created; if it is missing, the check below ends
    // the work without a problem text.
    if (directory.source == ProgramDirectorySource::kEnvironment ||
        directory.source == ProgramDirectorySource::kUserData) {
        fs::create_directories(dir, ec);
        if (ec)
            return "не удается создать каталог программы " + directory.dir + ": " + ec.message();
    }
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    const fs::path reports = fs::path(shared_dir) / "reports";
    if (!fs::is_directory(reports, ec)) return std::nullopt;
    std::optional<std::string> first_problem;
    for (const fs::directory_entry& entry : fs::directory_iterator(reports, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        std::optional<std::string> problem = CopyIfMissing(entry.path(), dir / entry.path().filename());
        // One failed copy does not stop the others; only the first problem is kept.
        if (problem && !first_problem) first_problem = std::move(problem);
    }
    return first_problem;
}

std::string FindProgramDirectory(const std::string& command_line,
                                 std::optional<std::string>* problem) {
    const ProgramDirectoryInputs inputs = ProcessProgramDirectoryInputs(command_line);
    const ProgramDirectory directory = ChooseProgramDirectory(inputs);
    std::optional<std::string> prepared =
        PrepareProgramDirectory(directory, SharedDataDirectory(inputs.executable_dir));
    // problem may be null, and the text is then dropped.
    if (problem) *problem = std::move(prepared);
    return directory.dir;
}

}  // namespace kalv

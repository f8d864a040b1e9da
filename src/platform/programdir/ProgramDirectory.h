// The program directory: where the settings file, Databases.ini, the report files and the
// catalogue (data/) live, for the window, kalvinor-cli and kalvinor-report alike. In this order:
//   1. the directory given on the command line (--program-dir);
//   2. $KALVINOR_HOME;
//   3. the executable's own directory when the user may write into it (a portable install; a
//      build with KALV_PORTABLE off, as the Debian package is, never takes it, so that not even
//      root leaves files in /usr/bin);
//   4. $XDG_DATA_HOME/kalvinor, by default ~/.local/share/kalvinor.
// PrepareProgramDirectory makes the directory of cases 2 and 4 when it is missing and copies into
// any chosen directory the report files of the installed shared directory that it lacks; a file
// already there (perhaps edited by the user) is never replaced.
// Paths here are native (UTF-8), absolute, with a final "/".
#pragma once

#include <optional>
#include <string>

namespace kalv {

enum class ProgramDirectorySource { kCommandLine, kEnvironment, kExecutable, kUserData };

struct ProgramDirectoryInputs {
    std::string command_line;    // --program-dir as typed; empty: not given
    std::string kalvinor_home;   // $KALVINOR_HOME; empty: unset
    std::string executable_dir;  // the running executable's directory
    std::string xdg_data_home;   // $XDG_DATA_HOME; empty or relative: unset
    std::string home;            // $HOME, or the home directory of the user's account
    bool portable = true;        // whether case 3 may be taken at all
};

struct ProgramDirectory {
    std::string dir;
    ProgramDirectorySource source = ProgramDirectorySource::kUserData;
};

// The inputs of this process: the environment, the executable's real path and the build's
// KALV_PORTABLE switch. command_line: the value of --program-dir, if any.
ProgramDirectoryInputs ProcessProgramDirectoryInputs(std::string command_line = {});

// The choice of the rule above. Case 3 asks the file system whether the real user may write the
// executable's directory (access W_OK); nothing else is looked at or changed.
ProgramDirectory ChooseProgramDirectory(const ProgramDirectoryInputs& inputs);

// The installed shared directory of the programs in executable_dir: <prefix>/share/kalvinor/
// beside <prefix>/bin (lexically; it may not exist, as in a build tree).
std::string SharedDataDirectory(const std::string& executable_dir);

// Makes the directory (cases 2 and 4) and copies the missing report files from
// <shared_dir>reports/. Returns a message (Russian, UTF-8) when the directory cannot be made or a
// file cannot be copied; the program goes on and meets the same fault where it needs the file.
std::optional<std::string> PrepareProgramDirectory(const ProgramDirectory& directory,
                                                   const std::string& shared_dir);

// ChooseProgramDirectory and PrepareProgramDirectory for this process; a message of the latter
// goes to *problem when it is given.
std::string FindProgramDirectory(const std::string& command_line,
                                 std::optional<std::string>* problem = nullptr);

}  // namespace kalv

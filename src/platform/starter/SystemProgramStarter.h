// The real ProgramStarter: the program is started directly (no shell), detached from this
// process (it is adopted by the system, so no zombie is left behind), with the environment and
// standard output of this process and standard input from /dev/null. Program and arguments are
// windows-1251 texts, like every path of the program; they reach the system as UTF-8.
//
// Two program names of the catalogue's command lines stand for desktop services:
//   "START"       -> xdg-open, the desktop's opener of a document by its type;
//   "NOTEPAD.exe" -> the first text editor of kTextEditors found on the search path
//                    (none found: kFileNotFound).
// Both names are compared without regard to letter case. The opener's own answer counts: Start
// waits a moment (opener_wait_ms) for it, and an opener that ends saying it could not open the
// document is a failed start (kFileNotFound when the document does not exist, kGeneralFailure
// otherwise); one still running by then is taken as started. Any other program containing "/" is a
// path; one without "/" is looked up on PATH.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/starter/ProgramStarter.h"

namespace kalv {

// The desktop text editors tried for "NOTEPAD.exe", in order.
inline constexpr std::string_view kTextEditors[] = {
    "gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma",
    "xed", "featherpad", "leafpad", "geany", "xedit"};

class SystemProgramStarter : public ProgramStarter {
public:
    // search_path: the directories to look programs up in, ":"-separated; by default the PATH
    // of the environment.
    explicit SystemProgramStarter(std::optional<std::string> search_path = std::nullopt,
                                  int opener_wait_ms = 3000);

    int Start(std::string_view program, const std::vector<std::string>& arguments,
              ShowMode mode) override;

    // The executable (a file system name) that Start would run for program (a file system name
    // too), or nothing when none is found.
    std::optional<std::string> Resolve(std::string_view program) const;

private:
    std::optional<std::string> FindOnPath(std::string_view name) const;
    std::string SearchPath() const;

    std::optional<std::string> search_path_;
    int opener_wait_ms_;
};

}  // namespace kalv

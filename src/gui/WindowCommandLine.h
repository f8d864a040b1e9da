// The command line of kalvinor, the window: -h/--help, --version and --program-dir DIR, parsed
// before anything of Qt starts (so help needs no screen). Qt's own options are not taken; its
// environment variables (QT_QPA_PLATFORM and the like) choose what they choose.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace kalv::gui {

struct WindowCommandLine {
    std::optional<std::string> program_dir;  // as typed (native)
};

// The exit code when the program ends here (help or version: 0 on out; a usage error: 2 on err).
std::optional<int> ParseWindowCommandLine(int argc, const char* const* argv,
                                          WindowCommandLine& line, std::ostream& out,
                                          std::ostream& err);

}  // namespace kalv::gui

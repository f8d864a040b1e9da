// kalvinor: the desktop program.
#include <iostream>

#include "gui/GuardedApplication.h"
#include "gui/Program.h"
#include "gui/WindowCommandLine.h"
#include "platform/programdir/ProgramDirectory.h"
#include "util/NativePath.h"

int main(int argc, char** argv) {
    kalv::gui::WindowCommandLine line;
    if (const std::optional<int> ended =
            kalv::gui::ParseWindowCommandLine(argc, argv, line, std::cout, std::cerr))
        return *ended;
    std::optional<std::string> problem;
    const std::string program_dir =
        kalv::FindProgramDirectory(line.program_dir.value_or(""), &problem);
    if (problem) std::cerr << "kalvinor: " << *problem << std::endl;
    // Qt gets the program's name only: the options are the program's own.
    int qt_argc = 1;
    kalv::gui::GuardedApplication app(qt_argc, argv);
    return kalv::gui::RunProgram(app, kalv::PathFromNative(program_dir));
}

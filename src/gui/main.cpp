// kalvinor: the desktop program. Reads no arguments.
#include "gui/GuardedApplication.h"
#include "gui/Program.h"

int main(int argc, char** argv) {
    kalv::gui::GuardedApplication app(argc, argv);
    return kalv::gui::RunProgram(app);
}

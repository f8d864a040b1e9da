// kalvinor: the desktop program. Reads no arguments.
#include <QApplication>

#include "gui/Program.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return kalv::gui::RunProgram(app);
}

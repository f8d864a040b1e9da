// The application object of the window: an error that escapes any event handler of the window
// (a slot, a repaint, a timer) is caught here and shown in the standard error box through the
// form's guard, once the window is idle again, instead of ending the process. The same error
// is shown once until the user next presses a key or a mouse button (a repaint that keeps
// failing gives one box). Should anything still end the process, its last words reach the
// terminal in the terminal's own encoding.
#pragma once

#include <QApplication>
#include <memory>

#include "gui/FormGuard.h"

namespace kalv::gui {

class DeferredErrors;

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    // The guard errors are shown through (the form's handler guard); none: they are dropped.
    void SetGuard(GuardedRunner run);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::unique_ptr<DeferredErrors> errors_;
};

// The text of a program message (windows-1251) in the encoding of the terminal.
QByteArray TerminalText(std::string_view cp1251);

}  // namespace kalv::gui

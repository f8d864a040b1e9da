// The window's start as a user meets it, for whole_commands.py:
//   window_start PROGRAM_DIR
// Runs the program's own start (the Russian translations, the single-instance lock on a lock file
// of its own, the form over PROGRAM_DIR, the main window maximized) and ends the process at once
// (_exit, no teardown) when the items grid has drawn its first page: the time of the whole
// process is the time from start to the first drawn page. The offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/TForm1.h"
#include "gui/AboutBox.h"
#include "gui/DataGrid.h"
#include "gui/MainWindow.h"
#include "gui/Program.h"
#include "gui/ProgressDialog.h"
#include "gui/QtDialogs.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "platform/starter/SystemProgramStarter.h"
#include "util/SystemClock.h"

namespace {

// Ends the process once the watched widget has finished a paint with rows in it.
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                std::fflush(stdout);
                _exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_start PROGRAM_DIR\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    using namespace kalv;
    using namespace kalv::gui;
    std::string program_dir = argv[1];
    if (!program_dir.ends_with('/')) program_dir += '/';
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    InstallRussianTranslations(app);
    QtDialogs dialogs;
    SingleInstanceLock lock;
    if (RefuseSecondInstance(lock, QString::fromStdString(program_dir + "window_start.lock"), dialogs))
        return 1;
    SystemClock clock;
    SystemProgramStarter starter;
    ProgressDialog progress;
    ProgressAwareDialogs form_dialogs(dialogs, progress);
    TForm1 form(FormPorts{form_dialogs, clock, RegionalSettings::FromSystemLocale(), &starter,
                          nullptr, &progress},
                program_dir);
    MainWindow window(form);
    dialogs.SetParent(&window);
    progress.SetParent(&window);
    FirstPaint first_paint;
    window.Grid(3)->viewport()->installEventFilter(&first_paint);
    window.Create();
    AboutBox about(&window);
    window.SetAboutBox(&about);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}

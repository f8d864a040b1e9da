/*
 * Starts the process and wires its long-lived objects together. RunProgram sets the locale, gives
 * up if another instance holds the lock, then builds the dialogs, the form and the window, and
 * hands control to the event loop. The objects are locals that refer to one another, so the order
 * of their declarations is also the order of their dependencies. The other functions are the
 * separate steps of that start.
 */
#include "gui/Program.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QDir>
#include <QStandardPaths>
#include <QTranslator>

#include "app/TForm1.h"
#include "gui/AboutBox.h"
#include "gui/GuardedApplication.h"
#include "gui/MainWindow.h"
#include "gui/ProgressDialog.h"
#include "gui/QtDialogs.h"
#include "platform/dialogs/ApplicationTitle.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "platform/starter/SystemProgramStarter.h"
#include "util/CodePage.h"
#include "util/NativePath.h"
#include "util/SystemClock.h"

// The program's resources live in the static library of the window: registered by hand, since
// nothing else would make the linker keep them.
static void InitProgramResources() { Q_INIT_RESOURCE(kalvinor); }

namespace kalv::gui {

bool RefuseSecondInstance(SingleInstanceLock& lock, const QString& lock_file, Dialogs& dialogs) {
    if (lock.Acquire(lock_file)) return false;
    // Shown before the knock, so the running window is raised after this box has been closed and
    // not underneath it.
    dialogs.Message(MessageKind::Plain, "Уже запущена !"_w);
    SingleInstanceLock::Knock(lock_file);
    return true;
}

void BringToFront(QWidget& window) {
    // Only the minimised bit is cleared, so a window that was maximised before comes back
    // maximised.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

bool InstallRussianTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // On success the application owns the translator as its child; on failure it is removed at
        // once and Qt's own texts stay untranslated.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString WindowLayoutFile() {
    // The location depends on the application name, so RunProgram sets that name before calling
    // this.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty()) return {};
    // writableLocation only names the directory and does not create it.
    QDir().mkpath(dir);
    return dir + QStringLiteral("/window.ini");
}

QIcon ProgramIcon() {
    // Must come before the first ":/" path is used, otherwise the icon files are not found.
    InitProgramResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/kalvinor/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

int RunProgram(QApplication& app, const std::string& program_dir, const QString& lock_file) {
    // Set before any window exists, so that code using a default QLocale, such as the count in the
    // markup list, formats in Russian.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    InstallRussianTranslations(app);
    QtDialogs dialogs;
    SingleInstanceLock lock;
    if (RefuseSecondInstance(lock, lock_file, dialogs)) return 0;

    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationTitle.data(),
                                                             static_cast<qsizetype>(kApplicationTitle.size())));
    QApplication::setWindowIcon(ProgramIcon());
    // The desktop matches the window to its menu entry (and the entry's icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("kalvinor"));

    SystemClock clock;
    SystemProgramStarter starter;
    // Long work shows the progress dialog; every box of the form first hides it.
    ProgressDialog progress;
    // The form gets the wrapper, while the parent and folder are set later on the inner dialogs
    // object that the wrapper uses.
    ProgressAwareDialogs form_dialogs(dialogs, progress);
    TForm1 form(FormPorts{form_dialogs, clock, RegionalSettings::FromSystemLocale(), &starter,
                          nullptr, &progress},
                program_dir);
    // Locals are destroyed in reverse order: the window goes before the form it refers to, and the
    // form before its dialogs, clock, starter and progress.
    MainWindow window(form);
    auto* guarded = dynamic_cast<GuardedApplication*>(&app);
    if (guarded) guarded->SetGuard(window.TableRunner());
    // The parents are set before Create, so a box or progress shown during FormCreate already
    // stands over the window.
    dialogs.SetParent(&window);
    // The name is read at each call, so the folder follows the current document.
    dialogs.SetDocumentFolder([&form] { return form.Settings.CurrentDocumentName; });
    progress.SetParent(&window);
    window.SetLayoutFile(WindowLayoutFile());
    window.Create();
    AboutBox about(&window);
    window.SetAboutBox(&about);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    lock.Listen([&window] { BringToFront(window); });
    const int code = app.exec();
    // The runner comes from the window, so the guard is dropped before the window is destroyed.
    if (guarded) guarded->SetGuard(nullptr);
    return code;
}

}  // namespace kalv::gui

// The start of the kalvinor process: refuse a second running instance ("Уже запущена !", no
// window, no settings, no tables), fix ProgramDir (found by the program directory rule), set the
// application title, load Qt's Russian translations, create the main window (FormCreate) and
// then the About box, and run the message loop until the main window closes.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>

#include "gui/SingleInstance.h"
#include "platform/dialogs/Dialogs.h"

namespace kalv::gui {

// The first thing a start does: true (after showing "Уже запущена !" and asking the running
// program to bring its window to the front) when another instance holds the lock.
bool RefuseSecondInstance(SingleInstanceLock& lock, const QString& lock_file, Dialogs& dialogs);

// Shows the window (restored from a minimised state), raised and active.
void BringToFront(QWidget& window);

// Loads qtbase_ru from Qt's translations into the application; false when it is not there.
bool InstallRussianTranslations(QApplication& app);

// The window's layout file: window.ini in the user's configuration directory for the program
// (~/.config/Kalvinor/), or empty when there is none.
QString WindowLayoutFile();

// The application's icon (window, About box, task list), built into the program.
QIcon ProgramIcon();

// The whole program over program_dir (program text, with a final "/"); returns the process's
// exit code.
int RunProgram(QApplication& app, const std::string& program_dir,
               const QString& lock_file = SingleInstanceLock::DefaultLockFile());

}  // namespace kalv::gui

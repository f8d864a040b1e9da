// The main window (Form1): a view over TForm1. It builds the layout of the three pages, the
// menu, the bottom line and the timer; every user action calls the form's handler (or a table
// action through the form's guard) and then refreshes the widgets from the form. The window
// decides nothing itself.
//
// Create() runs the form's FormCreate (after telling it the screen's size) and shows the
// result; closing asks FormCloseQuery; a page change asks TN1Change before the page changes and
// keeps the page (and its tab) when it refuses; the timer runs Timer1Timer while the form keeps
// Timer1 on. Before every command, page change and close, a grid's open cell editor is written
// into its record; when the field refuses it, the refusal is shown and nothing else happens.
//
// Layout: the splitter between the bands of the page "Список" is kept between runs in the
// window's layout file (an INI file of the window's own, not the catalogue's settings file),
// read by SetLayoutFile and written when the window closes.
//
// Keyboard: every menu has mnemonics, F10 opens the menu bar and Alt alone selects it,
// Ctrl+PgDn / Ctrl+PgUp (and Ctrl+Tab / Ctrl+Shift+Tab) change the page.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <map>
#include <memory>

#include "app/TForm1.h"
#include "gui/Bindings.h"
#include "gui/DataGrid.h"
#include "gui/DataMemo.h"
#include "gui/Navigator.h"
#include "gui/SheetPreviewDialog.h"

class QLabel;
class QLineEdit;
class QTabWidget;
class QTabBar;
class QSplitter;
class QAction;

namespace kalv::gui {

class AboutBox;
class StylePreviewPane;

// Gives every menu or item among actions a mnemonic (an "&" before a letter of its caption) that
// none of its siblings has; a caption that already has one keeps it.
void AssignMnemonics(const QList<QAction*>& actions);

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(TForm1& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // FormCreate with the screen's size, then the first refresh.
    void Create();
    // Every widget from the form.
    void RefreshFromForm();
    // Runs a form handler (the grids and the memo follow once it is done) and refreshes
    // afterwards.
    void Run(const std::function<void()>& handler);

    TForm1& Form() const { return form_; }
    QTabWidget* Notebook() const { return tn1_; }
    QAction* MenuItem(const QString& name) const;
    DataGrid* Grid(int n) const { return grids_[n - 1]; }
    Navigator* GridNavigator(int n) const { return navigators_[n - 1]; }
    QTimer* Timer1() { return &timer1_; }
    // One tick of Timer1: the marquee step and the bottom line, nothing else (a tick may come
    // while a modal box of another command is open).
    void TickTimer1();
    void SetAboutBox(AboutBox* box) { about_box_ = box; }
    // Runs an action in the form's guard, then refreshes the widgets; true without an error.
    GuardedRunner TableRunner();
    // Reads the layout kept in file (nothing when there is none) and keeps it there on close.
    void SetLayoutFile(const QString& file);
    QSplitter* BandsSplitter() const { return bands_; }
    // The style preview on the page "Настройка HTML(детали)".
    StylePreviewPane* StylePreview() const { return style_preview_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SheetPreviewDialog sheet_preview_{this};  // the spreadsheet import's preview
    QWidget* BuildListPage();
    QWidget* BuildGeneralSettingsPage();
    QWidget* BuildDetailSettingsPage();
    void BuildMenu();
    void PageChanged(int index);
    // The user's page change: TN1Change first, the page only when it allows.
    void RequestPage(int index);
    void InstallPageKeys();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every grid's open cell editor into its record; false when one is refused.
    bool CommitOpenEditors();
    void FocusActiveGrid();

    TForm1& form_;
    Bindings bindings_;
    QTabWidget* tn1_ = nullptr;
    QTabBar* tab_bar_ = nullptr;
    QSplitter* bands_ = nullptr;
    QString layout_file_;
    QLabel* label14_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* edit_sgrp_ = nullptr;
    DataGrid* grids_[3] = {};
    Navigator* navigators_[3] = {};
    TableModel* models_[3] = {};
    DataMemo* memo_ = nullptr;
    std::map<QString, QAction*> menu_items_;
    QTimer timer1_;
    AboutBox* about_box_ = nullptr;
    StylePreviewPane* style_preview_ = nullptr;  // follows every settings change and refresh
    int shown_page_ = 0;
    bool refreshing_ = false;
    bool destroying_ = false;
    int run_depth_ = 0;
};

}  // namespace kalv::gui

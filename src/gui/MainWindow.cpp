/*
 * Keeps the widgets in step with the form, which holds the state and runs the commands. A command
 * goes through Run, which commits open editors, suspends the models and the memo, calls the
 * handler under the form's guard, resumes them and lets RefreshFromForm copy the form's state to
 * the widgets. Table actions take the shorter path of TableRunner. A page change is put to the
 * form's TN1Change, which may refuse it. The form must outlive the window, whose destructor still
 * writes to it.
 */
#include "gui/MainWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/AboutBox.h"
#include "gui/AccessibleNames.h"
#include "gui/FindDialog.h"
#include "gui/MarkupListDialog.h"
#include "gui/FormColours.h"
#include "gui/HandlerCall.h"
#include "qt/QtText.h"
#include "gui/StylePreviewPane.h"

namespace kalv::gui {

MainWindow::MainWindow(TForm1& form, QWidget* parent) : QMainWindow(parent), form_(form) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(
        "База Данных (услуги, товар) с возможностью создания Прайс-Листов в формате HTML-документов"));
    QFont font;
    font.setFamilies({QStringLiteral("System"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(13);
    setFont(font);
    resize(640, 472);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tn1_ = new QTabWidget(central);
    tn1_->setObjectName(QStringLiteral("TN1"));
    QFont tab_font;
    tab_font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    tab_font.setPointSize(8);
    tn1_->tabBar()->setFont(tab_font);
    // The settings pages scroll when the window is smaller than they are (a 640x480 screen).
    auto scrolled = [](QWidget* page) {
        auto* area = new QScrollArea;
        area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
        area->setWidget(page);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);
        return area;
    };
    tn1_->addTab(BuildListPage(), QStringLiteral("Список"));
    tn1_->addTab(scrolled(BuildGeneralSettingsPage()), QStringLiteral("Настройка HTML(общ.)"));
    tn1_->addTab(scrolled(BuildDetailSettingsPage()), QStringLiteral("Настройка HTML(детали)"));
    shown_page_ = form_.TN1.PageIndex;
    tn1_->setCurrentIndex(shown_page_);
    // Connected after the first page is set, so that showing it does not ask the form for a page
    // change.
    connect(tn1_, &QTabWidget::currentChanged, this, &MainWindow::PageChanged);
    tab_bar_ = tn1_->tabBar();
    tab_bar_->setObjectName(QStringLiteral("TN1Tabs"));
    tab_bar_->installEventFilter(this);
    layout->addWidget(tn1_, 1);

    auto* panel1 = new QFrame(central);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(22);
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Raised);
    auto* panel_layout = new QHBoxLayout(panel1);
    panel_layout->setContentsMargins(2, 0, 2, 0);
    label14_ = new QLabel(panel1);
    label14_->setObjectName(QStringLiteral("Label14"));
    // The ignored width lets the caption be longer than the panel without widening the window.
    label14_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label14_->setMinimumWidth(0);
    QFont bold = label14_->font();
    bold.setBold(true);
    label14_->setFont(bold);
    QPalette grey = label14_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    label14_->setPalette(grey);
    panel_layout->addWidget(label14_);
    layout->addWidget(panel1);
    setCentralWidget(central);

    BuildMenu();
    InstallPageKeys();
    SetAccessibleNames(this);

    // The style preview follows every edit of a settings control at once.
    bindings_.SetChanged([this] {
        if (!destroying_ && style_preview_) style_preview_->Refresh();
    });

    timer1_.setObjectName(QStringLiteral("Timer1"));
    // A tick may come while a modal box of another command is open: it touches the bottom line
    // and the timer only.
    connect(&timer1_, &QTimer::timeout, this, &MainWindow::TickTimer1);
    // These callbacks capture the window and are stored in the form, so the destructor has to
    // clear them.
    form_.ShowAboutBox = [this] {
        if (about_box_) about_box_->ShowModal();
    };
    form_.ShowFindDialog = [this] { return FindDialog(form_, this).Run(); };
    form_.ShowMarkupList = [this](const std::vector<MarkedText>& found) {
        return MarkupListDialog(found, this).Run();
    };
    form_.ImportPreview = &sheet_preview_;
    RefreshFromForm();
}

MainWindow::~MainWindow() {
    // The widgets go first, while the window is whole: a focus change on the way must find
    // nothing to run.
    destroying_ = true;
    timer1_.stop();
    form_.ShowAboutBox = nullptr;
    form_.ShowFindDialog = nullptr;
    form_.ShowMarkupList = nullptr;
    form_.ImportPreview = nullptr;
    // takeCentralWidget gives up the window's ownership, so the base class does not delete the
    // widget a second time.
    delete takeCentralWidget();
}

// The runner handed to the grids, navigators and memo. Unlike Run it neither commits open editors
// nor suspends the models. Its answer is the form's own, or false once the window is being
// destroyed.
GuardedRunner MainWindow::TableRunner() {
    return [this](const std::function<void()>& action) {
        if (destroying_) return false;
        const bool ok = form_.RunTableAction(action);
        RefreshFromForm();
        return ok;
    };
}

void MainWindow::Create() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Set before FormCreate, so that the handler finds the real screen size; without a screen
        // the form keeps the values it had.
        form_.Screen.Width = screen->size().width();
        form_.Screen.Height = screen->size().height();
    }
    Run([this] { form_.FormCreate(); });
}

// An empty name switches the layout file off: nothing is read here, and closeEvent writes nothing.
// If the key is missing, restoreState gets an empty array, refuses it and leaves the designed
// bands.
void MainWindow::SetLayoutFile(const QString& file) {
    layout_file_ = file;
    if (file.isEmpty()) return;
    const QSettings layout(file, QSettings::IniFormat);
    bands_->restoreState(layout.value(QStringLiteral("ListPage/Bands")).toByteArray());
}

// Goes past Run, so a tick commits no editor and suspends nothing. It can only stop the timer;
// starting it again is left to RefreshFromForm.
void MainWindow::TickTimer1() {
    if (destroying_) return;
    form_.Timer1Timer();
    label14_->setText(FromCp1251(form_.Label14.Caption));
    if (!form_.Timer1.Enabled) timer1_.stop();
}

// Runs may nest, and only the outermost one suspends and resumes; otherwise an inner run would
// wake the grids in the middle of the outer command. The depth goes 0, 1 for the outer run, 2 for
// an inner one and back. If an editor cannot be committed, the handler is not called and nothing
// is refreshed.
void MainWindow::Run(const std::function<void()>& handler) {
    if (destroying_) return;
    // The grids and the memo catch up once the command is done, not at every record a
    // document run or a maintenance command passes.
    const bool outermost = run_depth_ == 0;
    if (outermost && !CommitOpenEditors()) return;
    ++run_depth_;
    if (outermost) {
        for (TableModel* model : models_) model->Suspend();
        memo_->Suspend();
    }
    // An error that a handler lets through is shown like any other; the grids resume in any case.
    form_.RunHandler(handler);
    --run_depth_;
    if (outermost) {
        for (TableModel* model : models_) model->Resume();
        memo_->Resume();
    }
    RefreshFromForm();
}

// Gives null for an unknown name; find, unlike operator[], adds no empty entry.
QAction* MainWindow::MenuItem(const QString& name) const {
    const auto it = menu_items_.find(name);
    return it == menu_items_.end() ? nullptr : it->second;
}

// Setting widgets here can raise signals that lead back through Run to this method; refreshing_
// makes such an inner call return at once.
void MainWindow::RefreshFromForm() {
    if (refreshing_ || destroying_) return;
    refreshing_ = true;
    label14_->setText(FromCp1251(form_.Label14.Caption));
    label1_->setText(FromCp1251(form_.Label1.Caption));
    QPalette palette = label1_->palette();
    palette.setColor(QPalette::Window, QtColour(form_.Label1.Color));
    palette.setColor(QPalette::WindowText, QtColour(form_.Label1.FontColor));
    label1_->setPalette(palette);
    edit_sgrp_->setText(FromCp1251(form_.EditSGrp.Text));
    // setText leaves the cursor at the end; moving it to 0 shows the start of a long text.
    edit_sgrp_->setCursorPosition(0);
    if (QAction* n8 = MenuItem(QStringLiteral("N8"))) n8->setChecked(form_.N8.Checked);
    if (QAction* n9 = MenuItem(QStringLiteral("N9"))) n9->setChecked(form_.N9.Checked);
    if (QAction* n24 = MenuItem(QStringLiteral("N24"))) n24->setChecked(form_.Settings.N24);
    bindings_.Refresh();
    if (form_.TN1.PageIndex != tn1_->currentIndex()) {
        // The form has already settled on this page. Unblocked, the signal would reach
        // PageChanged, which would ask the form again.
        const QSignalBlocker block(tn1_);
        tn1_->setCurrentIndex(form_.TN1.PageIndex);
    }
    shown_page_ = tn1_->currentIndex();
    timer1_.setInterval(form_.Timer1.Interval);
    if (form_.Timer1.Enabled && !timer1_.isActive()) timer1_.start();
    if (!form_.Timer1.Enabled && timer1_.isActive()) timer1_.stop();
    for (Navigator* navigator : navigators_)
        if (navigator) navigator->UpdateButtons();
    FocusActiveGrid();
    if (style_preview_) style_preview_->Refresh();  // after every command, grid move, page change
    refreshing_ = false;
}

// ActiveGrid is a request good for one use. It is cleared before the focus moves, so that a later
// refresh does not pull the focus back to the grid.
void MainWindow::FocusActiveGrid() {
    const CatalogueGrid grid = form_.ActiveGrid;
    if (grid == CatalogueGrid::kNone) return;
    form_.ActiveGrid = CatalogueGrid::kNone;
    const int n = grid == CatalogueGrid::kDBGrid1 ? 1 : grid == CatalogueGrid::kDBGrid2 ? 2 : 3;
    // Signals are not blocked here: coming from another page, this reaches PageChanged, and the
    // form is asked as for any page change.
    tn1_->setCurrentIndex(0);
    grids_[n - 1]->setFocus(Qt::OtherFocusReason);
}

// Stops at the first grid that cannot commit; the grids before it stay committed.
bool MainWindow::CommitOpenEditors() {
    for (DataGrid* grid : grids_)
        if (grid && !grid->CommitEditor()) return false;
    return true;
}

// An index out of range or equal to the current page is ignored. The answer of TN1Change is not
// needed here, since the refresh takes the page from the form's PageIndex.
void MainWindow::RequestPage(int index) {
    if (index < 0 || index >= tn1_->count() || index == tn1_->currentIndex()) return;
    Run([&] { form_.TN1Change(index); });
    // RefreshFromForm has shown the form's page: the new one, or the old one kept.
    shown_page_ = tn1_->currentIndex();
}

void MainWindow::InstallPageKeys() {
    auto add = [this](const char* name, std::initializer_list<QKeySequence> keys, int step) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(QList<QKeySequence>(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, step] {
            const int n = tn1_->count();
            // Adding n keeps the left side of % from going negative. With three pages, a step back
            // from page 0 gives (0 - 1 + 3) % 3 = 2, and a step on from page 2 gives 0.
            RequestPage((tn1_->currentIndex() + step + n) % n);
        });
        addAction(action);
    };
    add("ActionNextPage", {QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::CTRL | Qt::Key_Tab)}, 1);
    // Qt reports Shift+Tab as Key_Backtab, so the way back lists both spellings.
    add("ActionPreviousPage",
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)},
        -1);
}

// Answering true keeps the event from the tab bar, which would otherwise switch the page by
// itself; false lets it through.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The tab bar changes its page only through RequestPage, so that a refused change leaves
    // both the tab and the page where they are.
    if (destroying_ || watched != tab_bar_) return QMainWindow::eventFilter(watched, event);
    QTabBar* bar = tab_bar_;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // The second press of a quick pair arrives as a double click, so it takes the same path.
        case QEvent::MouseButtonDblClick: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int index = bar->tabAt(mouse->position().toPoint());
            if (mouse->button() != Qt::LeftButton || index < 0 || index == bar->currentIndex()) return false;
            RequestPage(index);
            return true;
        }
        // Swallowed, so the wheel over the tabs changes no page.
        case QEvent::Wheel: return true;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int n = bar->count();
            int target = -1;
            switch (key->key()) {
                case Qt::Key_Left:
                // Wraps round: with three tabs, Left on tab 0 gives (0 + 3 - 1) % 3 = 2.
                case Qt::Key_Up: target = (bar->currentIndex() + n - 1) % n; break;
                case Qt::Key_Right:
                case Qt::Key_Down: target = (bar->currentIndex() + 1) % n; break;
                case Qt::Key_Home: target = 0; break;
                case Qt::Key_End: target = n - 1; break;
                default: return false;
            }
            RequestPage(target);
            return true;
        }
        default: return false;
    }
}

// Handles changes that did not come through RequestPage, such as the one in FocusActiveGrid. The
// tab widget has already moved, so a refusal means moving it back. Since allowed starts as false,
// a run stopped by an open editor counts as a refusal too.
void MainWindow::PageChanged(int index) {
    if (index == shown_page_) return;
    const int previous = shown_page_;
    bool allowed = false;
    Run([&] { allowed = form_.TN1Change(index); });
    if (!allowed) {
        const QSignalBlocker block(tn1_);
        tn1_->setCurrentIndex(previous);
    }
    shown_page_ = tn1_->currentIndex();
}

// As in PageChanged, the answer starts as false, so an editor that cannot be committed keeps the
// window open. The bands are saved only when the close goes ahead, under the key that
// SetLayoutFile reads.
void MainWindow::closeEvent(QCloseEvent* event) {
    bool may_close = false;
    Run([&] { may_close = form_.FormCloseQuery(); });
    if (may_close) {
        if (!layout_file_.isEmpty()) {
            QSettings layout(layout_file_, QSettings::IniFormat);
            layout.setValue(QStringLiteral("ListPage/Bands"), bands_->saveState());
        }
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace kalv::gui

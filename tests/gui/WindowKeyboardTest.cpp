// What the user typed is never lost, and every command is reachable from the keyboard: an open
// cell editor is written into its record before each kind of command, a refused page change
// keeps both the tab and the page, menus have mnemonics, F10 and Alt reach the menu bar,
// Ctrl+PgDn / Ctrl+PgUp change the page, Tab leaves a grid, each page has its tab order.
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <set>

#include "WindowFixture.h"

namespace kalv::test {
namespace {

using dbase::TableState;

// Drives the real main window with synthetic keys, clicks and menu triggers, then compares the
// widgets with the form and its tables. The table-driven tests keep their actions as captureless
// lambdas that receive the fixture as a KeyboardTest&, which is why Item and window are made
// public here. Such a case runs in a fixed order: Reopen builds a fresh window, an edit is left
// unfinished, the action runs, posted events are processed, and only then is the state read. The
// catalogue directory and the scripted dialogs outlive the window, so records stored by one case
// are still there for the next.
class KeyboardTest : public WindowTest {
public:
    using WindowTest::Item;
    using WindowTest::window;

protected:
    // A fatal assertion in here returns from this helper only; the calling test records the
    // failure and goes on.
    void OpenActive() {
        Open();
        window->activateWindow();
        // QApplication::focusWidget() is null until a window of the application is active, and the
        // Tab and page tests read it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Find shows no dialog here: it answers "nothing chosen".
        form->ShowFindDialog = [] { return std::optional<CataloguePosition>(); };
    }

    // Edit mode on, then an editor open on the first item's name with text typed, Enter not
    // pressed. Answers the editor.
    QLineEdit* TypeIntoItemName(const QString& text, int column = 1) {
        Item("N8")->trigger();
        gui::DataGrid* items = window->Grid(3);
        // Row 0 is the first item of the current subgroup. Column 0 holds the code, 1 the name and
        // 2 the CENA field.
        const QModelIndex cell = items->model()->index(0, column);
        items->setFocus();
        items->setCurrentIndex(cell);
        items->edit(cell);
        // An item view keeps its cell editor as a descendant of the view, so the recursive
        // findChild reaches it without knowing the delegate.
        auto* editor = items->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr);
        // ASSERT_NE needs a void function, so the failure is only recorded above and callers must
        // test the answer for null.
        if (!editor) return nullptr;
        // With the old text selected, the first typed character replaces it; otherwise the new
        // text would be added to the old name.
        editor->selectAll();
        TypeText(editor, text);
        EXPECT_TRUE(items->Editing());
        return editor;
    }

    // A fresh window over the same catalogue, with an empty transcript.
    void Reopen() {
        // The window is built over *form, so it has to go first.
        window.reset();
        form.reset();
        // Cleared once the old form is gone, so what it showed while closing is not counted for
        // the next case, while a message shown during opening is.
        dialogs.ClearTranscript();
        OpenActive();
    }

    // Reads row 0 rather than the current record, so the answer does not depend on where a command
    // such as the navigator's Next has left the cursor.
    std::string StoredFirstItemName() const { return form->DataSource3.GetTextAt(0, "NAME"); }
};

// One way to leave an open editor. The script may be empty and queues the dialog answers
// beforehand; act gets the editor because key commands are sent to it, while menu, tab and
// navigator commands ignore it.
struct CommandCase {
    const char* what;
    std::function<void(KeyboardTest&, QWidget* editor)> act;
    std::function<void(ScriptedDialogs&)> script;
};

// The events go straight to w, whichever widget has the focus. QTest offers the press to the
// shortcuts first, so a menu shortcut can fire from here too.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
}

TEST_F(KeyboardTest, AnOpenCellEditorIsStoredBeforeEveryKindOfCommand) {
    const CommandCase cases[] = {
        {"F8", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_F8); }, {}},
        {"F9", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_F9); }, {}},
        {"Ctrl+PgDn", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_PageDown, Qt::ControlModifier); }, {}},
        {"tab click",
         [](KeyboardTest& t, QWidget*) {
             // A real click at the centre of the third tab takes the user's path through the tab
             // bar, which a call of setCurrentIndex would bypass.
             QTabBar* bar = t.window->Notebook()->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
         },
         {}},
        {"Find (Ctrl+F)", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_F, Qt::ControlModifier); }, {}},
        {"print whole list (preview)", [](KeyboardTest& t, QWidget*) { t.Item("N7")->trigger(); }, {}},
        {"import", [](KeyboardTest& t, QWidget*) { t.Item("N26")->trigger(); },
         [](ScriptedDialogs& d) { d.CancelOpen(); }},
        {"document of the subgroup", [](KeyboardTest& t, QWidget*) { t.Item("N17")->trigger(); },
         [](ScriptedDialogs& d) { d.CancelSave(); }},
        {"browser (F3)", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_F3); },
         [](ScriptedDialogs& d) { d.CancelOpen(); }},
        {"navigator next", [](KeyboardTest& t, QWidget*) { t.window->GridNavigator(3)->Click(gui::NavigatorButton::Next); }, {}},
        {"close", [](KeyboardTest& t, QWidget*) { EXPECT_TRUE(t.window->close()); }, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Reopen();
        QLineEdit* editor = TypeIntoItemName(Q("Морковь молодая"));
        ASSERT_NE(editor, nullptr);
        // The answers must be queued before act, because the command asks for them while it runs.
        if (c.script) c.script(dialogs);
        c.act(*this, editor);
        QApplication::processEvents();
        EXPECT_EQ(StoredFirstItemName(), "Морковь молодая"_w);
        // Leaving the edit state shows that the record was posted, not merely that the text
        // reached its buffer.
        EXPECT_NE(form->Table3.State(), TableState::kEdit);
        EXPECT_FALSE(window->Grid(3)->Editing());
        // Commands may show other dialogs of their own, so the transcript need not be empty; only
        // error lines count as failures.
        for (const std::string& line : dialogs.Transcript())
            EXPECT_EQ(line.find("standard error"), std::string::npos) << line;
        // No answer may be left over: for the import this proves that the command went on to its
        // file dialog after the text was stored.
        EXPECT_TRUE(dialogs.ScriptDone());
    }
}

TEST_F(KeyboardTest, AValueTheFieldRefusesStopsTheCommandAndKeepsTheWindowOpenWithTheText) {
    const std::pair<const char*, std::function<void(KeyboardTest&, QWidget*)>> cases[] = {
        {"close", [](KeyboardTest& t, QWidget*) { EXPECT_FALSE(t.window->close()); }},
        {"F8", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_F8); }},
        {"Ctrl+PgDn", [](KeyboardTest&, QWidget* e) { Key(e, Qt::Key_PageDown, Qt::ControlModifier); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        Reopen();
        // "12x" begins like a number but is not one, so it can be typed and is refused only when
        // the command tries to store it.
        QLineEdit* editor = TypeIntoItemName(Q("12x"), 2);  // CENA
        ASSERT_NE(editor, nullptr);
        act(*this, editor);
        QApplication::processEvents();
        // Exactly one message is allowed, and the fatal check also guards the index 0 below.
        ASSERT_EQ(dialogs.Transcript().size(), 1u) << dialogs.TranscriptText();
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
        // line begins so, npos otherwise.
        EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->Grid(3)->Editing());
        // The same editor still holds the refused text, so the user can correct it instead of
        // typing it again.
        EXPECT_EQ(editor->text(), Q("12x"));
        EXPECT_TRUE(form->EditMode());
        EXPECT_EQ(window->Notebook()->currentIndex(), 0);
    }
}

TEST_F(KeyboardTest, ARefusedPageChangeShowsItsErrorOnceAndTheTabAndPageStayOnTheList) {
    // No editor is open in these cases, so act takes only the fixture. From page 0, Ctrl+PgUp
    // would wrap round to page 2, so it is a page change too.
    const std::pair<const char*, std::function<void(KeyboardTest&)>> cases[] = {
        {"click on a tab",
         [](KeyboardTest& t) {
             QTabBar* bar = t.window->Notebook()->tabBar();
             QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
         }},
        {"Ctrl+PgDn", [](KeyboardTest& t) { Key(t.window->Grid(3), Qt::Key_PageDown, Qt::ControlModifier); }},
        {"Ctrl+PgUp", [](KeyboardTest& t) { Key(t.window->Grid(3), Qt::Key_PageUp, Qt::ControlModifier); }},
        {"arrow on the tab bar", [](KeyboardTest& t) { Key(t.window->Notebook()->tabBar(), Qt::Key_Right); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        Reopen();
        Item("N8")->trigger();
        auto* items = window->Grid(3)->model();
        // The model accepts the empty value and the record stays unfinished; the refusal comes
        // when the page change has it stored.
        ASSERT_TRUE(items->setData(items->index(0, 0), QString(), Qt::EditRole));  // an empty code
        window->Grid(3)->setFocus();
        act(*this);
        QApplication::processEvents();
        EXPECT_EQ(dialogs.Transcript().size(), 1u) << dialogs.TranscriptText();
        // The tab bar, the page shown and the form's own PageIndex are checked separately, since a
        // refusal that reset just one of them would leave the others on the new page.
        EXPECT_EQ(window->Notebook()->tabBar()->currentIndex(), 0);
        EXPECT_EQ(window->Notebook()->currentIndex(), 0);
        EXPECT_EQ(window->Notebook()->currentWidget()->objectName(), Q("PageList"));
        EXPECT_EQ(form->TN1.PageIndex, 0);
    }
}

TEST_F(KeyboardTest, CtrlPageDownAndUpWalkThePagesRoundAndSaveTheSettingsEachTime) {
    OpenActive();
    // Starting from page 0, three steps down give 1, 2 and, past the end, 0; two steps up then
    // give 2, again round the end, and 1.
    const int expected[] = {1, 2, 0, 2, 1};
    const bool down[] = {true, true, true, false, false};
    for (int i = 0; i < 5; ++i) {
        // Removed before the key press, so finding the file afterwards proves that this very step
        // wrote it.
        std::filesystem::remove(SettingsFile());
        // The key goes where the user's would, to the focused control of the current page, or to
        // the window when nothing has the focus.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        Key(focus, down[i] ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(window->Notebook()->currentIndex(), expected[i]) << i;
        EXPECT_EQ(form->TN1.PageIndex, expected[i]) << i;
        EXPECT_TRUE(std::filesystem::exists(SettingsFile())) << i;
    }
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(KeyboardTest, EveryMenuAndItemHasAMnemonicOfItsOwnAndTheCaptionsStayAsTheyAre) {
    OpenActive();
    // The set of letters is new for each call, so a letter must be unique within one menu but may
    // occur again in another.
    auto check = [](const QList<QAction*>& actions, const QString& where) {
        std::set<QString> letters;
        for (QAction* a : actions) {
            if (a->isSeparator()) continue;
            const QString text = a->text();
            if (text == Q("?")) continue;  // no letter to underline; F10 and the arrows reach it
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(amp, 0) << where.toStdString() << ": " << text.toStdString();
            // The "&" must have a character after it; as the last character of the caption it
            // would underline nothing.
            ASSERT_LT(amp + 1, text.size());
            const QString letter = text.mid(amp + 1, 1).toLower();
            // Mnemonics ignore case, so the letters are compared in lower case. insert answers
            // false in second when the letter was already taken.
            EXPECT_TRUE(letters.insert(letter).second)
                << where.toStdString() << ": " << letter.toStdString() << " twice";
            EXPECT_EQ(text.count(QLatin1Char('&')), 1) << text.toStdString();
        }
    };
    check(window->menuBar()->actions(), Q("menu bar"));
    for (QAction* top : window->menuBar()->actions())
        if (top->menu()) check(top->menu()->actions(), top->objectName());
}

TEST_F(KeyboardTest, F10OpensTheMenuBarAndAltAloneSelectsIt) {
    OpenActive();
    window->Grid(1)->setFocus();
    Key(window->Grid(1), Qt::Key_F10);
    QApplication::processEvents();
    // F10 has to open the first menu, not just highlight it, so an active popup is looked for.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->objectName(), Q("N1"));
    // An open popup grabs the keyboard, so it is closed and the grid focused again before Alt is
    // tried.
    popup->close();
    QApplication::processEvents();
    window->Grid(1)->setFocus();
    // Alt counts as pressed alone only when it is released with no other key in between. The menu
    // bar then has an active item, which is what the checks below read.
    QTest::keyPress(window->Grid(1), Qt::Key_Alt);
    QTest::keyRelease(window->Grid(1), Qt::Key_Alt);
    QApplication::processEvents();
    ASSERT_NE(window->menuBar()->activeAction(), nullptr);
    EXPECT_EQ(window->menuBar()->activeAction()->objectName(), Q("N1"));
}

TEST_F(KeyboardTest, TabAndShiftTabLeaveAGridAndAnEditorForTheNextControl) {
    OpenActive();
    window->Grid(1)->setFocus();
    Key(window->Grid(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Grid(2));
    Key(window->Grid(2), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Grid(3));
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    Key(window->Grid(3), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->Grid(2));
    // Arrows still move between cells.
    const QModelIndex before = window->Grid(2)->currentIndex();
    Key(window->Grid(2), Qt::Key_Right);
    EXPECT_EQ(window->Grid(2)->currentIndex().column(), before.column() + 1);
    // Tab in an open editor stores the text and goes on to the memo.
    QLineEdit* editor = TypeIntoItemName(Q("Морковь красная"));
    ASSERT_NE(editor, nullptr);
    Key(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), Q("DBMemo1"));
    EXPECT_FALSE(window->Grid(3)->Editing());
    // Tab leaves the cursor on the edited item, so the current record is read. This checks the
    // value in the record, not that it has been posted.
    EXPECT_EQ(form->Table3.GetText("NAME"), "Морковь красная"_w);
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

// The names of the controls that Tab visits from first, until it comes round to it again.
QStringList TabWalk(QWidget* first, int limit = 60) {
    QStringList names;
    first->setFocus();
    QApplication::processEvents();
    QWidget* at = QApplication::focusWidget();
    // The limit ends a walk that never returns to first, for example one caught in a loop of later
    // controls; losing the focus ends it too.
    for (int i = 0; i < limit && at; ++i) {
        names << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
        QApplication::processEvents();
        at = QApplication::focusWidget();
        // Stops before first would be listed a second time.
        if (at == first) break;
    }
    return names;
}

TEST_F(KeyboardTest, EachPageHasATabOrderThatFollowsItsLayout) {
    OpenActive();
    // This page is compared whole, so a control added to its tab order has to be added here as
    // well.
    EXPECT_EQ(TabWalk(window->Grid(1)),
              (QStringList{Q("DBGrid1"), Q("DBGrid2"), Q("DBGrid3"), Q("DBMemo1"), Q("TN1Tabs")}));
    window->Notebook()->setCurrentIndex(1);
    // The controls of the page in their order (controls added below them come after), then the tabs.
    const QStringList general = TabWalk(Find<QLineEdit>("Edit5"));
    const QStringList expected_general{Q("Edit5"),      Q("RG1_0"),      Q("ComboBox0"), Q("ButtonStylePreview"),
                                       Q("Edit6"),      Q("BitBtn5"),    Q("CheckBox13"), Q("CheckBox14"),
                                       Q("Edit7"),      Q("CheckBox16")};
    // Only the beginning is compared, so controls may be added further down the page as long as
    // the tabs stay last.
    EXPECT_EQ(general.mid(0, expected_general.size()), expected_general);
    EXPECT_EQ(general.isEmpty() ? QString() : general.constLast(), Q("TN1Tabs"));
    window->Notebook()->setCurrentIndex(2);
    QStringList details;
    // The blocks are visited in the order 1, 2, 4, 3, not by number.
    for (const char* n : {"1", "2", "4", "3"}) {
        const QString k = QString::fromLatin1(n);
        const int c = k.toInt();
        if (c == 1) details << Q("Edit0");
        if (c == 4) details << Q("ComboBox4");
        if (c == 3) details << Q("ComboBox3");
        // EditSGrp and the face names are read-only and still reachable (a screen reader reads them).
        if (c == 2) details << Q("EditSGrp");
        details << Q("Edit") + k << Q("SpinEdit") + k;
        // Three check boxes belong to each block: block 1 has 1 to 3, block 2 has 4 to 6 and block
        // 4 has 10 to 12.
        for (int b = 3 * c - 2; b <= 3 * c; ++b) details << Q("CheckBox%1").arg(b);
        details << Q("ListBox") + k << Q("BitBtn") + k;
    }
    // Four blocks of eight names make 32, which is within the limit of 60 steps in TabWalk.
    const QStringList walk = TabWalk(Find<QLineEdit>("Edit0"));
    EXPECT_EQ(walk.mid(0, details.size()), details);
}

}  // namespace
}  // namespace kalv::test

// What the user does in the window: edit mode, grid moves and edits, closing, page changes, the
// option rules, the style pickers and the viewing commands.
#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "platform/starter/SystemProgramStarter.h"
#include "WindowFixture.h"

namespace kalv::test {
namespace {

using dbase::TableState;

// Reads what the grid displays, through its model, not the table's field. The two can differ from
// the text in an open editor until that editor commits.
QString Cell(gui::DataGrid* grid, int row, int column) {
    return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
}

TEST_F(WindowTest, F9MakesTheGridsEditableTicksN8AndTurnsLabel1RedAndF8ReversesIt) {
    Open();
    QLabel* label1 = Find<QLabel>("Label1");
    EXPECT_EQ(label1->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // The key is checked as a property and the action is triggered directly, so the test does not
    // depend on which widget has the keyboard focus.
    ASSERT_EQ(Item("N8")->shortcut(), QKeySequence(Qt::Key_F9));
    Item("N8")->trigger();
    EXPECT_TRUE(Item("N8")->isChecked());
    EXPECT_FALSE(Item("N9")->isChecked());
    EXPECT_EQ(label1->palette().color(QPalette::Window), QColor(0xFF, 0, 0));
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
    // Grids 1, 2 and 3 hold groups, subgroups and items, the numbers matching Table1 and Table3 of
    // the form. The model pointer is kept and asked again after F8, so edit mode must change the
    // flags of the same model.
    auto* items = window->Grid(3)->model();
    EXPECT_TRUE(items->flags(items->index(0, 1)) & Qt::ItemIsEditable);  // NAME
    EXPECT_TRUE(items->flags(items->index(0, 0)) & Qt::ItemIsEditable);  // item CODE is editable
    auto* groups = window->Grid(1)->model();
    EXPECT_FALSE(groups->flags(groups->index(0, 0)) & Qt::ItemIsEditable);  // group CODE is not
    EXPECT_TRUE(window->GridNavigator(3)->findChild<QAbstractButton*>(Q("nbInsert"))->isEnabled());
    EXPECT_FALSE(Find<QPlainTextEdit>("DBMemo1")->isReadOnly());

    ASSERT_EQ(Item("N9")->shortcut(), QKeySequence(Qt::Key_F8));
    Item("N9")->trigger();
    EXPECT_FALSE(Item("N8")->isChecked());
    EXPECT_TRUE(Item("N9")->isChecked());
    EXPECT_EQ(label1->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0x00));
    EXPECT_FALSE(items->flags(items->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(Find<QPlainTextEdit>("DBMemo1")->isReadOnly());
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(WindowTest, SelectingAGroupShowsItsFirstSubgroupAndItemWithEditSGrpAndLabel1Following) {
    Open();
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
    EXPECT_EQ(Find<QPlainTextEdit>("DBMemo1")->toPlainText(), Q("Сладкая, ранняя"));
    gui::DataGrid* groups = window->Grid(1);
    // Moving the current cell is all the user does; the rest must follow by itself. Table1 moves
    // to the second group, grid 2 narrows to that group's subgroups, grid 3 to the items of the
    // first of them, and the edit, label and memo follow the current records.
    groups->setCurrentIndex(groups->model()->index(1, 1));
    EXPECT_EQ(form->Table1.GetText("NAME"), "Фрукты"_w);
    ASSERT_EQ(window->Grid(2)->model()->rowCount(), 1);
    EXPECT_EQ(Cell(window->Grid(2), 0, 1), Q("Яблоки"));
    EXPECT_EQ(window->Grid(2)->currentIndex().row(), 0);
    ASSERT_EQ(window->Grid(3)->model()->rowCount(), 1);
    EXPECT_EQ(Cell(window->Grid(3), 0, 1), Q("Антоновка"));
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Яблоки"));
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Антоновка"));
    // This item has no description, so the memo must be emptied; otherwise the carrot's text from
    // the first group would remain under an apple.
    EXPECT_EQ(Find<QPlainTextEdit>("DBMemo1")->toPlainText(), QString());

    // Back to the first group, then its second subgroup.
    groups->setCurrentIndex(groups->model()->index(0, 1));
    // Only the subgroup changes here, so the items and the label must follow grid 2 as well as
    // grid 1.
    window->Grid(2)->setCurrentIndex(window->Grid(2)->model()->index(1, 1));
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Зелень"));
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Укроп"));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(WindowTest, AGroupNameTypedIntoDBGrid1IsStoredBeforeTheSubgroupGridChangesRange) {
    Open();
    Item("N8")->trigger();
    gui::DataGrid* groups = window->Grid(1);
    const QModelIndex name = groups->model()->index(0, 1);
    groups->setCurrentIndex(name);
    groups->edit(name);
    auto* editor = groups->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(Q("Овощи свежие"));
    // The text so far exists only in the editor; the model still gives the old name. That makes
    // the later check on the same cell proof that it was the move that stored it.
    EXPECT_EQ(Cell(groups, 0, 1), Q("Овощи"));
    // Leaving the row has to commit the editor and post the record before Table1 moves on. In the
    // other order the new name would meet the second group's record, or be lost when the dependent
    // grids are filled again.
    groups->setCurrentIndex(groups->model()->index(1, 1));
    EXPECT_EQ(form->Table1.State(), TableState::kBrowse);
    // Read by row number, since the current record is now row 1 while the edited one is row 0.
    EXPECT_EQ(form->DataSource1.GetTextAt(0, "NAME"), "Овощи свежие"_w);
    EXPECT_EQ(Cell(groups, 0, 1), Q("Овощи свежие"));
    EXPECT_EQ(Cell(window->Grid(2), 0, 1), Q("Яблоки"));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(WindowTest, AValueTheFieldRefusesIsReportedAndItsEditorStaysOpenForCorrection) {
    Open();
    Item("N8")->trigger();
    gui::DataGrid* items = window->Grid(3);
    const QModelIndex price = items->model()->index(0, 2);  // CENA
    items->setCurrentIndex(price);
    items->edit(price);
    auto* editor = items->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(Q("12x"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits on a queued call
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    // rfind with position 0 matches only at the start of the string, so this is a prefix test; the
    // wording after the prefix is left open.
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u) << dialogs.Transcript()[0];
    EXPECT_TRUE(items->Editing());
    // The same editor is read again: the refused text must remain for the user to correct, not
    // revert to the old price.
    EXPECT_EQ(editor->text(), Q("12x"));
    // Corrected, it is taken, with the system's decimal separator.
    editor->setText(Q("12,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the delegate commits on a queued call
    EXPECT_FALSE(items->Editing());
    // The comma is the decimal separator when typing, so "12,5" must reach the field as the number
    // 12.5. The transcript still holding one entry shows that the second commit raised no error.
    EXPECT_DOUBLE_EQ(form->Table3.GetFloat("CENA"), 12.5);
    EXPECT_EQ(dialogs.Transcript().size(), 1u);
}

TEST_F(WindowTest, ATextEditorTakesNoMoreThanItsFieldHolds) {
    Open();
    Item("N8")->trigger();
    gui::DataGrid* items = window->Grid(3);
    const QModelIndex unit = items->model()->index(0, 3);  // EDIZM, 8 characters
    items->setCurrentIndex(unit);
    items->edit(unit);
    auto* editor = items->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The limit comes from the field's width, so a ninth character is stopped while typing instead
    // of being refused at the commit.
    EXPECT_EQ(editor->maxLength(), 8);
}

TEST_F(WindowTest, ClosingWithAnItemWhoseCodeIsEmptyShowsTheErrorAndStaysOpen) {
    Open();
    Item("N8")->trigger();
    auto* items = window->Grid(3)->model();
    // The empty code is accepted into the record being edited, hence the true result and the kEdit
    // state. It is refused only when the record is posted, which closing the window attempts.
    ASSERT_TRUE(items->setData(items->index(0, 0), QString(), Qt::EditRole));
    EXPECT_EQ(form->Table3.State(), TableState::kEdit);
    // close() returns false when the window ignores the close event, here because the post failed.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u);
    // A failed post keeps the page too, and saves nothing.
    std::filesystem::remove(SettingsFile());
    // The file was removed first, so its absence afterwards proves that this page change saved
    // nothing. The post fails before the page is left, and the notebook is back on page 0.
    window->Notebook()->setCurrentIndex(1);
    EXPECT_EQ(window->Notebook()->currentIndex(), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    // Once the code is typed, closing stores the edit.
    ASSERT_TRUE(items->setData(items->index(0, 0), Q("5"), Qt::EditRole));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(form->Table3.State(), TableState::kBrowse);
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(WindowTest, EveryPageChangeRewritesTheSettingsFile) {
    Open();
    // Starting from page 0, each step is a real change (0 to 1, 1 to 2, 2 to 0, 0 to 2); setting
    // the page that is already current would give no change signal. Removing the file before each
    // step keeps an earlier save from passing for a new one.
    for (int page : {1, 2, 0, 2}) {
        std::filesystem::remove(SettingsFile());
        window->Notebook()->setCurrentIndex(page);
        EXPECT_EQ(window->Notebook()->currentIndex(), page);
        EXPECT_EQ(form->TN1.PageIndex, page);
        EXPECT_TRUE(std::filesystem::exists(SettingsFile())) << page;
    }
    // A heading typed with blanks is saved trimmed while the edit keeps them.
    QLineEdit* edit0 = Find<QLineEdit>("Edit0");
    edit0->setFocus();
    // The typed text must replace the old heading, not be inserted into it.
    edit0->selectAll();
    TypeText(edit0, Q("  Цены  "));
    window->Notebook()->setCurrentIndex(1);
    // The key, the value and the line end are searched as one string, so a blank left on either
    // side of the heading would break the match.
    EXPECT_NE(ReadFile(SettingsFile()).find("NameHead=" + std::string("Цены"_w) + "\r\n"), std::string::npos);
    EXPECT_EQ(edit0->text(), Q("  Цены  "));
}

TEST_F(WindowTest, OptionTwoTicksOptionOneSilentlyAndUntickingOneGivesTheNoticeOnce) {
    Open();
    window->Notebook()->setCurrentIndex(1);
    QCheckBox* one = Find<QCheckBox>("CheckBox13");
    QCheckBox* two = Find<QCheckBox>("CheckBox14");
    // click() toggles the box and sends the signals as a user's click would, so the rule that ties
    // the two options together runs.
    two->click();
    EXPECT_TRUE(two->isChecked());
    EXPECT_TRUE(one->isChecked());
    EXPECT_TRUE(form->Settings.CheckBox13);
    EXPECT_EQ(dialogs.Transcript(), Lines{});
    one->click();
    EXPECT_FALSE(one->isChecked());
    // Two entries are one beep and one message, so a notice given twice would fail here.
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    EXPECT_EQ(dialogs.Transcript()[0], "beep plain");
    EXPECT_EQ(dialogs.Transcript()[1].rfind("message: Если вкл", 0), 0u) << dialogs.Transcript()[1];
}

// Builds the dialog's answer; italic, underline and strike-out keep their defaults.
FontChoice Font(int points, std::uint32_t colour, bool bold = false) {
    FontChoice f;
    f.face = "DejaVu Serif";
    f.points = points;
    f.colour = colour;
    f.bold = bold;
    return f;
}

TEST_F(WindowTest, TheFontButtonsPickTheirOwnColumnThroughTheDialog) {
    Open();
    window->Notebook()->setCurrentIndex(2);
    // Pairs of points chosen in the dialog and the size expected in the spin box. The steps are
    // uneven, so 48 gives 5 while 72 gives 7, and 5 points still gives 1, the same as 12, instead
    // of falling below it.
    const std::pair<int, int> sizes[] = {{12, 1}, {16, 2}, {26, 3}, {36, 4}, {48, 5}, {72, 7}, {5, 1}};
    for (const auto& [points, size] : sizes) {
        // The answer must be set before the click, because the click handler runs the dialog and
        // uses its result before it returns.
        dialogs.AnswerFont(Font(points, 0x800000, true));
        Find<QPushButton>("BitBtn2")->click();
        EXPECT_EQ(Find<QSpinBox>("SpinEdit2")->value(), size) << points;
    }
    EXPECT_EQ(Find<QLineEdit>("Edit2")->text(), Q("DejaVu Serif"));
    EXPECT_EQ(Find<QListWidget>("ListBox2")->currentRow(), 4);  // Navy
    EXPECT_TRUE(Find<QCheckBox>("CheckBox5")->isChecked());
    // A colour without a name leaves "Black"; the other columns are untouched.
    dialogs.AnswerFont(Font(30, 0x123456));
    Find<QPushButton>("BitBtn4")->click();
    // Row 0 is the fallback for a colour that has no row of its own. The list can express only
    // named colours, unlike the font dialog, which keeps such a colour and shows no current row.
    EXPECT_EQ(Find<QListWidget>("ListBox4")->currentRow(), 0);
    EXPECT_EQ(Find<QListWidget>("ListBox3")->currentRow(), 9);
    EXPECT_EQ(Find<QSpinBox>("SpinEdit1")->value(), 7);
    // Cancel changes nothing.
    dialogs.CancelFont();
    Find<QPushButton>("BitBtn4")->click();
    // 30 points lies between 26, which gives 3, and 36, which gives 4, so it counts as 3. The
    // cancelled dialog must leave that value and the face as they were.
    EXPECT_EQ(Find<QSpinBox>("SpinEdit4")->value(), 3);
    EXPECT_EQ(Find<QLineEdit>("Edit4")->text(), Q("DejaVu Serif"));
}

TEST_F(WindowTest, CtrlF3StartsNotepadOnTheChosenFile) {
    Open();
    ASSERT_EQ(Item("HTML3")->shortcut(), QKeySequence(Q("Ctrl+F3")));
    // The blank in the name is deliberate: the composed command line is expected to carry the path
    // as it is, without quotes.
    const std::string file = dir.dir() + "price list.htm";
    dialogs.AnswerOpen(file);
    Item("HTML3")->trigger();
    // The fixture's starter records the call, so the program and its arguments can be examined
    // without starting anything.
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(ComposeCommandLine(starter.calls[0].program, starter.calls[0].arguments), "NOTEPAD.exe " + file);
    EXPECT_EQ(form->OD1.title, "Просмотр HTML-документа"_w);
}

TEST_F(WindowTest, AnEditorThatDoesNotExistGivesTheFailureReportWithItsCode) {
    SystemProgramStarter system_starter;
    // The system's own starter replaces the recording one, so the failure and its code come from a
    // real attempt to start a program.
    Open(&system_starter);
    window->Notebook()->setCurrentIndex(1);
    QLineEdit* edit6 = Find<QLineEdit>("Edit6");
    const std::string editor = dir.dir() + "no-such-editor";
    QTest::keyClicks(edit6, QString::fromStdString(editor));
    const std::string document = dir.dir() + "price.htm";
    dialogs.AnswerOpen(document);
    Item("HTML2")->trigger();
    ASSERT_EQ(dialogs.Transcript().size(), 3u);
    EXPECT_EQ(dialogs.Transcript()[1], "beep critical-stop");
    // Code 2 is the system's "no such file" error. The report repeats the whole command, editor
    // and document, so the user can see which path was wrong.
    EXPECT_EQ(dialogs.Transcript()[2], "error: ОШИБКА ЗАПУСКА : " + editor + " " + document + "  (КодОшибки=2)");
}

TEST_F(WindowTest, ChoosingTheEditorFillsEdit6AndSavesAtOnce) {
    Open();
    window->Notebook()->setCurrentIndex(1);
    dialogs.AnswerOpen("/usr/bin/bluefish");
    Find<QPushButton>("BitBtn5")->click();
    EXPECT_EQ(Find<QLineEdit>("Edit6")->text(), Q("/usr/bin/bluefish"));
    // The page change above also saved, but before the editor was chosen, so this line can only
    // have been written by the button's handler.
    EXPECT_NE(ReadFile(SettingsFile()).find("NameEditorHTML=/usr/bin/bluefish\r\n"), std::string::npos);
    EXPECT_EQ(form->OD1.filter_index, 1);
}

TEST_F(WindowTest, TheMemoEditsTheCurrentItemsInfoAndIsStoredWithTheRecord) {
    Open();
    Item("N8")->trigger();
    QPlainTextEdit* memo = Find<QPlainTextEdit>("DBMemo1");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    TypeText(memo, Q(" и сочная"));
    // Typing alone must put the table into edit state; without it the Post below would have no
    // edited record to store.
    EXPECT_EQ(form->Table3.State(), TableState::kEdit);
    window->GridNavigator(3)->Click(gui::NavigatorButton::Post);
    EXPECT_EQ(form->Table3.State(), TableState::kBrowse);
    // The typed text starts with a blank and the cursor was moved to the end, so it joins the old
    // description "Сладкая, ранняя" as its continuation.
    EXPECT_EQ(form->Table3.GetText("INFO"), "Сладкая, ранняя и сочная"_w);
}

TEST_F(WindowTest, AnInsertedRowLeftUntouchedIsDroppedWhenTheGridLosesFocus) {
    Open();
    Item("N8")->trigger();
    gui::DataGrid* items = window->Grid(3);
    // The grid must hold the focus first, because the row is dropped on losing it. The event loop
    // is run after each change of focus so that whatever it queued is done before the checks.
    items->setFocus();
    QApplication::processEvents();
    window->GridNavigator(3)->Click(gui::NavigatorButton::Insert);
    EXPECT_EQ(form->Table3.State(), TableState::kInsert);
    // Two stored items plus the new, still unposted row. After the focus moves, the table is back
    // to 2 with no error, although a new row has no code and could not be posted.
    EXPECT_EQ(items->model()->rowCount(), 3);
    window->Grid(1)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form->Table3.State(), TableState::kBrowse);
    EXPECT_EQ(form->Table3.RowCount(), 2u);
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(WindowTest, DeletingARowAsksTheGridsQuestionFirst) {
    Open();
    Item("N8")->trigger();
    // The refusal is tried first, so the count of 2 shows that the question comes before the
    // deletion and that Cancel stops it.
    dialogs.AnswerConfirm(Answer::Cancel);
    window->GridNavigator(3)->Click(gui::NavigatorButton::Delete);
    EXPECT_EQ(form->Table3.RowCount(), 2u);
    dialogs.AnswerConfirm(Answer::Ok);
    window->GridNavigator(3)->Click(gui::NavigatorButton::Delete);
    EXPECT_EQ(form->Table3.RowCount(), 1u);
    // The number in the label belongs to the item and is not its position: the beet is now the
    // only row and still shows 2.
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("2. Свёкла"));
}

}  // namespace
}  // namespace kalv::test

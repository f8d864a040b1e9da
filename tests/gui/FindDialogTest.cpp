// Find in the window: the menu item, the dialog's search as the user types, its list and count,
// and the chosen match made current in the grids and Label1.
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowFixture.h"
#include "gui/FindDialog.h"
#include "gui/FindMatchesModel.h"

namespace kalv::test {
namespace {

class FindDialogTest : public WindowTest {
protected:
    // Opens the window and adds item 2 "Белый НАЛИВ" to "Фрукты" / "Яблоки" through the items
    // grid's table, then goes back to the first group (its first subgroup and item current).
    void OpenWithApple() {
        Open();
        Item("N8")->trigger();
        window->Grid(1)->setCurrentIndex(window->Grid(1)->model()->index(1, 1));
        window->Run([this] {
            ASSERT_TRUE(form->RunTableAction([this] {
                form->Table3.Append();
                form->Table3.SetInteger("CODE", 2);
                form->Table3.SetText("NAME", "Белый НАЛИВ"_w);
                form->Table3.Post();
            }));
        });
        Item("N9")->trigger();
        window->Grid(1)->setCurrentIndex(window->Grid(1)->model()->index(0, 1));
        ASSERT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
        ASSERT_EQ(dialogs.Transcript(), Lines{});
    }

    // Opens Find from the menu and runs act on the dialog while it is shown; act must close it.
    void WithFindDialog(const std::function<void(gui::FindDialog&)>& act) { WithModal("NFind", act); }

    static QString Cell(const QTableView* list, int row, int column) {
        return list->model()->index(row, column).data().toString();
    }
};

TEST_F(FindDialogTest, ALowerCaseRussianWordFindsAnItemWhoseNameHoldsItInCapitalsAndMakesItCurrent) {
    OpenWithApple();
    ASSERT_EQ(Caption(Item("NFind")), Q("Найти..."));
    EXPECT_EQ(Item("NFind")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(window->MenuItem(Q("N1"))->menu()->actions().contains(Item("NFind")));
    WithFindDialog([&](gui::FindDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), Q("Поиск в каталоге"));
        EXPECT_EQ(dialog.focusWidget(), dialog.FindEdit());
        TypeText(dialog.FindEdit(), Q("налив"));
        QTableView* list = dialog.MatchList();
        ASSERT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(Cell(list, 0, 0), Q("Белый НАЛИВ"));
        EXPECT_EQ(Cell(list, 0, 2), Q("2"));
        EXPECT_EQ(Cell(list, 0, 3), Q("Фрукты"));
        EXPECT_EQ(Cell(list, 0, 4), Q("Яблоки"));
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), Q("Наименование"));
        EXPECT_EQ(dialog.CountLabel()->text(), Q("Найдено: 1"));
        QTest::keyClick(dialog.FindEdit(), Qt::Key_Return);
    });
    // The group, the subgroup and the item current, as after the user's own moves.
    EXPECT_EQ(window->Grid(1)->currentIndex().row(), 1);
    EXPECT_EQ(window->Grid(2)->currentIndex().row(), 0);
    EXPECT_EQ(window->Grid(3)->currentIndex().row(), 1);
    EXPECT_EQ(window->Grid(3)->model()->rowCount(), 2);
    EXPECT_EQ(form->Table1.GetText("NAME"), "Фрукты"_w);
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("2. Белый НАЛИВ"));
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Яблоки"));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(FindDialogTest, TheListFollowsTheTextAndEscClosesWithoutMovingAnything) {
    OpenWithApple();
    WithFindDialog([&](gui::FindDialog& dialog) {
        QTableView* list = dialog.MatchList();
        EXPECT_NE(qobject_cast<gui::FindMatchesModel*>(list->model()), nullptr);
        EXPECT_EQ(dialog.CountLabel()->text(), QString());
        EXPECT_FALSE(dialog.GoButton()->isEnabled());
        TypeText(dialog.FindEdit(), Q("о"));  // every name with an о, in the grids' order
        std::vector<QString> names;
        for (int row = 0; row < list->model()->rowCount(); ++row) names.push_back(Cell(list, row, 0));
        EXPECT_EQ(names, (std::vector<QString>{Q("Морковь"), Q("Укроп"), Q("Антоновка")}));
        EXPECT_EQ(dialog.CountLabel()->text(), Q("Найдено: 3"));
        EXPECT_EQ(list->currentIndex().row(), 0);
        TypeText(dialog.FindEdit(), Q("ъ"));
        EXPECT_EQ(list->model()->rowCount(), 0);
        EXPECT_EQ(dialog.CountLabel()->text(), Q("Ничего не найдено"));
        EXPECT_FALSE(dialog.GoButton()->isEnabled());
        dialog.FindEdit()->setText(Q("   "));
        EXPECT_EQ(dialog.CountLabel()->text(), QString());
        dialog.FindEdit()->setText(Q("СВЁКЛА"));
        EXPECT_EQ(dialog.CountLabel()->text(), Q("Найдено: 1"));
        QTest::keyClick(dialog.FindEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(form->Table1.GetText("NAME"), "Овощи"_w);
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
    // The text is kept for the next opening, and its matches are there at once.
    WithFindDialog([&](gui::FindDialog& dialog) {
        EXPECT_EQ(dialog.FindEdit()->text(), Q("СВЁКЛА"));
        EXPECT_EQ(dialog.FindEdit()->selectedText(), Q("СВЁКЛА"));
        EXPECT_EQ(dialog.MatchList()->model()->rowCount(), 1);
        dialog.findChild<QPushButton*>(Q("CloseButton"))->click();
    });
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(FindDialogTest, TheArrowsInTheLineOrADoubleClickChooseAnotherMatch) {
    OpenWithApple();
    WithFindDialog([&](gui::FindDialog& dialog) {
        TypeText(dialog.FindEdit(), Q("о"));
        QTest::keyClick(dialog.FindEdit(), Qt::Key_Down);
        EXPECT_EQ(dialog.MatchList()->currentIndex().row(), 1);
        EXPECT_EQ(dialog.focusWidget(), dialog.FindEdit());
        dialog.GoButton()->click();
    });
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Зелень"));
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Укроп"));

    WithFindDialog([&](gui::FindDialog& dialog) {
        QTableView* list = dialog.MatchList();
        ASSERT_EQ(list->model()->rowCount(), 3);
        const QPoint at = list->visualRect(list->model()->index(2, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_EQ(window->Grid(1)->currentIndex().row(), 1);
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Антоновка"));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

}  // namespace
}  // namespace kalv::test

// The markup check in the window: the menu item at the end of "HTML-файл", the list of the texts
// that hold markup with their places, and the chosen text made current in the grids and Label1.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowFixture.h"
#include "gui/MarkupListDialog.h"

namespace kalv::test {
namespace {

class MarkupListDialogTest : public WindowTest {
protected:
    // Opens the window and gives "Фрукты" / "Яблоки" item 2 "Белый <b>НАЛИВ</b>" with the note
    // "&laquo;летний&raquo;", then goes back to the first group.
    void OpenWithMarkup() {
        Open();
        Item("N8")->trigger();
        window->Grid(1)->setCurrentIndex(window->Grid(1)->model()->index(1, 1));
        window->Run([this] {
            ASSERT_TRUE(form->RunTableAction([this] {
                form->Table3.Append();
                form->Table3.SetInteger("CODE", 2);
                form->Table3.SetText("NAME", "Белый <b>НАЛИВ</b>"_w);
                form->Table3.SetText("PRIM", "&laquo;летний&raquo;"_w);
                form->Table3.Post();
            }));
        });
        Item("N9")->trigger();
        window->Grid(1)->setCurrentIndex(window->Grid(1)->model()->index(0, 1));
        ASSERT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
        ASSERT_EQ(dialogs.Transcript(), Lines{});
    }

    // Starts the check from the menu and runs act on the list while it is shown; act must close it.
    void WithList(const std::function<void(gui::MarkupListDialog&)>& act) { WithModal("NMarkup", act); }
};

TEST_F(MarkupListDialogTest, TheMenuItemEndsTheHtmlMenu) {
    Open();
    QAction* item = Item("NMarkup");
    EXPECT_EQ(Caption(item), Q("Проверить тексты на HTML-разметку..."));
    const QList<QAction*> actions = window->MenuItem(Q("HTML1"))->menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.back(), item);
}

TEST_F(MarkupListDialogTest, ACatalogueWithoutMarkupSaysSoWithoutAList) {
    Open();
    Item("NMarkup")->trigger();
    EXPECT_EQ(dialogs.Transcript(), (Lines{"information: HTML-разметка в текстах каталога не найдена."}));
}

TEST_F(MarkupListDialogTest, EnterOnALineMakesItsItemCurrent) {
    OpenWithMarkup();
    WithList([&](gui::MarkupListDialog& dialog) {
        QTableWidget* list = dialog.List();
        ASSERT_EQ(list->rowCount(), 2);
        EXPECT_EQ(list->item(0, 0)->text(), Q("группа 2, подгруппа 2.1, код 2"));
        EXPECT_EQ(list->item(0, 1)->text(), Q("наименование"));
        EXPECT_EQ(list->item(0, 2)->text(), Q("Белый <b>НАЛИВ</b>"));
        EXPECT_EQ(list->item(1, 1)->text(), Q("примечание"));
        EXPECT_EQ(list->item(1, 2)->text(), Q("&laquo;летний&raquo;"));
        EXPECT_EQ(dialog.CountLabel()->text(), Q("Найдено: 2"));
        EXPECT_EQ(list->currentRow(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("2. Белый <b>НАЛИВ</b>"));
    EXPECT_EQ(dialogs.Transcript(), Lines{});

    // Closed without a choice: nothing moves.
    window->Grid(1)->setCurrentIndex(window->Grid(1)->model()->index(0, 1));
    WithList([](gui::MarkupListDialog& dialog) { QTest::keyClick(dialog.List(), Qt::Key_Escape); });
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
}

}  // namespace
}  // namespace kalv::test

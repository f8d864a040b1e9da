// A layout that uses the screen: the splitter of the page "Список" kept between runs, columns
// as wide as their contents with the last one taking the spare width, a window that fits a
// 640x480 screen, colour lists whole where there is room, boxes as wide as their captions.
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "gui/QtDialogs.h"

namespace kalv::test {
namespace {

// Measures the real window once it has been laid out: a test opens it, picks a page or size, lets
// the events run and compares widget rectangles with font metrics or fixed limits. Sizes read
// before the events are processed may still be the old ones. Two tests go beyond geometry,
// carrying state through a file: the split through a layout file into a second window, a font size
// through the saved settings. The input box test needs no main window and runs the real Qt dialogs
// instead of the scripted ones.
TEST_F(WindowTest, TheBandsOfTheListAreSplitAndTheSplitIsKeptBetweenRuns) {
    Open();
    QSplitter* bands = window->BandsSplitter();
    ASSERT_NE(bands, nullptr);
    EXPECT_EQ(bands->objectName(), Q("SplitterBands"));
    EXPECT_EQ(bands->orientation(), Qt::Vertical);
    ASSERT_EQ(bands->count(), 2);
    EXPECT_TRUE(bands->widget(0)->isAncestorOf(window->Grid(1)));
    EXPECT_TRUE(bands->widget(0)->isAncestorOf(window->Grid(2)));
    EXPECT_TRUE(bands->widget(1)->isAncestorOf(window->Grid(3)));
    EXPECT_TRUE(bands->widget(1)->isAncestorOf(Find<QWidget>("DBMemo1")));
    EXPECT_EQ(bands->sizes()[0], 169);  // the designed upper band

    const QString layout_file = QString::fromStdString(dir.dir() + "window.ini");
    window->SetLayoutFile(layout_file);
    // The two sizes add up to the present total, so the splitter can take them as they are instead
    // of scaling them to fit.
    bands->setSizes({260, bands->sizes()[0] + bands->sizes()[1] - 260});
    ASSERT_TRUE(window->close());
    window.reset();
    form.reset();
    Open();
    // The second window is opened without a layout file, so the stored split can reach it only
    // through this call.
    window->SetLayoutFile(layout_file);
    QApplication::processEvents();
    EXPECT_EQ(window->BandsSplitter()->sizes()[0], 260);
}

TEST_F(WindowTest, ColumnsShowTheirTitlesAndValuesWholeAndTheLastTakesTheSpareWidth) {
    Open();
    window->resize(1920, 1000);
    QApplication::processEvents();
    for (int n = 1; n <= 3; ++n) {
        gui::DataGrid* grid = window->Grid(n);
        const int columns = grid->model()->columnCount();
        int total = 0;
        for (int c = 0; c < columns; ++c) {
            total += grid->columnWidth(c);
            // The last column takes what is left over, so it is not held to its contents, yet it
            // is already counted in the total.
            if (c + 1 == columns) continue;
            EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << n << " title " << c;
            for (int r = 0; r < grid->model()->rowCount(); ++r) {
                const QString text = grid->model()->index(r, c).data().toString();
                EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 6)
                    << n << " column " << c << " row " << r << " " << text.toStdString();
            }
        }
        // The grid uses the width it is given.
        EXPECT_GE(total, grid->viewport()->width() - 1) << n;
    }
}

TEST_F(WindowTest, TheWindowFitsA640x480ScreenWholeWithItsBottomLine) {
    Open();
    // Takes the larger value in each direction: a hint of 500x440 with a minimum of 600x400 gives
    // 600x440.
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    EXPECT_LE(least.width(), 640);
    EXPECT_LE(least.height(), 480 - 32);  // the window manager's title bar
    for (int page : {0, 1, 2}) {
        window->Notebook()->setCurrentIndex(page);
        window->resize(640, 448);
        QApplication::processEvents();
        // A page that needs more room would keep the window from shrinking, so the exact size is
        // checked on all three.
        EXPECT_EQ(window->size(), QSize(640, 448)) << page;
        QLabel* label14 = Find<QLabel>("Label14");
        // The label's position is relative to its parent, so it is mapped to the window before the
        // two rectangles are compared.
        const QRect bottom(label14->mapTo(window.get(), QPoint(0, 0)), label14->size());
        EXPECT_TRUE(window->rect().contains(bottom)) << page;
    }
}

TEST_F(WindowTest, TheColourListsShowAllSixteenColoursWhereThereIsRoom) {
    Open();
    window->Notebook()->setCurrentIndex(2);
    window->resize(1024, 740);
    QApplication::processEvents();
    for (const char* name : {"ListBox1", "ListBox2", "ListBox3", "ListBox4"}) {
        auto* list = Find<QListWidget>(name);
        ASSERT_EQ(list->count(), 16);
        // The item's rectangle is in viewport coordinates, so its bottom can be compared directly
        // with the viewport's height.
        const QRect last = list->visualItemRect(list->item(15));
        EXPECT_LE(last.bottom(), list->viewport()->height()) << name;
        EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << name;
    }
}

TEST(SmallDialogs, AnInputBoxIsAtLeastAsWideAsItsCaption) {
    gui::QtDialogs dialogs;
    const QString caption = Q("Добавление новой ПодГруппы в текущую Группу каталога");
    int width = 0, needed = 0;
    // InputBox blocks in its own event loop until the dialog closes, so the measuring is queued
    // first and runs inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        width = dialog->width();
        needed = dialog->fontMetrics().horizontalAdvance(caption);
        dialog->reject();
    });
    dialogs.InputBox(gui::ToCp1251(caption), "Имя :"_w, "");
    // Had the callback not run, both values would still be 0 and the strict comparison would fail.
    EXPECT_GT(width, needed);
}

TEST_F(WindowTest, ASpinEditWhoseTextIsNotANumberIsSavedAsOne) {
    Open();
    window->activateWindow();
    window->Notebook()->setCurrentIndex(2);
    auto* spin = Find<QSpinBox>("SpinEdit2");
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    // The spin box tolerates an empty text while it is being edited, so the page change below
    // meets it unfinished.
    ASSERT_EQ(spin->text(), QString());
    window->Notebook()->setCurrentIndex(1);  // saves the settings
    const std::string saved = ReadFile(SettingsFile());
    const std::size_t section = saved.find("[Font_SGrp]");
    ASSERT_NE(section, std::string::npos);
    // The search starts at the section, so a Size of an earlier one is not taken. The eight
    // characters include the line end, so a value such as 10 does not pass for 1.
    EXPECT_EQ(saved.compare(saved.find("Size=", section), 8, "Size=1\r\n"), 0) << saved.substr(section, 80);
    // Left with such a text, the edit shows its minimum, not the last valid value.
    window->Notebook()->setCurrentIndex(2);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(spin->text(), Q("1"));
}

}  // namespace
}  // namespace kalv::test

// The style preview pane of the details page: what it shows, that it follows every change of a
// control at once (the sample and the browser's rendered document), the general page's changes
// and the current subgroup, that it moves nothing and shows errors in the pane, not in a box.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/StylePreviewPane.h"
#include "settings/SettingsFile.h"
#include "WindowFixture.h"

namespace kalv::test {
namespace {

// Drives the details page's controls in a real main window and checks two results of each change:
// the sample's HTML text, and the document that the text browser makes of it. A test calls Open,
// then brings the page up, usually by ShowDetailsPage, before it clicks on controls or reads the
// pane. Further checks on the form's settings, the catalogue position and the dialog transcript
// show that the preview follows the controls without moving the catalogue or raising a box.
class StylePreviewPaneTest : public WindowTest {
protected:
    gui::StylePreviewPane* Pane() const { return window->StylePreview(); }

    // The events are processed so that the page is laid out before the tests click at widget
    // coordinates. A failed ASSERT here leaves only this helper; the calling test goes on.
    void ShowDetailsPage() {
        window->Notebook()->setCurrentIndex(2);
        QApplication::processEvents();
        ASSERT_TRUE(Pane()->isVisible());
    }

    // The character format of the document heading as the browser renders it.
    QTextCharFormat HeadingFormat() const {
        // The search starts at the top of the document and selects the first match. charFormat
        // then describes the character before the cursor's position, that is the last letter of
        // the heading.
        QTextDocument* document = Pane()->Browser()->document();
        QTextCursor found = document->find(Q("Прайс-Лист"));
        EXPECT_FALSE(found.isNull());
        return found.charFormat();
    }

    // A click on the box's indicator, as the user ticks it.
    void ClickBox(const char* name) {
        QCheckBox* box = Find<QCheckBox>(name);
        // The point is near the left edge, at half height, because a click in the blank space
        // beyond the caption would not toggle the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    void ClickRow(const char* list_name, int row) {
        QListWidget* list = Find<QListWidget>(list_name);
        // visualItemRect is given in viewport coordinates, so the click goes to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(StylePreviewPaneTest, TheDetailsPageShowsTheCurrentSubgroupAsItsDocumentWouldBe) {
    Open();
    // Taken before the page is shown, so that the later comparison would catch a sample build that
    // moved the item grid.
    const int item_row = window->Grid(3)->currentIndex().row();
    ShowDetailsPage();
    EXPECT_EQ(Pane()->Caption(), Q("Образец: подгруппа «Корнеплоды»"));
    const QString sample = Pane()->SampleHtml();
    EXPECT_EQ(Find<QLabel>("Label1")->text(), Q("1. Морковь"));
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Корнеплоды"));
    EXPECT_EQ(window->Grid(3)->currentIndex().row(), item_row);

    // The same bytes as the subgroup command writes.
    const std::string path = dir.dir() + "subgroup.htm";
    dialogs.AnswerSave(path);
    Item("N17")->trigger();
    // The file holds CP1251 bytes, so it is converted before it is compared. The sample was taken
    // before the command ran.
    EXPECT_EQ(sample, gui::FromCp1251(ReadFile(path)));
    EXPECT_TRUE(sample.contains(Q("face=\"Times New Roman\">Свёкла&nbsp</font></td>")));
    EXPECT_EQ(Pane()->SampleHtml(), sample);  // the command changed nothing the sample shows
}

TEST_F(StylePreviewPaneTest, TheBrowserShowsTheSampleAsAWebBrowserWould) {
    Open();
    ShowDetailsPage();
    QTextDocument* document = Pane()->Browser()->document();
    // "&nbsp" without a semicolon is a blank, not text.
    EXPECT_FALSE(document->toPlainText().contains(Q("&nbsp")));
    // toPlainText turns a no-break space into an ordinary one; toRawText keeps U+00A0, so only the
    // raw text can prove that the entity was decoded.
    EXPECT_TRUE(document->toRawText().contains(Q("Морковь\u00a0")));
    // The heading style runs across both anchors: group and subgroup names alike.
    auto weight_of = [document](const char* text) {
        // The lambda keeps one document pointer and is used again after the click on CheckBox5, so
        // the browser has to fill the same QTextDocument with each new sample.
        const QTextCursor found = document->find(Q(text));
        EXPECT_FALSE(found.isNull()) << text;
        return found.charFormat().fontWeight();
    };
    EXPECT_EQ(weight_of("Овощи"), QFont::Bold);
    EXPECT_EQ(weight_of("Корнеплоды"), QFont::Bold);
    ClickBox("CheckBox5");
    EXPECT_NE(weight_of("Овощи"), QFont::Bold);
    EXPECT_NE(weight_of("Корнеплоды"), QFont::Bold);
    EXPECT_TRUE(Pane()->SampleHtml().contains(Q("<a name=\"G1\">Овощи</a><br><a name=\"SG10001\">Корнеплоды</a>")));
}

TEST_F(StylePreviewPaneTest, HeadingSizeColourAndBoldChangeTheRenderedPreviewAtOnce) {
    Open();
    ShowDetailsPage();
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* sample_holds;
        std::function<bool(const QTextCharFormat& before, const QTextCharFormat& after)> rendered;
    };
    // The steps build on each other and their order matters: the Navy step still expects the size
    // 6 set by the first step, and the last step expects no bold tag because CheckBox2 was turned
    // off before it.
    const Step steps[] = {
        {"SpinEdit1 one down", [this] { QTest::keyClick(Find<QSpinBox>("SpinEdit1"), Qt::Key_Down); },
         "<p align=\"center\"><font color=\"Black\" size=\"6\"",
         [](const QTextCharFormat& b, const QTextCharFormat& a) {
             // Qt stores the HTML font size as a step relative to the normal size, not in points,
             // so the check is only that the step became smaller.
             return a.property(QTextFormat::FontSizeAdjustment).toInt() <
                    b.property(QTextFormat::FontSizeAdjustment).toInt();
         }},
        {"ListBox1 Navy", [this] { ClickRow("ListBox1", 4); }, "<p align=\"center\"><font color=\"Navy\" size=\"6\"",
         [](const QTextCharFormat&, const QTextCharFormat& a) {
             return a.foreground().color() == QColor(0x00, 0x00, 0x80);
         }},
        {"CheckBox2 off", [this] { ClickBox("CheckBox2"); },
         "face=\"Times New Roman\"><u>Прайс-Лист</u></font></p>",
         [](const QTextCharFormat& b, const QTextCharFormat& a) {
             // The state before the click is checked too; otherwise a heading that was never bold
             // would pass.
             return b.fontWeight() == QFont::Bold && a.fontWeight() != QFont::Bold;
         }},
        {"CheckBox3 on", [this] { ClickBox("CheckBox3"); },
         "face=\"Times New Roman\"><u><em>Прайс-Лист</em></u></font></p>",
         [](const QTextCharFormat& b, const QTextCharFormat& a) { return !b.fontItalic() && a.fontItalic(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Kept apart from the sample check: the HTML text could change while the browser still
        // showed the old document.
        const QString rendered_before = Pane()->Browser()->toHtml();
        const QTextCharFormat before = HeadingFormat();
        step.act();  // no event loop turn: the pane follows at once
        EXPECT_TRUE(Pane()->SampleHtml().contains(Q(step.sample_holds))) << Pane()->SampleHtml().left(900).toStdString();
        EXPECT_NE(Pane()->Browser()->toHtml(), rendered_before);
        EXPECT_TRUE(step.rendered(before, HeadingFormat()));
    }
    EXPECT_EQ(form->Settings.SpinEdit1, "6");
    EXPECT_EQ(form->Settings.ListBox1, 4);
    EXPECT_TRUE(dialogs.Transcript().empty());
}

TEST_F(StylePreviewPaneTest, TheOtherColumnsChangeTheirPartOfThePreview) {
    Open();
    ShowDetailsPage();
    // These steps add up as well. The font dialog step comes last and replaces the whole body
    // style: Blue from ListBox4 gives way to Navy, and the bold from CheckBox11 is gone from the
    // expected text, which holds only the italic tag.
    const struct {
        const char* what;
        std::function<void()> act;
        const char* sample_holds;
    } steps[] = {
        {"ListBox4 Blue", [this] { ClickRow("ListBox4", 12); }, "    color=\"Blue\" size=\"3\" face=\"Times New Roman\">&nbsp1"},
        {"CheckBox11 bold body", [this] { ClickBox("CheckBox11"); },
         ">Морковь&nbsp</strong></font></td>"},
        {"ListBox2 Maroon", [this] { ClickRow("ListBox2", 1); }, "<p align=\"center\"><font color=\"Maroon\" size=\"5\""},
        {"SpinEdit3 up", [this] { QTest::keyClick(Find<QSpinBox>("SpinEdit3"), Qt::Key_Up); },
         "     <font color=\"Red\" size=\"4\""},
        {"ComboBox3 Lime", [this] { Find<QComboBox>("ComboBox3")->setCurrentIndex(10); },
         "    <td align=\"center\" bgcolor=\"Lime\">"},
        {"BitBtn4: the whole body style from the font dialog",
         [this] {
             FontChoice choice;
             choice.face = "DejaVu Sans";
             choice.points = 40;
             // The bytes run blue, green, red from the high end, so 0x800000 is blue 0x80, the
             // HTML colour 000080.
             choice.colour = 0x800000;  // Navy
             choice.italic = true;
             // The answer must be queued before the click, because the click itself asks for the
             // font.
             dialogs.AnswerFont(choice);
             Find<QPushButton>("BitBtn4")->click();
         },
         "    color=\"Navy\" size=\"4\" face=\"DejaVu Sans\"><em>&nbsp1</em>"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const QString rendered_before = Pane()->Browser()->toHtml();
        step.act();
        EXPECT_TRUE(Pane()->SampleHtml().contains(Q(step.sample_holds)));
        EXPECT_NE(Pane()->Browser()->toHtml(), rendered_before);
    }
}

TEST_F(StylePreviewPaneTest, ANewSampleKeepsWhereTheUserScrolledTo) {
    Open();
    ShowDetailsPage();
    QScrollBar* bar = Pane()->Browser()->verticalScrollBar();
    // Makes sure there is room to scroll. With a maximum above 20, the position set next, 10 short
    // of the end, is neither the top nor the bottom.
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(bar->maximum() - 10);
    const int scrolled = bar->value();
    // Only a colour changes, so the new document is as tall as the old one and the same scroll
    // value still fits.
    ClickRow("ListBox3", 12);
    ASSERT_TRUE(Pane()->SampleHtml().contains(Q("color=\"Blue\" size=\"3\" face=\"Times New Roman\"><strong>N <br>")));
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(StylePreviewPaneTest, TheGeneralPageReachesThePreviewByTheOrdinaryPageChangeAndItsChangesShow) {
    Open();
    window->Notebook()->setCurrentIndex(1);
    Find<QComboBox>("ComboBox0")->setCurrentIndex(11);  // Yellow
    QPushButton* button = Find<QPushButton>("ButtonStylePreview");
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(window->Notebook()->currentIndex(), 2);
    EXPECT_EQ(form->TN1.PageIndex, 2);
    ASSERT_TRUE(Pane()->isVisible());
    EXPECT_TRUE(Pane()->SampleHtml().contains(Q("<body bgcolor=\"Yellow\">")));
    EXPECT_TRUE(Pane()->SampleHtml().contains(Q("    <td align=\"left\" valign=\"top\" bgcolor=\"Yellow\">")));
    SettingsPages saved;  // the page change saved the settings, as every page change does
    // Read back from the file into a fresh structure, so the check covers what was written and not
    // what the form holds in memory.
    LoadSettings(SettingsFile(), saved);
    EXPECT_EQ(saved.ComboBox0, 11);
}

TEST_F(StylePreviewPaneTest, TheCurrentSubgroupIsFollowedAndNothingMoves) {
    Open();
    gui::DataGrid* subgroups = window->Grid(2);
    QTest::mouseClick(subgroups->viewport(), Qt::LeftButton, {},
                      subgroups->visualRect(subgroups->model()->index(1, 1)).center());
    ASSERT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Зелень"));
    ShowDetailsPage();
    EXPECT_EQ(Pane()->Caption(), Q("Образец: подгруппа «Зелень»"));
    EXPECT_TRUE(Pane()->SampleHtml().contains(Q("Укроп&nbsp")));
    // Remembered after the page is shown, so the comparisons below cover just the rebuilds caused
    // by the clicks.
    const CataloguePosition position = form->catalogue.RememberPosition();
    const std::string label1 = form->Label1.Caption;
    // An odd number of clicks on a box that starts off leaves it on: on, off, on. Each click
    // changes a setting that the pane follows.
    for (int i = 0; i < 3; ++i) ClickBox("CheckBox12");
    EXPECT_TRUE(form->Settings.CheckBox12);
    EXPECT_EQ(form->catalogue.RememberPosition(), position);
    EXPECT_EQ(form->Label1.Caption, label1);
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Зелень"));
    EXPECT_EQ(form->Table3.CurrentRow(), std::optional<std::size_t>(0));
    EXPECT_TRUE(dialogs.Transcript().empty());
}

TEST_F(StylePreviewPaneTest, AColourListWithoutASelectionShowsTheMessageInThePaneNotInABox) {
    Open();
    ShowDetailsPage();
    // Set in the form directly, then passed to the controls by RefreshFromForm, since a click on a
    // row can only select a colour.
    form->Settings.ListBox4 = -1;  // as a settings file with a colour outside 0..15 leaves it
    window->RefreshFromForm();
    EXPECT_TRUE(Pane()->SampleHtml().isEmpty());
    EXPECT_EQ(Pane()->Caption(), Q("Образец не построен"));
    EXPECT_EQ(Pane()->Browser()->toPlainText(), Q("Не выбран цвет шрифта в колонке \"Таблица\"."));
    EXPECT_TRUE(dialogs.Transcript().empty());
    // Choosing a row ends the error state: the sample is built again without reopening the page.
    ClickRow("ListBox4", 0);
    EXPECT_TRUE(Pane()->SampleHtml().contains(Q("Морковь")));
}

TEST_F(StylePreviewPaneTest, AtTheDesignedSizeTheColumnsAndThePreviewBothHaveRoom) {
    Open();
    window->resize(640, 472);
    ShowDetailsPage();
    QApplication::processEvents();
    QGroupBox* columns = Find<QGroupBox>("GroupBoxDocument");
    EXPECT_GE(Pane()->height(), 80);
    // Both points are mapped to the window's coordinates, as the two widgets may have different
    // parents. The bottom of the columns must not lie below the top of the pane, or they would
    // overlap.
    EXPECT_LE(columns->mapTo(window.get(), QPoint(0, columns->height())).y(),
              Pane()->mapTo(window.get(), QPoint(0, 0)).y());
    for (const char* name : {"ListBox1", "ListBox4", "BitBtn1", "BitBtn3", "CheckBox12", "SpinEdit2"}) {
        QWidget* w = Find<QWidget>(name);
        EXPECT_TRUE(w->isVisible()) << name;
        // A widget can count as visible and still be squeezed by the layout, so its height is
        // checked against the least it needs.
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
    }
}

}  // namespace
}  // namespace kalv::test

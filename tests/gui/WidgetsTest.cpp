// The window's own widgets apart from the form: the font dialog, the file-dialog filters, the
// fonts on the machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QSpinBox>

#include "gui/FontDialog.h"
#include "gui/QtDialogs.h"
#include "util/CodePage.h"

namespace kalv::gui {
namespace {

TEST(FontDialog, GivesBackWhatItWasGivenAndTheUsersChanges) {
    FontDialog dialog;
    FontChoice in;
    in.face = "DejaVu Sans";
    in.points = 70;
    in.colour = 0x800000;  // Navy
    in.bold = true;
    in.underline = true;
    dialog.SetChoice(in);
    FontChoice out = dialog.Choice();
    EXPECT_EQ(out.face, "DejaVu Sans");
    EXPECT_EQ(out.points, 70);
    EXPECT_EQ(out.colour, 0x800000u);
    EXPECT_TRUE(out.bold);
    EXPECT_TRUE(out.underline);
    EXPECT_FALSE(out.italic);
    EXPECT_FALSE(out.strike_out);
    EXPECT_EQ(dialog.ColourList()->currentRow(), 4);
    EXPECT_EQ(dialog.ColourList()->count(), 16);

    dialog.ColourList()->setCurrentRow(9);
    dialog.SizeBox()->setValue(12);
    dialog.StrikeOutBox()->setChecked(true);
    dialog.ItalicBox()->setChecked(true);
    out = dialog.Choice();
    EXPECT_EQ(out.colour, 0x0000FFu);
    EXPECT_EQ(out.points, 12);
    EXPECT_TRUE(out.strike_out);
    EXPECT_TRUE(out.italic);
}

TEST(FontDialog, AColourOutsideTheListIsKeptUntilOneIsPicked) {
    FontDialog dialog;
    FontChoice in;
    in.colour = 0x123456;
    dialog.SetChoice(in);
    EXPECT_EQ(dialog.ColourList()->currentRow(), -1);
    EXPECT_EQ(dialog.Choice().colour, 0x123456u);
}

TEST(QtNameFilters, EachEntryListsItsMasksInBothCasesAndAllFilesAndProgramsMatchEveryName) {
    const QStringList filters = QtNameFilters(
        "HTML - файлы|*.HTM|Все файлы|*.*|Программы|*.EXE|Текстовые файлы|*.TXT"_w);
    EXPECT_EQ(filters, (QStringList{QString::fromUtf8("HTML - файлы (*.HTM *.htm)"),
                                    QString::fromUtf8("Все файлы (*)"),
                                    QString::fromUtf8("Программы (*)"),
                                    QString::fromUtf8("Текстовые файлы (*.TXT *.txt)")}));
    EXPECT_EQ(QtNameFilters("Texts|*.txt;*.TXT"), (QStringList{QStringLiteral("Texts (*.txt *.TXT)")}));
}

TEST(Fonts, TheApplicationFontHasGlyphsForRussianText) {
    const QFontMetrics metrics(QApplication::font());
    for (char16_t c : {u'Ж', u'ё', u'№', u'«'}) EXPECT_TRUE(metrics.inFont(QChar(c))) << static_cast<int>(c);
}

}  // namespace
}  // namespace kalv::gui

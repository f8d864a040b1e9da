// The window's own widgets apart from the form: the font dialog, the file-dialog filters, the
// fonts on the machine.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QSpinBox>

#include "gui/FontDialog.h"
#include "gui/QtDialogs.h"
#include "util/CodePage.h"

namespace kalv::gui {
namespace {

// Enter in a question box answers its default button: a question whose first answer deletes or
// replaces data answers No (or Cancel) to Enter; the others keep their first button.
TEST(QtDialogs, EnterAnswersTheDefaultButtonAndDeletingQuestionsDefaultToTheSafeAnswer) {
    QtDialogs dialogs;
    struct Case {
        const char* what;
        std::function<Answer()> ask;
        Answer enter;
    };
    const Case cases[] = {
        {"OK/Cancel", [&] { return dialogs.ConfirmOkCancel("A4?"); }, Answer::Ok},
        {"OK/Cancel that deletes",
         [&] { return dialogs.ConfirmOkCancelDefault("Delete?", Answer::Cancel); }, Answer::Cancel},
        {"Yes/No/Cancel", [&] { return dialogs.AskYesNoCancel("Mode?"); }, Answer::Yes},
        {"Yes/No/Cancel that deletes",
         [&] { return dialogs.AskYesNoCancelDefault("Delete all?", Answer::No); }, Answer::No},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool pressed = false;
        // Asking blocks in the box's own modal event loop, so the key press has to be queued
        // before the call. The zero-delay timer fires once that loop runs, when the box is the
        // active modal widget; queued after ask(), it would come too late.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            pressed = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(c.ask(), c.enter);
        // Proves that the answer came from a real box that received Enter, not from a call that
        // returned the expected value without asking.
        EXPECT_TRUE(pressed);
    }
}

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
    // The row is found from the colour: 0x800000 selects row 4 of the 16 named colours.
    EXPECT_EQ(dialog.ColourList()->currentRow(), 4);
    EXPECT_EQ(dialog.ColourList()->count(), 16);

    // Colours carry blue in the high byte, as 0x800000 for Navy shows, so the 0x0000FF expected
    // from row 9 is pure red.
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
    // With no matching name no row is current, so Choice() cannot take the colour from the list
    // and has to return the one given to SetChoice().
    EXPECT_EQ(dialog.ColourList()->currentRow(), -1);
    EXPECT_EQ(dialog.Choice().colour, 0x123456u);
}

TEST(QtNameFilters, EachEntryListsItsMasksInBothCasesAndAllFilesAndProgramsMatchEveryName) {
    // The input alternates name and mask, separated by "|". A lower-case twin is added because
    // file names may be case-sensitive; "*.*" and "*.EXE" both become "*", since a program's name
    // need not have an extension there.
    const QStringList filters = QtNameFilters(
        "HTML - файлы|*.HTM|Все файлы|*.*|Программы|*.EXE|Текстовые файлы|*.TXT"_w);
    EXPECT_EQ(filters, (QStringList{QString::fromUtf8("HTML - файлы (*.HTM *.htm)"),
                                    QString::fromUtf8("Все файлы (*)"),
                                    QString::fromUtf8("Программы (*)"),
                                    QString::fromUtf8("Текстовые файлы (*.TXT *.txt)")}));
    // A mask that already lists both cases gains no duplicates: "*.txt;*.TXT" stays two masks,
    // with the semicolon turned into the blank that Qt expects.
    EXPECT_EQ(QtNameFilters("Texts|*.txt;*.TXT"), (QStringList{QStringLiteral("Texts (*.txt *.TXT)")}));
}

TEST(Fonts, TheApplicationFontHasGlyphsForRussianText) {
    const QFontMetrics metrics(QApplication::font());
    // ё is tested beside Ж because it lies outside the contiguous а-я range in Unicode, so a font
    // may have one without the other. The guillemets are used in the program's error messages.
    for (char16_t c : {u'Ж', u'ё', u'№', u'«'}) EXPECT_TRUE(metrics.inFont(QChar(c))) << static_cast<int>(c);
}

}  // namespace
}  // namespace kalv::gui

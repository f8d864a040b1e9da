// The spreadsheet import's preview dialog: what it shows (the sheets, the columns found, the
// rows with an incorrect one spanning its row) and what each button or sheet choice answers.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

#include "gui/SheetPreviewDialog.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Runs the preview dialog on one fixed preview and checks both its widgets and the answer it
// returns. Each test passes ShowAnd an action; ShowAnd queues it, then calls Show, whose event
// loop runs the action on the visible dialog. The action has to finish the dialog by a button, a
// rejection or a sheet choice, and Show's result then goes back to the test.
sheet::ImportPreview Preview() {
    sheet::ImportPreview p;
    p.file_name = Utf8ToCp1251("/tmp/прайс.xlsx");
    p.sheets = {Utf8ToCp1251("Прайс"), Utf8ToCp1251("Архив")};
    for (std::size_t f = 0; f < sheet::kPreviewFields; ++f) {
        p.titles[f] = Utf8ToCp1251(f == 0 ? "Код" : f == 2 ? "Цена" : "Поле");
        p.columns[f] = f == 2 ? Utf8ToCp1251("D \"Цена, руб.\"") : "-";
    }
    sheet::ImportPreview::Row good;
    good.number = 3;
    good.values = {"5", Utf8ToCp1251("Болт"), "1,5", "", "", "", ""};
    sheet::ImportPreview::Row bad;
    bad.number = 4;
    bad.problem = Utf8ToCp1251("Строка 4 НЕ корректна : нет цены");
    p.rows = {good, bad};
    p.item_rows = 1;
    p.incorrect_rows = 1;
    return p;
}

// Shows the dialog and, once it is up, runs act on it.
sheet::PreviewAnswer ShowAnd(const std::function<void(QDialog&)>& act) {
    // Queued before the dialog exists, because Show does not return until the dialog is finished.
    // The lambda takes its own copy of act.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "SheetPreview" && d->isVisible()) {
                act(*d);
                return;
            }
        ADD_FAILURE() << "no preview dialog";
    });
    gui::SheetPreviewDialog dialog(nullptr);
    return dialog.Show(Preview());
}

TEST(SheetPreviewDialog, ShowsTheColumnsAndRowsAndAcceptsOnImport) {
    const auto answer = ShowAnd([](QDialog& d) {
        auto* table = d.findChild<QTableWidget*>("Rows");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), 2);
        // The row's values start at table column 1, so values[1] is in column 2. The problem text
        // of the incorrect row starts at column 1 too and covers the seven value columns.
        EXPECT_EQ(table->item(0, 2)->text(), QString::fromUtf8("Болт"));
        EXPECT_EQ(table->item(1, 1)->text(), QString::fromUtf8("Строка 4 НЕ корректна : нет цены"));
        EXPECT_EQ(table->columnSpan(1, 1), 7);
        EXPECT_TRUE(d.findChild<QLabel*>("Columns")->text().contains(QString::fromUtf8("Цена — D \"Цена, руб.\"")));
        auto* buttons = d.findChild<QDialogButtonBox*>();
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(answer.kind, sheet::PreviewAnswer::kAccept);
}

TEST(SheetPreviewDialog, CancelAndAnotherSheet) {
    EXPECT_EQ(ShowAnd([](QDialog& d) { d.reject(); }).kind, sheet::PreviewAnswer::kCancel);
    const auto answer = ShowAnd([](QDialog& d) {
        auto* sheets = d.findChild<QComboBox*>("Sheets");
        ASSERT_NE(sheets, nullptr);
        EXPECT_EQ(sheets->count(), 2);
        sheets->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
        // signal is sent by hand.
        emit sheets->activated(1);
    });
    EXPECT_EQ(answer.kind, sheet::PreviewAnswer::kSheet);
    EXPECT_EQ(answer.sheet, 1u);
}

}  // namespace
}  // namespace kalv::test

/*
 * Shows one import preview in a modal dialog and returns what the user decided. The answer starts
 * as cancel, and two handlers replace it: one for choosing a different sheet, one for the accept
 * button; both then close the dialog. The dialog is built anew on each call and never reloads
 * itself, so another sheet appears only when the caller asks for its preview and calls Show again.
 */
#include "gui/SheetPreviewDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "qt/QtText.h"

namespace kalv::gui {

sheet::PreviewAnswer SheetPreviewDialog::Show(const sheet::ImportPreview& preview) {
    QDialog dialog(parent_);
    dialog.setObjectName(QStringLiteral("SheetPreview"));
    dialog.setWindowTitle(QStringLiteral("Импорт из таблицы: просмотр"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Файл: ") + FromCp1251(preview.file_name), &dialog));

    // Cancel, Esc and closing the window change nothing here, so they all return this value.
    sheet::PreviewAnswer answer{sheet::PreviewAnswer::kCancel, 0};
    if (!preview.sheets.empty()) {
        auto* sheets = new QComboBox(&dialog);
        sheets->setObjectName(QStringLiteral("Sheets"));
        for (const std::string& name : preview.sheets) sheets->addItem(FromCp1251(name));
        sheets->setCurrentIndex(static_cast<int>(preview.sheet));
        // The activated signal comes from a choice by the user, not from setCurrentIndex above.
        // The captures by reference hold because exec returns before these locals go away.
        QObject::connect(sheets, &QComboBox::activated, &dialog, [&](int index) {
            // Picking the sheet already shown leaves the dialog open.
            if (index == static_cast<int>(preview.sheet)) return;
            answer = {sheet::PreviewAnswer::kSheet, static_cast<std::size_t>(index)};
            dialog.done(QDialog::Accepted);
        });
        layout->addWidget(sheets);
    }

    QString found = preview.by_position ? QStringLiteral("Заголовков нет: столбцы по порядку. ")
                                        : QStringLiteral("Столбцы: ");
    // The titles and columns run parallel: entry f of each describes the same field.
    for (std::size_t f = 0; f < sheet::kPreviewFields; ++f) {
        if (f > 0) found += QStringLiteral("; ");
        found += FromCp1251(preview.titles[f]) + QStringLiteral(" — ") + FromCp1251(preview.columns[f]);
    }
    auto* columns = new QLabel(found, &dialog);
    columns->setObjectName(QStringLiteral("Columns"));
    columns->setWordWrap(true);
    layout->addWidget(columns);

    // Column 0 holds the row number, so field f stands in table column f + 1.
    auto* table = new QTableWidget(static_cast<int>(preview.rows.size()),
                                   static_cast<int>(sheet::kPreviewFields) + 1, &dialog);
    table->setObjectName(QStringLiteral("Rows"));
    QStringList headers{QStringLiteral("Строка")};
    for (const std::string& title : preview.titles) headers << FromCp1251(title);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (std::size_t r = 0; r < preview.rows.size(); ++r) {
        const auto& row = preview.rows[r];
        const int rr = static_cast<int>(r);
        table->setItem(rr, 0, new QTableWidgetItem(QString::number(row.number)));
        // An incorrect row shows its problem instead of its values: the text goes into the first
        // field column, which is spanned across all of them.
        if (!row.problem.empty()) {
            auto* item = new QTableWidgetItem(FromCp1251(row.problem));
            item->setForeground(Qt::red);
            table->setItem(rr, 1, item);
            table->setSpan(rr, 1, 1, static_cast<int>(sheet::kPreviewFields));
            continue;
        }
        for (std::size_t f = 0; f < sheet::kPreviewFields; ++f)
            table->setItem(rr, static_cast<int>(f) + 1, new QTableWidgetItem(FromCp1251(row.values[f])));
    }
    // Has to follow the filling of the table, since the widths are measured from the cells.
    table->resizeColumnsToContents();
    layout->addWidget(table, 1);
    layout->addWidget(new QLabel(QStringLiteral("Будет записано строк: %1, с ошибками: %2")
                                     .arg(preview.item_rows)
                                     .arg(preview.incorrect_rows),
                                 &dialog));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Импортировать"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        answer = {sheet::PreviewAnswer::kAccept, 0};
        dialog.done(QDialog::Accepted);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(900, 500);
    // Blocks until the dialog closes. Its result code is not needed, as the handlers have stored
    // the answer.
    dialog.exec();
    return answer;
}

}  // namespace kalv::gui

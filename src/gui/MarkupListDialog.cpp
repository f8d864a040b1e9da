/*
 * Fills a three-column table from the texts it is given and turns the row picked there into a
 * catalogue position. The constructor builds the widgets once; Run clears the last result, blocks
 * in exec and returns what Choose stored. The double click and the "Перейти" button both end in
 * Choose, so the result is set in one place. Table rows and the entries of the vector share one
 * numbering, and Choose relies on it.
 */
#include "gui/MarkupListDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "gui/ChoiceList.h"
#include "qt/QtText.h"

namespace kalv::gui {

// The vector is kept by reference, so it must outlive the dialog and keep its order and size while
// the dialog is open.
MarkupListDialog::MarkupListDialog(const std::vector<MarkedText>& found, QWidget* parent)
    : QDialog(parent), found_(found) {
    setObjectName(QStringLiteral("MarkupListDialog"));
    setWindowTitle(QStringLiteral("Тексты с HTML-разметкой"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(840, 440);

    auto* note = new QLabel(QStringLiteral(
                                "Эти тексты попадут в документы как разметка (классическая форма пишет "
                                "их без изменений). Enter - перейти к записи."),
                            this);
    note->setWordWrap(true);

    list_ = new QTableWidget(static_cast<int>(found.size()), 3, this);
    list_->setObjectName(QStringLiteral("MarkupList"));
    list_->setHorizontalHeaderLabels({QStringLiteral("Где"), QStringLiteral("Поле"), QStringLiteral("Текст")});
    SetUpChoiceList(list_, {34, 14});
    // Row n shows found[n]; sorting the table would break this match and make Choose return the
    // wrong place.
    for (int row = 0; row < static_cast<int>(found.size()); ++row) {
        const MarkedText& m = found[static_cast<std::size_t>(row)];
        list_->setItem(row, 0, new QTableWidgetItem(FromCp1251(MarkedPlace(m))));
        list_->setItem(row, 1, new QTableWidgetItem(FromCp1251(MarkedFieldName(m.field))));
        list_->setItem(row, 2, new QTableWidgetItem(FromCp1251(m.text)));
    }
    if (!found.empty()) list_->selectRow(0);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });

    count_ = new QLabel(QStringLiteral("Найдено: ") + QLocale().toString(static_cast<qulonglong>(found.size())), this);
    count_->setObjectName(QStringLiteral("MarkupCount"));

    auto* buttons = new QDialogButtonBox(this);
    go_ = buttons->addButton(QStringLiteral("Перейти"), QDialogButtonBox::AcceptRole);
    go_->setObjectName(QStringLiteral("GoButton"));
    go_->setDefault(true);
    // With nothing found no row can be chosen, so only closing remains.
    go_->setEnabled(!found.empty());
    QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Without this the button would become the default when focused, and Enter on it would close
    // instead of going to the record.
    close->setAutoDefault(false);
    connect(go_, &QPushButton::clicked, this, [this] { Choose(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);
}

std::optional<CataloguePosition> MarkupListDialog::Run() {
    // A repeated Run closed with Esc must not return the choice of the run before.
    chosen_.reset();
    list_->setFocus(Qt::OtherFocusReason);
    exec();
    return chosen_;
}

void MarkupListDialog::Choose() {
    const int row = list_->currentRow();
    // currentRow is -1 when no cell is current; the dialog then simply stays open.
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) return;
    chosen_ = found_[static_cast<std::size_t>(row)].Position();
    accept();
}

}  // namespace kalv::gui

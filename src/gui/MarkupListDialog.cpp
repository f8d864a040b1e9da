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

#include "qt/QtText.h"

namespace kalv::gui {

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
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->setTabKeyNavigation(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setStretchLastSection(true);
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('n'));
    list_->setColumnWidth(0, letter * 34);
    list_->setColumnWidth(1, letter * 14);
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
    go_->setEnabled(!found.empty());
    QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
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
    chosen_.reset();
    list_->setFocus(Qt::OtherFocusReason);
    exec();
    return chosen_;
}

void MarkupListDialog::Choose() {
    const int row = list_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= found_.size()) return;
    chosen_ = found_[static_cast<std::size_t>(row)].Position();
    accept();
}

}  // namespace kalv::gui

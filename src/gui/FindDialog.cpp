/*
 * Runs a search on every change of the text line and lets the user pick one row of the result.
 * Search passes the text to the form and refills the list's model, then sets the selection, the
 * button and the count from what was found. Choose stores the position of the selected match in
 * chosen_ and accepts the dialog, and Run hands that position to its caller.
 */
#include "gui/FindDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "gui/ChoiceList.h"
#include "gui/FindMatchesModel.h"
#include "qt/QtText.h"
#include "util/TextUtils.h"

namespace kalv::gui {

FindDialog::FindDialog(TForm1& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Поиск в каталоге"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    resize(840, 440);

    auto* prompt = new QLabel(QStringLiteral("&Найти:"), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("FindEdit"));
    edit_->setPlaceholderText(QStringLiteral("часть наименования, примечания или кода"));
    edit_->setClearButtonEnabled(true);
    prompt->setBuddy(edit_);
    edit_->installEventFilter(this);

    model_ = new FindMatchesModel(this);
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("FindList"));
    list_->setModel(model_);
    // The model has five columns; the fifth gets no width here because the last one is stretched.
    SetUpChoiceList(list_, {30, 22, 7, 20});
    connect(list_, &QTableView::doubleClicked, this, [this] { Choose(); });

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("FindCount"));

    auto* buttons = new QDialogButtonBox(this);
    go_ = buttons->addButton(QStringLiteral("Перейти"), QDialogButtonBox::AcceptRole);
    go_->setObjectName(QStringLiteral("GoButton"));
    go_->setDefault(true);
    QPushButton* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseButton"));
    // Without this the button could become the default while it has the focus, and Enter would
    // close the dialog instead of choosing.
    close->setAutoDefault(false);
    connect(go_, &QPushButton::clicked, this, [this] { Choose(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* line = new QHBoxLayout;
    line->addWidget(prompt);
    line->addWidget(edit_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(line);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);

    edit_->setText(FromCp1251(form_.FindText));
    edit_->selectAll();
    // Connected only after the initial text is set, so that the first search runs once, by the
    // call below, and runs even when the kept text is empty.
    connect(edit_, &QLineEdit::textChanged, this, [this] { Search(); });
    Search();
}

std::optional<CataloguePosition> FindDialog::Run() {
    // A choice left from an earlier run would otherwise be returned when this one is closed
    // without choosing.
    chosen_.reset();
    edit_->setFocus(Qt::OtherFocusReason);
    exec();
    return chosen_;
}

void FindDialog::Search() {
    const QString text = edit_->text();
    const std::string query = ToCp1251(text);
    form_.FindText = query;
    // A character that windows-1251 cannot hold is in no text of the catalogue.
    const bool representable = FromCp1251(query) == text;
    // Stays false when the form's search answers false, and the count is then left blank instead
    // of claiming that nothing was found.
    bool searched = false;
    model_->Refill([&](CatalogueMatches& matches) {
        if (representable) searched = form_.FindInCatalogue(query, matches);
    });
    const std::size_t found = model_->Matches().Size();
    // The first match is selected at once, so Enter in the line can choose it without a step into
    // the list.
    if (found > 0) {
        list_->selectionModel()->setCurrentIndex(
            model_->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollToTop();
    }
    go_->setEnabled(found > 0);
    // Text of blanks only shows no count at all, whatever the model holds.
    if (Trimmed(query).empty())
        count_->setText(QString());
    else if (found == 0)
        count_->setText(searched || !representable ? QStringLiteral("Ничего не найдено") : QString());
    else
        count_->setText(QStringLiteral("Найдено: ") + QLocale().toString(static_cast<qulonglong>(found)));
}

void FindDialog::Choose() {
    const QModelIndex current = list_->currentIndex();
    const CatalogueMatches& matches = model_->Matches();
    // The row is checked against the matches before it is used as an index, and a result whose
    // Current() is false gives no choice.
    if (!current.isValid() || static_cast<std::size_t>(current.row()) >= matches.Size() || !matches.Current())
        return;
    chosen_ = matches[static_cast<std::size_t>(current.row())].Position();
    accept();
}

// The arrows and page keys in the line move through the list, so that a match can be chosen
// without leaving the line.
bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // The list handles the key while the focus stays in the line; returning true keeps the
            // line from handling it as well.
            QApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace kalv::gui

// The list of the markup check ("Проверить тексты на HTML-разметку..." of the menu "HTML-файл"):
// every text of the catalogue that holds HTML markup, one a row with its place (group, subgroup,
// item code), which text it is, and the text, and how many there are. Enter, a double click or
// "Перейти" chooses the selected row and closes; Esc or "Закрыть" closes without a choice. The
// dialog only chooses: the form makes the chosen text's place current.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "catalogue/MarkupCheck.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kalv::gui {

class MarkupListDialog : public QDialog {
    Q_OBJECT
public:
    MarkupListDialog(const std::vector<MarkedText>& found, QWidget* parent = nullptr);

    // Shows the dialog modally; the position of the chosen text, none without a choice.
    std::optional<CataloguePosition> Run();

    QTableWidget* List() const { return list_; }
    QLabel* CountLabel() const { return count_; }
    QPushButton* GoButton() const { return go_; }

private:
    void Choose();

    const std::vector<MarkedText>& found_;
    QTableWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* go_ = nullptr;
    std::optional<CataloguePosition> chosen_;
};

}  // namespace kalv::gui

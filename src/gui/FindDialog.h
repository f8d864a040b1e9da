// The Find dialog of the menu item "Найти..." (Ctrl+F): a line for the text to look for, the
// list of the matches across the whole catalogue with their group and subgroup, and how many
// there are. It searches as the user types (through the form, so that a failure shows in the
// standard error box) and keeps the text in the form between its openings. Enter, a double
// click or "Перейти" chooses the selected match and closes; Esc or "Закрыть" closes without a
// choice. The dialog only chooses: the form makes the match current.
#pragma once

#include <QDialog>
#include <optional>

#include "app/TForm1.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace kalv::gui {

class FindMatchesModel;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(TForm1& form, QWidget* parent = nullptr);

    // Shows the dialog modally; the position of the chosen match, none without a choice.
    std::optional<CataloguePosition> Run();

    QLineEdit* FindEdit() const { return edit_; }
    QTableView* MatchList() const { return list_; }
    QLabel* CountLabel() const { return count_; }
    QPushButton* GoButton() const { return go_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Search();
    void Choose();

    TForm1& form_;
    FindMatchesModel* model_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* go_ = nullptr;
    std::optional<CataloguePosition> chosen_;
};

}  // namespace kalv::gui

// A data navigator (DBNavigator1..3): a row of tool buttons acting on the grid's table through
// the grid. Buttons come in this order, only those asked for: first, prior, next, last,
// insert, delete, post, cancel, refresh. Each is enabled when its action makes sense: moves
// when not at that end, insert and delete on a writable table, post and cancel while a record
// is edited or inserted, refresh while none is.
#pragma once

#include <QToolButton>
#include <QWidget>
#include <map>
#include <vector>

#include "gui/DataGrid.h"

namespace kalv::gui {

enum class NavigatorButton { First, Prior, Next, Last, Insert, Delete, Post, Cancel, Refresh };

class Navigator : public QWidget {
    Q_OBJECT
public:
    Navigator(DataGrid* grid, std::vector<NavigatorButton> buttons, GuardedRunner run,
              QWidget* parent = nullptr);

    QToolButton* Button(NavigatorButton which) const;
    const std::vector<NavigatorButton>& Buttons() const { return buttons_; }
    void UpdateButtons();
    void Click(NavigatorButton which);

private:
    DataGrid* grid_;
    std::vector<NavigatorButton> buttons_;
    GuardedRunner run_;
    std::map<NavigatorButton, QToolButton*> widgets_;
};

}  // namespace kalv::gui

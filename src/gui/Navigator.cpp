/*
 * Turns button clicks into actions on the grid's current table and keeps the buttons enabled to
 * match its state. A click first settles the open cell editor, then runs the action, then
 * recomputes the buttons. Moves and Post go through the guarded runner, while the other actions
 * are left to the grid or its model. UpdateButtons also follows the model's signals, so changes
 * made outside the navigator reach the buttons too.
 */
#include "gui/Navigator.h"

#include <QHBoxLayout>

#include "platform/dbase/Table.h"

namespace kalv::gui {
namespace {

using dbase::TableState;

struct ButtonLook {
    const char* name;
    const char* glyph;
    const char* hint;
};

// Supplies the object name, glyph and tooltip of a button; the return after the switch covers a
// value outside the enumeration.
ButtonLook LookOf(NavigatorButton b) {
    switch (b) {
        case NavigatorButton::First: return {"nbFirst", "|◀", "Первая запись"};
        case NavigatorButton::Prior: return {"nbPrior", "◀", "Предыдущая запись"};
        case NavigatorButton::Next: return {"nbNext", "▶", "Следующая запись"};
        case NavigatorButton::Last: return {"nbLast", "▶|", "Последняя запись"};
        case NavigatorButton::Insert: return {"nbInsert", "+", "Вставить запись"};
        case NavigatorButton::Delete: return {"nbDelete", "−", "Удалить запись"};
        case NavigatorButton::Post: return {"nbPost", "✔", "Сохранить изменения"};
        case NavigatorButton::Cancel: return {"nbCancel", "✖", "Отменить изменения"};
        case NavigatorButton::Refresh: return {"nbRefresh", "↻", "Обновить данные"};
    }
    return {"nb", "?", ""};
}

}  // namespace

Navigator::Navigator(DataGrid* grid, std::vector<NavigatorButton> buttons, GuardedRunner run,
                     QWidget* parent)
    : QWidget(parent), grid_(grid), buttons_(std::move(buttons)), run_(std::move(run)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Buttons appear in the order given. Each kind should be listed once, since widgets_ holds one
    // button per kind and UpdateButtons reaches only those.
    for (NavigatorButton b : buttons_) {
        const ButtonLook look = LookOf(b);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(look.name));
        button->setText(QString::fromUtf8(look.glyph));
        button->setToolTip(QString::fromUtf8(look.hint));
        button->setMinimumWidth(28);
        // A click leaves the keyboard focus where it was, for instance in the grid's open cell.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, b] { Click(b); });
        layout->addWidget(button);
        widgets_[b] = button;
    }
    layout->addStretch(1);
    TableModel* model = grid_->Model();
    // A move in the grid changes which ends are reached, and a model reset may change the row
    // count, so both recompute the buttons.
    connect(model, &TableModel::CurrentRecordChanged, this, [this] { UpdateButtons(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { UpdateButtons(); });
    UpdateButtons();
}

// Returns null for a button that was not asked for in the constructor.
QToolButton* Navigator::Button(NavigatorButton which) const {
    const auto it = widgets_.find(which);
    return it == widgets_.end() ? nullptr : it->second;
}

// When CommitEditor returns false the command is dropped before the table is touched, so a refused
// value cannot be followed by a move or a delete.
void Navigator::Click(NavigatorButton which) {
    // What is typed in the grid's open cell goes into the record before the button acts on it
    // (Cancel drops it with the record's other changes).
    if (which == NavigatorButton::Cancel)
        grid_->DiscardEditor();
    else if (!grid_->CommitEditor())
        return;
    dbase::Table& table = grid_->Model()->GetTable();
    switch (which) {
        case NavigatorButton::First: run_([&] { table.First(); }); break;
        case NavigatorButton::Prior: run_([&] { table.Prior(); }); break;
        case NavigatorButton::Next: run_([&] { table.Next(); }); break;
        case NavigatorButton::Last: run_([&] { table.Last(); }); break;
        case NavigatorButton::Insert: grid_->AppendRecord(); break;
        case NavigatorButton::Delete: grid_->DeleteCurrentRecord(); break;
        case NavigatorButton::Post:
            // Post is called only with a change pending; in the browse or inactive state the click
            // does nothing. The state is read inside the guarded action, after the cell has been
            // committed.
            run_([&] {
                if (table.State() != TableState::kBrowse && table.State() != TableState::kInactive) table.Post();
            });
            break;
        case NavigatorButton::Cancel: grid_->CancelRecord(); break;
        case NavigatorButton::Refresh: grid_->Model()->Reread(); break;
    }
    // Post and Cancel can change the table's state without moving to another record, so the
    // buttons are recomputed here and not left to the model's signals.
    UpdateButtons();
}

void Navigator::UpdateButtons() {
    const dbase::Table& table = grid_->Model()->GetTable();
    const bool open = table.IsOpen();
    const bool editing = open && (table.State() == TableState::kEdit || table.State() == TableState::kInsert);
    const bool writable = open && !table.ReadOnly();
    // A closed table counts as empty. The short-circuits here and below then keep IsEmpty, Bof and
    // Eof from being asked of a table that is not open.
    const bool empty = !open || table.IsEmpty();
    // Being on the first row is enough; Bof need not have been reached. With 5 rows, row 0
    // disables the backward moves and row 4 the forward ones (4 + 1 >= 5); with a single row all
    // four are off.
    const bool at_start = empty || table.Bof() || grid_->Model()->CurrentRow() == 0;
    const bool at_end = empty || table.Eof() ||
                        grid_->Model()->CurrentRow() + 1 >= static_cast<int>(grid_->Model()->Source().RowCount());
    for (const auto& [which, button] : widgets_) {
        bool enabled = false;
        switch (which) {
            case NavigatorButton::First:
            case NavigatorButton::Prior: enabled = open && !at_start; break;
            case NavigatorButton::Next:
            case NavigatorButton::Last: enabled = open && !at_end; break;
            // An empty writable table still accepts an insert, while a delete needs a record to
            // act on.
            case NavigatorButton::Insert: enabled = writable; break;
            case NavigatorButton::Delete: enabled = writable && !empty; break;
            case NavigatorButton::Post:
            case NavigatorButton::Cancel: enabled = editing; break;
            case NavigatorButton::Refresh: enabled = open && !editing; break;
        }
        button->setEnabled(enabled);
    }
}

}  // namespace kalv::gui

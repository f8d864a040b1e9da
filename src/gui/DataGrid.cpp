/*
 * Keeps the current cell of a table view and the current record of a table in step, in both
 * directions. A move made in the view arrives in currentChanged, which moves the record through
 * the guarded runner; a move made in the table arrives as a model signal and reaches
 * FollowCurrentRecord, which changes only the selection. The flag following_ marks that second
 * path so that it does not move the record again. The flag commit_failed_ carries a refused cell
 * write from commitData to closeEditor, currentChanged and CommitEditor, which then keep the
 * editor open.
 */
#include "gui/DataGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/dbase/Table.h"
#include "util/CodePage.h"

namespace kalv::gui {

using dbase::TableState;

namespace {

// The in-place editor of a text field takes no more characters than the field holds.
class FieldDelegate : public QStyledItemDelegate {
public:
    FieldDelegate(TableModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The field is looked up by the name the column shows: a 'C' field of length 20 gives
            // an editor that stops at 20 characters, and other types keep the editor's own limit.
            for (const dbase::FieldInfo& f : model_->GetTable().Fields())
                if (f.name == model_->Column(index.column()).field && f.type == 'C') line->setMaxLength(f.length);
        }
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Loading the stored value here would overwrite the text that is still being corrected in
        // the editor.
        if (model_->KeepsEditorText()) return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    TableModel* model_;
};

}  // namespace

DataGrid::DataGrid(TableModel* model, GuardedRunner run, Dialogs& dialogs, QWidget* parent)
    : QTableView(parent), model_(model), run_(std::move(run)), dialogs_(dialogs) {
    setModel(model_);
    // The view does not take ownership of a delegate, so the grid is also made its parent.
    setItemDelegate(new FieldDelegate(model_, this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) + 10);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(true);
    ApplyColumnWidths();
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
    connect(model_, &TableModel::CurrentRecordChanged, this, [this] { FollowCurrentRecord(); });
    // A reset clears the view's current index. This connection is made after setModel, so it runs
    // after the view's own reset handling and puts the selection back on the record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { FollowCurrentRecord(); });
    // The application's signal is used because focus also sits in child widgets such as a cell
    // editor, and moving into one of those is not leaving the grid.
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::FocusChanged);
    FollowCurrentRecord();
}

void DataGrid::ApplyColumnWidths() {
    // Wide enough for the designed characters, the title and the rows in view; a column is
    // widened, never narrowed, so that it does not jump as the rows change. The last column
    // takes the spare width.
    const int char_width = fontMetrics().averageCharWidth();
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < model_->columnCount(); ++c) {
        // With 10 designed characters of 7 pixels this gives 82; if the title needs 95 and the
        // cells 60, a column of 90 grows to 95 and one of 120 stays.
        const int designed = model_->Column(c).width_chars * char_width + 12;
        const int wanted = std::max({designed, header->sectionSizeHint(c), sizeHintForColumn(c)});
        if (c + 1 == model_->columnCount() && header->stretchLastSection()) continue;
        if (columnWidth(c) < wanted) setColumnWidth(c, wanted);
    }
}

void DataGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    // The cell hints are measured on the rows in the viewport, so the widths are worked out again
    // once the view is shown.
    ApplyColumnWidths();
}

void DataGrid::FollowCurrentRecord() {
    const int row = model_->CurrentRow();
    // setCurrentIndex calls currentChanged before it returns; the flag makes that call stop before
    // it moves the record.
    following_ = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
    } else if (!currentIndex().isValid() || currentIndex().row() != row) {
        // The column is kept: from row 4, column 2, a record move to row 7 selects row 7, column
        // 2. Without a current cell column 0 is taken.
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        setCurrentIndex(model_->index(row, column));
    }
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    commit_failed_ = false;
    // The base class commits and closes an editor open on the previous cell, through the overrides
    // below, so commit_failed_ has to be cleared before this call and read after it.
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid()) return;
    if (commit_failed_) {
        // The refused text is still in the previous cell's editor, so the selection returns there
        // and the record does not move.
        following_ = true;
        setCurrentIndex(previous);
        following_ = false;
        return;
    }
    if (previous.isValid() && current.row() == previous.row()) return;
    const int row = current.row();
    if (row == model_->CurrentRow()) return;
    const bool moved = run_([&] {
        dbase::Table& table = model_->GetTable();
        // An untouched new record is cancelled before the move, so that the move does not try to
        // post it.
        if (table.State() == TableState::kInsert && row < static_cast<int>(model_->Source().RowCount()) &&
            model_->InsertUntouched()) {
            table.Cancel();
        }
        model_->Source().MoveToRow(static_cast<std::size_t>(row));
    });
    // The table did not accept the move, so the selection goes back to the row it is really on.
    if (!moved) FollowCurrentRecord();
}

void DataGrid::commitData(QWidget* editor) {
    // An earlier refusal is forgotten first, so that the answer read below belongs to this write
    // alone.
    model_->ClearRefusedWrite();
    QTableView::commitData(editor);
    commit_failed_ = model_->WriteRefused();
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The revert hint closes the editor even after a refusal, since its text is being given up.
    if (commit_failed_ && hint != QAbstractItemDelegate::RevertModelCache) {
        editor->setFocus();
        return;
    }
    commit_failed_ = false;
    model_->ClearRefusedWrite();
    // Tab in an editor leaves the grid, as Tab does outside one.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    // The next and previous hints are replaced because the base class would open an editor in the
    // neighbouring cell.
    QTableView::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if (next || previous) focusNextPrevChild(next);
}

bool DataGrid::CommitEditor() {
    if (!Editing()) return true;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor) return true;
    commitData(editor);
    if (commit_failed_) {
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataGrid::DiscardEditor() {
    if (!Editing()) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commit_failed_ = false;
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void DataGrid::AppendRecord() {
    run_([&] { model_->GetTable().Append(); });
}

void DataGrid::CancelRecord() {
    run_([&] {
        dbase::Table& table = model_->GetTable();
        if (table.State() == TableState::kEdit || table.State() == TableState::kInsert) table.Cancel();
    });
}

void DataGrid::DeleteCurrentRecord() {
    dbase::Table& table = model_->GetTable();
    if (!table.IsOpen() || table.ReadOnly() || table.IsEmpty()) return;
    if (dialogs_.ConfirmOkCancelDefault("Удалить запись?"_w, Answer::Cancel) != Answer::Ok) return;
    run_([&] {
        // A record still being inserted is dropped by Cancel; Delete is for one already in the
        // table.
        if (table.State() == TableState::kInsert)
            table.Cancel();
        else
            table.Delete();
    });
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    const dbase::Table& table = model_->GetTable();
    const bool editable = table.IsOpen() && !table.ReadOnly();
    if (state() != QAbstractItemView::EditingState) {
        if (event->key() == Qt::Key_Escape) {
            CancelRecord();
            return;
        }
        if (editable && event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            AppendRecord();
            return;
        }
        if (editable && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            DeleteCurrentRecord();
            return;
        }
        // Of 5 rows, Down appends on row 4 and moves normally on row 3. While a record is being
        // inserted it does not append another.
        if (editable && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
            currentIndex().isValid() && currentIndex().row() == model_->rowCount() - 1 &&
            table.State() != TableState::kInsert) {
            AppendRecord();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::FocusChanged(QWidget* old_focus, QWidget* new_focus) {
    // One side is null when the application itself gains or loses the focus; that is not an exit,
    // and neither is a move to another window.
    if (!old_focus || !new_focus) return;
    const bool was_inside = old_focus == this || isAncestorOf(old_focus);
    const bool is_inside = new_focus == this || isAncestorOf(new_focus);
    if (!was_inside || is_inside || new_focus->window() != window()) return;
    if (state() == QAbstractItemView::EditingState) {
        // The editor's text is written before the test for an untouched insert, so that the test
        // takes it into account.
        if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
    }
    if (model_->InsertUntouched()) run_([&] { model_->GetTable().Cancel(); });
    emit Exited();
}

}  // namespace kalv::gui

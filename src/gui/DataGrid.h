// A data-aware grid (DBGrid1..DBGrid3): a table view over a TableModel whose selected row is
// the table's current record. Moving the selection moves the record (a pending edit is posted
// first; a refused post keeps the row and its edit). Typing edits a cell; a value the field
// refuses is reported and its editor stays open for correction. Esc cancels the record's edit,
// Insert (or Down on the last row) appends, Ctrl+Del deletes after the grid's own question.
// Leaving the grid for another control of the window drops a new record left untouched and
// then signals Exited (the form's DBGridNExit). Tab and Shift+Tab leave the grid for the next
// or previous control (arrows move between cells), from an open cell editor too. Columns are
// as wide as their titles and the rows in view need (at least their designed width); the last
// one takes the spare width.
#pragma once

#include <QTableView>

#include "gui/FormGuard.h"
#include "gui/TableModel.h"
#include "platform/dialogs/Dialogs.h"

namespace kalv::gui {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(TableModel* model, GuardedRunner run, Dialogs& dialogs, QWidget* parent = nullptr);

    TableModel* Model() const { return model_; }
    // Puts the selection on the table's current record without moving anything.
    void FollowCurrentRecord();
    // The grid's own delete question, then Delete through the guard.
    void DeleteCurrentRecord();
    void AppendRecord();
    void CancelRecord();
    // True while a cell editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Writes an open cell editor's text into the record and closes the editor; false (the
    // refusal shown, the editor left open for correction) when the field refuses it. True
    // when no editor is open.
    bool CommitEditor();
    // Closes an open cell editor without writing its text.
    void DiscardEditor();

signals:
    void Exited();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void showEvent(QShowEvent* event) override;

private:
    void FocusChanged(QWidget* old_focus, QWidget* new_focus);
    void ApplyColumnWidths();

    TableModel* model_;
    GuardedRunner run_;
    Dialogs& dialogs_;
    bool following_ = false;
    bool commit_failed_ = false;
};

}  // namespace kalv::gui

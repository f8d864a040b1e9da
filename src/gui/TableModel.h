// The model of a data-aware grid: the rows of a table's visible set, read through its data
// source by position (no copy of the table), in the columns given. The current record's row
// reads the record being edited; while a record is inserted it shows as one more row at the
// end. Writes go to the table (Edit, then the field as text) through the form's guard. The model
// follows the data source: a changed visible set resets it, a data change repaints the current
// row and says where the current record now is. A cell that cannot be read shows empty, and its
// error is shown once in the standard error box when the window is idle (never from a repaint).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "gui/DeferredErrors.h"
#include "gui/FormGuard.h"
#include "gui/GridColumns.h"
#include "platform/dbase/DataSource.h"

namespace kalv::dbase {
class Table;
}

namespace kalv::gui {

class TableModel : public QAbstractTableModel, private dbase::DataSourceObserver {
    Q_OBJECT
public:
    TableModel(dbase::DataSource& source, std::vector<GridColumn> columns, GuardedRunner run,
               QObject* parent = nullptr);
    ~TableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    dbase::Table& GetTable() const { return source_.GetTable(); }
    dbase::DataSource& Source() const { return source_; }
    const std::vector<GridColumn>& Columns() const { return columns_; }
    const GridColumn& Column(int column) const { return columns_[static_cast<std::size_t>(column)]; }
    // The row of the current record (the inserted one too), -1 when there is none.
    int CurrentRow() const;
    // True when a record is being inserted and no cell of it was written since.
    bool InsertUntouched() const;
    // Whether the last setData since ClearRefusedWrite was refused by the table.
    bool WriteRefused() const { return write_refused_; }
    void ClearRefusedWrite() { write_refused_ = false; }
    // True while a write runs or after a refused one: an open editor keeps what was typed.
    bool KeepsEditorText() const { return writing_ || write_refused_; }
    // Re-reads everything shown.
    void Reread();
    // While suspended (a menu command runs) the model shows what it showed and follows nothing;
    // Resume re-reads it once if anything changed meanwhile.
    void Suspend();
    void Resume();

signals:
    void CurrentRecordChanged(int row);

private:
    void DataChanged() override;
    void VisibleSetChanged() override;
    bool Inserting() const;
    QVariant CellText(const QModelIndex& index) const;

    dbase::DataSource& source_;
    std::vector<GridColumn> columns_;
    GuardedRunner run_;
    mutable DeferredErrors errors_;
    bool insert_row_shown_ = false;
    bool insert_touched_ = false;
    int last_current_row_ = -1;
    bool write_refused_ = false;
    bool writing_ = false;
    bool suspended_ = false;
    bool changed_while_suspended_ = false;
    int suspended_rows_ = 0;
};

}  // namespace kalv::gui

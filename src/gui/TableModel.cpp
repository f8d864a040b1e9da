/*
 * Adapts a dbase data source to Qt's item model and keeps the views in step with it. Reads go to
 * the source by row, except that the current record's row is read from the table itself while the
 * table is not browsing. setData writes to the table through the guard, and the source's
 * notifications become resets, row changes and repaints. A record being inserted lies past the
 * source's rows, so insert_row_shown_ adds one; once the model is built, that flag changes only
 * between Qt's begin and end calls.
 */
#include "gui/TableModel.h"

#include "gui/CellValueError.h"
#include "qt/QtText.h"
#include "platform/dbase/Table.h"

namespace kalv::gui {

using dbase::TableState;

// errors_ is built from the member run_ because the parameter has already been moved from; this
// relies on run_ being declared before errors_.
TableModel::TableModel(dbase::DataSource& source, std::vector<GridColumn> columns,
                       GuardedRunner run, QObject* parent)
    : QAbstractTableModel(parent), source_(source), columns_(std::move(columns)), run_(std::move(run)), errors_(this, run_) {
    source_.AddObserver(this);
    insert_row_shown_ = Inserting();
    last_current_row_ = CurrentRow();
}

// The source is held by reference and must outlive the model, which withdraws as observer here so
// that no notification reaches a destroyed object.
TableModel::~TableModel() { source_.RemoveObserver(this); }

bool TableModel::Inserting() const { return GetTable().State() == TableState::kInsert; }

int TableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    if (suspended_) return suspended_rows_;
    return static_cast<int>(source_.RowCount()) + (insert_row_shown_ ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// With 10 rows in the source, an insert gives 10, the index of the extra row, while rowCount()
// gives 11.
int TableModel::CurrentRow() const {
    if (Inserting()) return static_cast<int>(source_.RowCount());
    const auto row = source_.CurrentRow();
    return row ? static_cast<int>(*row) : -1;
}

bool TableModel::InsertUntouched() const { return Inserting() && !insert_touched_; }

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    QVariant value;
    errors_.Guard([&] { value = CellText(index); });
    return value;
}

QVariant TableModel::CellText(const QModelIndex& index) const {
    const dbase::Table& table = GetTable();
    // While suspended, rowCount() stays frozen, so a view may ask for a row the source no longer
    // has; it reads as empty.
    if (!table.IsOpen() || (suspended_ && index.row() >= static_cast<int>(source_.RowCount()))) return {};
    const std::string_view field = Column(index.column()).field;
    const int row = index.row();
    const bool buffered = row == CurrentRow() && table.State() != TableState::kBrowse;
    if (buffered) return FromCp1251(table.GetText(field));
    if (row >= static_cast<int>(source_.RowCount())) return {};
    return FromCp1251(source_.GetTextAt(static_cast<std::size_t>(row), field));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
        return FromCp1251(Column(section).title);
    }
    if (section != CurrentRow()) return QString();
    switch (GetTable().State()) {
        case TableState::kEdit: return QStringLiteral("I");
        case TableState::kInsert: return QStringLiteral("*");
        default: return QStringLiteral("▶");
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const dbase::Table& table = GetTable();
    if (table.IsOpen() && !table.ReadOnly() && !table.FieldReadOnly(Column(index.column()).field))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const std::string text = ToCp1251(value.toString());
    const std::string_view field = Column(index.column()).field;
    const int row = index.row();
    writing_ = true;
    const bool written = run_([&] {
        dbase::Table& table = GetTable();
        if (row != CurrentRow()) source_.MoveToRow(static_cast<std::size_t>(row));
        if (table.State() == TableState::kBrowse) table.Edit();
        // Unchanged text counts as a successful write but leaves insert_touched_ alone, so the new
        // record still counts as untouched.
        if (table.GetText(field) == text) return;
        try {
            table.SetText(field, text);
        } catch (const dbase::EngineError& error) {
            // Said in the grid's words: its column, the typed value, the engine's code.
            std::string message;
            for (const dbase::FieldInfo& info : table.Fields())
                if (info.name == field) message = CellValueErrorText(error, Column(index.column()).title, text, info);
            // An empty message means that no wording was found, so the engine's own error goes on
            // to the guard.
            if (message.empty()) throw;
            throw CellValueError(message, error.Code());
        }
        if (Inserting()) insert_touched_ = true;
    });
    writing_ = false;
    write_refused_ = !written;
    return written;
}

void TableModel::Reread() {
    errors_.Forget();
    beginResetModel();
    insert_row_shown_ = Inserting();
    endResetModel();
    last_current_row_ = CurrentRow();
    emit CurrentRecordChanged(last_current_row_);
}

void TableModel::Suspend() {
    if (suspended_) return;
    // Taken before suspended_ is set, because from then on rowCount() returns suspended_rows_
    // itself.
    suspended_rows_ = rowCount();
    suspended_ = true;
    changed_while_suspended_ = false;
}

void TableModel::Resume() {
    if (!suspended_) return;
    // Cleared before Reread, so that the reset makes the views see the live row count.
    suspended_ = false;
    if (changed_while_suspended_) Reread();
}

void TableModel::VisibleSetChanged() {
    if (suspended_) {
        changed_while_suspended_ = true;
        return;
    }
    errors_.Forget();
    beginResetModel();
    insert_row_shown_ = Inserting();
    if (!insert_row_shown_) insert_touched_ = false;
    endResetModel();
}

void TableModel::DataChanged() {
    if (suspended_) {
        changed_while_suspended_ = true;
        return;
    }
    const bool inserting = Inserting();
    // The extra row is added or removed only when the insert state differs from what the views
    // were told; repeated notifications during one insert leave the rows alone.
    if (inserting != insert_row_shown_) {
        const int extra = static_cast<int>(source_.RowCount());
        if (inserting) {
            beginInsertRows({}, extra, extra);
            insert_row_shown_ = true;
            insert_touched_ = false;
            endInsertRows();
        } else {
            beginRemoveRows({}, extra, extra);
            insert_row_shown_ = false;
            insert_touched_ = false;
            endRemoveRows();
        }
    }
    const int current = CurrentRow();
    const int last_column = static_cast<int>(columns_.size()) - 1;
    // Both rows are repainted because the marker moves: if an insert starts on row 3 of 10, row 3
    // loses its mark and row 10 gains the star.
    for (int row : {last_current_row_, current}) {
        // The old row may be gone: after an insert at row 10 is cancelled, rowCount() is 10 again
        // and row 10 is skipped. A current row of -1 is skipped too.
        if (row >= 0 && row < rowCount()) {
            emit dataChanged(index(row, 0), index(row, last_column));
            emit headerDataChanged(Qt::Vertical, row, row);
        }
    }
    last_current_row_ = current;
    emit CurrentRecordChanged(current);
}

}  // namespace kalv::gui

// The data source of a table: the link between a table and what shows it or follows it.
// - OnDataChange (the form's handler) and every observer's DataChanged fire after Open, every
//   move, Post, Cancel, Append, Delete and every field write.
// - VisibleSetChanged fires (before the data change) when the set or order of visible records
//   changes: Open, Close, a new range, a posted insert, a post that moves a record, a delete, a
//   pack. A grid resets its model then.
// - Position access reads through the table without copying it: RowCount, CurrentRow,
//   MoveToRow and GetTextAt (a field of row N without moving).
// The data source must not outlive its table; observers remove themselves before they go.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::dbase {

class Table;

class DataSourceObserver {
  public:
    virtual ~DataSourceObserver() = default;
    virtual void DataChanged() {}
    virtual void VisibleSetChanged() {}
};

class DataSource {
  public:
    explicit DataSource(Table& table);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Table& GetTable() const { return table_; }

    std::function<void()> OnDataChange;
    void AddObserver(DataSourceObserver* observer);
    void RemoveObserver(DataSourceObserver* observer);

    std::size_t RowCount() const;
    std::optional<std::size_t> CurrentRow() const;
    void MoveToRow(std::size_t row);
    std::string GetTextAt(std::size_t row, std::string_view field) const;

    // Called by the table.
    void NotifyDataChange();
    void NotifyVisibleSetChanged();

  private:
    Table& table_;
    std::vector<DataSourceObserver*> observers_;
};

}  // namespace kalv::dbase

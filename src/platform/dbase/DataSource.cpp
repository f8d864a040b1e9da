/*
 * Links a table to the observers that display it: row queries and moves go straight to the table,
 * and change notices are passed on to each registered observer. The source enters itself in the
 * table's list when built and leaves it when destroyed, so the table must outlive it.
 */
#include "platform/dbase/DataSource.h"

#include <algorithm>

#include "platform/dbase/Table.h"
#include "platform/dbase/TableImpl.h"

namespace kalv::dbase {

DataSource::DataSource(Table& table) : table_(table) {
    table_.impl_->sources_.push_back(this);
}

DataSource::~DataSource() {
    auto& list = table_.impl_->sources_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void DataSource::AddObserver(DataSourceObserver* observer) {
    // A second registration is ignored, so an observer hears each notice once.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void DataSource::RemoveObserver(DataSourceObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

std::size_t DataSource::RowCount() const {
    return table_.RowCount();
}
std::optional<std::size_t> DataSource::CurrentRow() const {
    return table_.CurrentRow();
}
void DataSource::MoveToRow(std::size_t row) {
    table_.MoveToRow(row);
}
std::string DataSource::GetTextAt(std::size_t row, std::string_view field) const {
    return table_.GetTextAt(row, field);
}

void DataSource::NotifyDataChange() {
    // Observers may register or leave during a callback, so the loop runs over a copy and skips
    // those no longer listed; newcomers wait for the next notice.
    const auto observers = observers_;
    for (DataSourceObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->DataChanged();
    if (OnDataChange)
        OnDataChange();
}

void DataSource::NotifyVisibleSetChanged() {
    const auto observers = observers_;
    for (DataSourceObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->VisibleSetChanged();
}

}  // namespace kalv::dbase

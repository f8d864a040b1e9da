// The read-only scan of Table: every visible record in index order, read where it stands in the
// mapped file, without touching the table's position, range or data sources.
#include <cmath>
#include <limits>

#include "platform/dbase/TableImpl.h"

namespace kalv::dbase {

std::string_view Table::ScanRecord::ReadText(int field, std::string& scratch) const {
    table_.CheckFieldIndex(field);
    return table_.TextView(record_, field, false, scratch);
}

std::int32_t Table::ScanRecord::GetInteger(int field) const {
    table_.CheckFieldIndex(field);
    const double v = std::nearbyint(table_.FloatOf(record_, field));
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw EngineError(ErrorCode::kOutOfRange, table_.dbf_->Path(),
                          table_.infos_[static_cast<std::size_t>(field)].name);
    return static_cast<std::int32_t>(v);
}

void Table::ScanRecords(const std::function<void(const ScanRecord&)>& visit) const {
    const TableImpl& t = *impl_;
    t.RequireOpen();
    const RecordOrder& order = t.tag_.Order();
    const std::size_t count = order.Size();
    const std::size_t length = t.dbf_->RecordLength();
    // Records in index order may lie anywhere in the file: ask early for the one a few rows
    // ahead, so that the walk does not wait on memory at every record.
    constexpr std::size_t kAhead = 8;
    for (std::size_t row = 0; row < count; ++row) {
        if (row + kAhead < count) {
            const char* ahead = t.dbf_->Record(order.At(row + kAhead));
            for (std::size_t line = 0; line < length; line += 64) __builtin_prefetch(ahead + line);
        }
        const ScanRecord record(t, t.dbf_->Record(order.At(row)));
        visit(record);
    }
}

}  // namespace kalv::dbase

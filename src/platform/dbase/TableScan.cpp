// The read-only scan of Table: every visible record in index order, read where it stands in the
// mapped file, without touching the table's position, range or data sources.
#include <cmath>
#include <limits>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/TableImpl.h"

namespace kalv::dbase {

std::string_view Table::ScanRecord::ReadText(int field, std::string& scratch) const {
    table_.CheckFieldIndex(field);
    const DbfField& f = table_.dbf_->Fields()[static_cast<std::size_t>(field)];
    if (f.type == 'C' && !table_.cp866_)  // most texts: no conversion, nothing to copy
        return TrimBlanksRight({record_ + f.offset, static_cast<std::size_t>(f.length)});
    return table_.TextView(record_, field, false, scratch);
}

std::int32_t Table::ScanRecord::GetInteger(int field) const {
    table_.CheckFieldIndex(field);
    // A whole number stored as digits (blanks before, maybe a minus) is read here at once;
    // everything else as GetInteger reads it.
    const DbfField& f = table_.dbf_->Fields()[static_cast<std::size_t>(field)];
    if (f.type == 'N' || f.type == 'F') {
        const char* p = record_ + f.offset;
        const char* const end = p + f.length;
        while (p != end && *p == ' ') ++p;
        const bool negative = p != end && *p == '-';
        p += negative ? 1 : 0;
        std::int64_t v = 0;
        const char* const digits = p;
        while (p != end && *p >= '0' && *p <= '9' && p - digits < 10) v = v * 10 + (*p++ - '0');
        v = negative ? -v : v;
        if (p == end && p != digits && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(v);
    }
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

// The read-only scan of Table: every visible record in index order, read where it stands in the
// mapped file, without touching the table's position, range or data sources.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/TableImpl.h"

namespace kalv::dbase {

std::string_view Table::ScanRecord::ReadText(int field, std::string& scratch) const {
    table_.CheckFieldIndex(field);
    // The common fields through the readers of mapped records, as ReadText reads them.
    const ReadSlot slot = table_.read_slots_[static_cast<std::size_t>(field)];
    const char* raw = record_ + slot.offset;
    switch (slot.read) {
        case FastRead::kText:
            return MappedText(raw, slot.length);
        case FastRead::kNumber: {
            if (scratch.size() < kNumberTextSize)
                scratch.resize(kNumberTextSize);
            const std::string_view text = MappedNumberText(
                raw, slot.length, table_.settings_.decimal_separator, scratch.data());
            if (IsNotANumber(text)) [[unlikely]]
                table_.NotANumber(record_, table_.RecnoOf(record_), field);
            return text;
        }
        case FastRead::kDate:
        case FastRead::kGeneral:
            break;
    }
    return table_.TextView(record_, field, false, scratch);
}

std::int32_t Table::ScanRecord::GetInteger(int field) const {
    table_.CheckFieldIndex(field);
    // A whole number stored as digits (blanks before, maybe a minus) is read here at once;
    // everything else as GetInteger reads it.
    const DbfField& f = table_.dbf_->Fields()[static_cast<std::size_t>(field)];
    if (f.type == 'N' || f.type == 'F') {
        const std::string_view digits_text =
            TrimBlanks({record_ + f.offset, static_cast<std::size_t>(f.length)});
        const char* p = digits_text.data();
        const char* const end = p + digits_text.size();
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

void Table::ScanRecords(const std::function<void(const ScanRecord&)>& visit, std::size_t first,
                        std::size_t last) const {
    const TableImpl& t = *impl_;
    t.RequireOpen();
    const RecordOrder& order = t.tag_.Order();
    const std::size_t count = std::min(last, order.Size());
    const std::size_t length = t.dbf_->RecordLength();
    // Records in index order may lie anywhere in the file: where the order leaves the file's
    // order, ask early for the record a few rows ahead, so that the walk does not wait on
    // memory at every record (a walk in the file's order is foreseen by the processor itself).
    constexpr std::size_t kAhead = 8;
    for (std::size_t row = first; row < count; ++row) {
        const std::uint32_t recno = order.At(row);
        if (row + kAhead < count) {
            const std::uint32_t ahead = order.At(row + kAhead);
            if (ahead != recno + kAhead) {
                const char* bytes = t.dbf_->Record(ahead);
                for (std::size_t line = 0; line < length; line += 64)
                    __builtin_prefetch(bytes + line);
            }
        }
        const char* bytes = t.dbf_->Record(recno);
        if (bytes[0] != ' ') [[unlikely]]  // (as LookUpCurrent)
            t.dbf_->CheckLength();
        const ScanRecord record(t, bytes, row);
        visit(record);
        t.dbf_->CheckIntact();
    }
    t.dbf_->CheckLength();
}

std::uint64_t Table::OrderVersion() const {
    return IsOpen() ? impl_->tag_.Order().Version() : 0;
}

}  // namespace kalv::dbase

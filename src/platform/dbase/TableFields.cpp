// Field reads and writes of Table: conversions between the stored bytes and integers, floating
// values and texts (windows-1251; DOS Russian tables are converted here).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/TableImpl.h"
#include "util/CodePage.h"
#include "util/DateText.h"

namespace kalv::dbase {

namespace {
constexpr std::string_view kFieldWord = "поле "_w;

// Equal bytes skip toupper, which is called only where the two names differ.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && std::toupper(x) != std::toupper(y))
            return false;
    }
    return true;
}
}  // namespace

// Makes two passes over infos_: a byte-for-byte match first, then one that ignores letter case.
// Throws kFieldNotFound when both fail, so callers may use the result as an index without testing
// it.
int TableImpl::FieldIndex(std::string_view name) const {
    RequireOpen();
    // Tables have few fields: a scan without allocation beats hashing; exact names first.
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        // The length and first letter rule out most names before memcmp runs; the test for an
        // empty name has to precede name[0].
        const std::string& n = infos_[i].name;
        if (n.size() == name.size() && !name.empty() && n[0] == name[0] &&
            std::memcmp(n.data(), name.data(), name.size()) == 0)
            return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < infos_.size(); ++i)
        if (SameName(infos_[i].name, name))
            return static_cast<int>(i);
    throw EngineError(ErrorCode::kFieldNotFound, dbf_->Path(), std::string(name));
}

// The error path for a bad field number. RequireOpen comes first, so that a closed table is
// reported as closed and not as lacking the field.
void TableImpl::FieldIndexFault(int index) const {
    RequireOpen();
    throw EngineError(ErrorCode::kFieldNotFound, dbf_->Path(), std::to_string(index));
}

// StoredText and TableText are a pair: the first turns stored bytes into windows-1251, the second
// turns windows-1251 into what the table stores. For a table that is not cp866 both are plain
// copies.
std::string TableImpl::StoredText(std::string_view raw) const {
    return cp866_ ? Cp866ToCp1251(raw) : std::string(raw);
}

std::string TableImpl::TableText(std::string_view text) const {
    return cp866_ ? Cp1251ToCp866(text) : std::string(text);
}

// Gives each field position a direct pointer to its switches, or null, so that checks by number
// need no name lookup. The pointers lead into switches_, so they must be linked again whenever the
// field list changes or an entry is added or removed.
void TableImpl::LinkSwitches() {
    field_switches_.assign(infos_.size(), nullptr);
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        const auto it = switches_.find(infos_[i].name);
        if (it != switches_.end())
            field_switches_[i] = &it->second;
    }
}

// Looks the name up in switches_ itself and not by position, so it needs neither an open table nor
// an existing field.
const FieldSwitches* TableImpl::SwitchesOf(std::string_view name) const {
    const auto it = switches_.find(UpperName(name));
    return it == switches_.end() ? nullptr : &it->second;
}

// Owning form of TextView. When the view covers exactly the local scratch, that string is handed
// out as it is; otherwise the view points elsewhere (the record, a pending memo, a literal) and is
// copied.
std::string TableImpl::TextOf(const char* record, int index, bool use_pending) const {
    std::string scratch;
    const std::string_view text = TextView(record, index, use_pending, scratch);
    if (text.data() == scratch.data() && text.size() == scratch.size())
        return scratch;
    return std::string(text);
}

// The kept text depends on settings_ as well as on the raw bytes, so last_date_valid_ must be
// cleared when the settings change, or the same date would still show in the old format.
std::string_view TableImpl::DateView(std::string_view raw, std::string& scratch) const {
    // Most records of a table share few dates: the last one's text is kept.
    if (raw.size() != sizeof last_date_raw_ ||
        std::memcmp(raw.data(), last_date_raw_, sizeof last_date_raw_) != 0 || !last_date_valid_) {
        last_date_text_ = FormatShortDate(ParseStoredDate(raw), settings_);
        std::memcpy(last_date_raw_, raw.data(), sizeof last_date_raw_);
        last_date_valid_ = true;
    }
    // The caller gets a copy in scratch, so the next different date, which overwrites
    // last_date_text_, does not alter a view already handed out.
    scratch.assign(last_date_text_);
    return scratch;
}

// Formats a date and keeps it in the field's own slot of date_texts_, so that date fields with
// different values do not push each other out. The view returned points into that slot and changes
// when the field's next date is formatted.
[[gnu::noinline]] std::string_view TableImpl::FormatMappedDate(int field, const char* raw,
                                                               std::string& scratch) const {
    DateText& d = date_texts_[static_cast<std::size_t>(field)];
    // Cleared before anything that can throw, so a failure halfway cannot leave a slot that looks
    // usable.
    d.valid = false;
    const std::string text = FormatShortDate(ParseStoredDate(std::string_view(raw, 8)), settings_);
    // A text too long for the slot is returned through scratch and not kept; the slot stays
    // invalid and the next read formats again.
    if (text.size() > sizeof d.text) {
        scratch = text;
        return scratch;
    }
    std::memcpy(&d.raw, raw, sizeof d.raw);
    std::memcpy(d.text, text.data(), text.size());
    d.size = static_cast<std::uint8_t>(text.size());
    d.valid = true;
    return {d.text, d.size};
}

// Reads one field as text by its type. The result may point into the record, into scratch, into a
// pending memo or at a literal, so it lasts only as long as the shortest-lived of these.
std::string_view TableImpl::TextView(const char* record, int index, bool use_pending,
                                     std::string& scratch) const {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    // An unposted memo text is kept outside the record, which still holds the old block number, so
    // it has to be looked for before the record is read.
    if (f.type == 'M' && use_pending) {
        const auto it = memo_pending_.find(index);
        if (it != memo_pending_.end())
            return it->second;
    }
    if (record == nullptr)
        return {};
    const std::string_view raw(record + f.offset, static_cast<std::size_t>(f.length));
    switch (f.type) {
        case 'C':
            if (!cp866_)
                return TrimBlanksRight(raw);
            // Blanks are trimmed before the conversion, so the padding of a wide field costs
            // nothing.
            scratch = Cp866ToCp1251(TrimBlanksRight(raw));
            return scratch;
        case 'N':
        case 'F':
            return StoredNumberText(record, index, scratch);
        case 'D':
            return DateView(raw, scratch);
        // Any other byte, such as a blank or "?", means the value was never set and reads as empty
        // text.
        case 'L': {
            const char c = raw[0];
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                return "T";
            if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                return "F";
            return {};
        }
        case 'M': {
            const std::uint32_t recno = RecnoOf(record);
            // Block 0 stands for a field without a memo and must not reach the memo file.
            const std::uint32_t block = MemoBlockOf(record, recno, index);
            if (block == 0)
                return {};
            scratch = StoredText(ReadMemo(block, recno, index));
            return scratch;
        }
        default:
            scratch = StoredText(TrimBlanksRight(raw));
            return scratch;
    }
}

// Record numbers count from 0 inside and from 1 in messages. Widening to 64 bits first keeps the
// largest 32-bit number from wrapping to 0 when 1 is added.
std::string FieldOfRecord(const DbfField& f, std::uint32_t recno) {
    return std::string(kFieldWord) + f.name + std::string(", запись "_w) +
           std::to_string(static_cast<std::uint64_t>(recno) + 1);
}

// Reads a memo field's block number from its digits. A blank field gives 0, meaning no memo;
// nullopt means a character that is not a digit, or a number above 32 bits.
std::optional<std::uint32_t> ParseMemoBlock(std::string_view raw) {
    const std::string_view digits = TrimBlanks(raw);
    std::uint64_t block = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        block = block * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after every digit stops "4294967296" here and also keeps a long run of digits
        // from overflowing the 64-bit sum.
        if (block > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(block);
}

// The block number of a memo field, or kBadMemoBlock naming the field, the record and the stored
// bytes. The caller passes recno because the message needs it and the record pointer alone does
// not carry it.
std::uint32_t TableImpl::MemoBlockOf(const char* record, std::uint32_t recno, int index) const {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::string_view raw(record + f.offset, static_cast<std::size_t>(f.length));
    if (const auto block = ParseMemoBlock(raw))
        return *block;
    std::string shown = StoredText(TrimBlanks(raw));
    // Control bytes become "?" so that a damaged field can be shown in a message.
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    throw EngineError(ErrorCode::kBadMemoBlock, dbf_->Path(),
                      FieldOfRecord(f, recno) + ": \"" + shown + "\"");
}

// Reads a memo and, on failure, raises the same error code again with the field and record added,
// since the memo file itself knows only block numbers.
std::string TableImpl::ReadMemo(std::uint32_t block, std::uint32_t recno, int index,
                                std::uint64_t* end) const {
    try {
        return memo_->Read(block, end);
    } catch (const EngineError& e) {
        const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
        throw EngineError(e.Code(), memo_->Path(),
                          FieldOfRecord(f, recno) + (e.Detail().empty() ? "" : ", ") + e.Detail());
    }
}

// Works out a record number from where its bytes lie. The edit buffer is recognised by its
// address: an edit has the number in edit_recno_, and an insert takes the one after the last
// record. Any other pointer must lie among the file's records: with records of 100 bytes, 200
// bytes past record 0 is record 2.
std::uint32_t TableImpl::RecnoOf(const char* record) const {
    if (!buffer_.empty() && record == buffer_.data())
        return state_ == TableState::kInsert ? dbf_->RecordCount() : edit_recno_;
    return static_cast<std::uint32_t>(static_cast<std::size_t>(record - dbf_->Record(0)) /
                                      dbf_->RecordLength());
}

// Raises kBadNumber for a stored value that is no number, quoting it trimmed and with control
// bytes as "?". Callers rely on it not returning.
void TableImpl::NotANumber(const char* record, std::uint32_t recno, int index) const {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    std::string stored = StoredText(
        TrimBlanks(std::string_view(record + f.offset, static_cast<std::size_t>(f.length))));
    for (char& c : stored)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    throw EngineError(ErrorCode::kBadNumber, dbf_->Path(),
                      FieldOfRecord(f, recno) + ": \"" + stored + "\"");
}

std::string_view TableImpl::StoredNumberText(const char* record, int index,
                                             std::string& scratch) const {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::string_view text =
        NumberText(std::string_view(record + f.offset, static_cast<std::size_t>(f.length)),
                   settings_.decimal_separator, scratch);
    // NumberText reports a bad value through a special result, which must be tested before the
    // text is used; only here are the record and field known for the message.
    if (IsNotANumber(text))
        NotANumber(record, RecnoOf(record), index);
    return text;
}

// The number behind GetFloat and GetInteger. No record and a blank field both give 0. A character
// field is parsed like typed input, with the regional decimal separator, and the types D, L and M
// are refused with kBadNumber.
double TableImpl::FloatOf(const char* record, int index) const {
    if (record == nullptr)
        return 0;
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::string_view raw(record + f.offset, static_cast<std::size_t>(f.length));
    if (f.type == 'N' || f.type == 'F') {
        bool bad = false;
        const auto value = ParseStoredNumber(raw, &bad);
        if (bad)
            NotANumber(record, RecnoOf(record), index);
        // A blank value comes back without a number and without the bad flag, which makes it 0.
        return value.value_or(0.0);
    }
    if (f.type == 'C') {
        const std::string text = StoredText(raw);
        if (TrimBlanks(text).empty())
            return 0;
        const auto v = ParseTypedNumber(text, settings_.decimal_separator);
        if (!v)
            throw EngineError(ErrorCode::kBadNumber, dbf_->Path(),
                              f.name + " = " + std::string(TrimBlanks(text)));
        return *v;
    }
    throw EngineError(ErrorCode::kBadNumber, dbf_->Path(), f.name);
}

// Checks that a named field may be written: it exists, the table is in edit or insert state, and
// the field is not read-only. Returns its place in buffer_ and sets index; the setters by name use
// only the index.
char* TableImpl::WritableField(std::string_view name, int& index) {
    index = FieldIndex(name);
    if (state_ != TableState::kEdit && state_ != TableState::kInsert)
        throw EngineError(ErrorCode::kNotEditing, dbf_->Path(), std::string(name));
    const FieldSwitches* s = SwitchesAt(index);
    if (s != nullptr && s->read_only)
        throw EngineError(ErrorCode::kFieldReadOnly, dbf_->Path(), UpperName(name));
    return buffer_.data() + dbf_->Fields()[static_cast<std::size_t>(index)].offset;
}

// Stores bytes at the left of the field and fills the rest with blanks, so an empty raw clears the
// field and a longer one is cut. Numbers must therefore arrive already aligned to the right and
// checked for width.
void TableImpl::PutRaw(int index, std::string_view raw) {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::size_t length = static_cast<std::size_t>(f.length);
    const std::size_t used = std::min(raw.size(), length);
    char* at = buffer_.data() + f.offset;
    std::memcpy(at, raw.data(), used);
    std::memset(at + used, ' ', length - used);
    NotifyData();
}

namespace {
// A number in an error text: with the given decimals, or in the general form when it is too
// large for a fixed form.
std::string ValueText(double value, int decimals) {
    if (const auto fixed = FormatNumber(value, 400, decimals))
        return NumberText(*fixed, '.');
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}
}  // namespace

// Both bounds are allowed. The value is compared before it is rounded to the field's decimals:
// with -32768..32767, 32767.4 is refused although it would round to 32767.
void TableImpl::CheckRange(int index, double value) const {
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(index)];
    const FieldSwitches* s = SwitchesAt(index);
    if (s != nullptr && s->has_range &&
        (value < static_cast<double>(s->min) || value > static_cast<double>(s->max)))
        throw EngineError(ErrorCode::kOutOfRange, dbf_->Path(),
                          f.name + " = " + ValueText(value, f.decimals) + " (" +
                              std::to_string(s->min) + ".." + std::to_string(s->max) + ")");
}

namespace {
// Gives the field's size along with the value, for example "QTY (6.0) = 1234567".
[[noreturn]] void DoesNotFit(const std::string& path, const DbfField& f, const std::string& value) {
    throw EngineError(ErrorCode::kValueDoesNotFit, path,
                      f.name + " (" + std::to_string(f.length) + "." + std::to_string(f.decimals) +
                          ") = " + value);
}
}  // namespace

// ---------------------------------------------------------------- Table: fields

const std::vector<FieldInfo>& Table::Fields() const {
    return impl_->infos_;
}

// A closed table has no fields, so this answers false where FieldIndex would throw.
bool Table::HasField(std::string_view field) const {
    return IsOpen() && impl_->field_index_.count(UpperName(field)) != 0;
}

// Pending memo text is included, so a handler or form sees what was just set, before Post.
std::string Table::GetText(std::string_view field) const {
    const int index = impl_->FieldIndex(field);
    return impl_->TextOf(impl_->CurrentRecord(), index, true);
}

int Table::FieldIndex(std::string_view field) const {
    return impl_->FieldIndex(field);
}

// The walks read many fields of each record: the common fields of a stored record whose bytes
// were looked up already go straight to their readers (texts that need no conversion, numbers,
// dates), without a frame of their own here; everything else takes ReadTextGeneral.
std::string_view Table::ReadText(int field, std::string& scratch) const {
    const TableImpl& t = *impl_;
    // The cast turns a negative number into a huge one, so one comparison sends every bad index to
    // ReadTextGeneral, which raises the error.
    if (static_cast<std::size_t>(field) < t.read_slots_.size() &&  // empty while closed
        t.CurrentLookedUp()) {  // browse state, a current record, its bytes at hand
        const ReadSlot slot = t.read_slots_[static_cast<std::size_t>(field)];
        const char* raw = t.cached_record_ + slot.offset;
        switch (slot.read) {
            case FastRead::kText:
                return MappedText(raw, slot.length);
            case FastRead::kNumber: {
                // Each field has its own buffer in number_texts_, so the texts of two number
                // fields can be held at the same time without touching scratch.
                const std::string_view text =
                    MappedNumberText(raw, slot.length, t.settings_.decimal_separator,
                                     t.number_texts_[static_cast<std::size_t>(field)].text);
                if (IsNotANumber(text)) [[unlikely]]
                    t.NotANumber(t.cached_record_, t.cached_recno_, field);
                return text;
            }
            case FastRead::kDate:
                return t.MappedDate(field, raw, scratch);
            case FastRead::kGeneral:
                break;
        }
    }
    return t.ReadTextGeneral(field, scratch);
}

// Takes whatever the short path in ReadText cannot: bad field numbers, a closed table, edit and
// insert states, converted texts, memos, and the first read after a move.
[[gnu::noinline]] std::string_view TableImpl::ReadTextGeneral(int field,
                                                              std::string& scratch) const {
    CheckFieldIndex(field);
    if (state_ == TableState::kBrowse && HasCurrent() && !CurrentLookedUp()) {
        // Looks the record's bytes up once and goes back through ReadText, which can now take its
        // short path. LookUpCurrent has to leave CurrentLookedUp true, or the two would keep
        // calling each other; kGeneral fields skip the trip since they would be sent straight
        // back.
        LookUpCurrent();
        if (read_slots_[static_cast<std::size_t>(field)].read != FastRead::kGeneral)
            return self_.ReadText(field, scratch);
    }
    const char* record = CurrentRecord();
    // Handles the common types here without going through the memo lookup and the switch of
    // TextView.
    if (record != nullptr) {
        const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(field)];
        const std::string_view raw(record + f.offset, static_cast<std::size_t>(f.length));
        if (f.type == 'C' && !cp866_)
            return TrimBlanksRight(raw);
        if (f.type == 'N' || f.type == 'F')
            return StoredNumberText(record, field, scratch);
        if (f.type == 'D')
            return DateView(raw, scratch);
    }
    return TextView(record, field, true, scratch);
}

double Table::GetFloat(std::string_view field) const {
    return GetFloat(impl_->FieldIndex(field));
}

double Table::GetFloat(int field) const {
    impl_->CheckFieldIndex(field);
    return impl_->FloatOf(impl_->CurrentRecord(), field);
}

std::int32_t Table::GetInteger(std::string_view field) const {
    return GetInteger(impl_->FieldIndex(field));
}

std::int32_t Table::GetInteger(int field) const {
    impl_->CheckFieldIndex(field);
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(impl_->FloatOf(impl_->CurrentRecord(), field));
    // Must come before the cast, because converting a double outside the 32-bit range is undefined
    // behaviour.
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw EngineError(ErrorCode::kOutOfRange, impl_->dbf_->Path(),
                          impl_->infos_[static_cast<std::size_t>(field)].name);
    return static_cast<std::int32_t>(v);
}

bool Table::IsFieldEmpty(std::string_view field) const {
    return IsFieldEmpty(impl_->FieldIndex(field));
}

// Judges emptiness from the stored bytes without parsing them, so an N or F field with a malformed
// value counts as filled and raises no error here.
bool Table::IsFieldEmpty(int index) const {
    const TableImpl& t = *impl_;
    t.CheckFieldIndex(index);
    const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
    // While editing, the pending text decides: a memo just cleared is empty even though the record
    // still holds its old block number.
    if (f.type == 'M') {
        const auto it = t.memo_pending_.find(index);
        if (it != t.memo_pending_.end() &&
            (t.state_ == TableState::kEdit || t.state_ == TableState::kInsert))
            return it->second.empty();
    }
    const char* record = t.CurrentRecord();
    if (record == nullptr)
        return true;
    const std::string_view raw =
        TrimBlanks(std::string_view(record + f.offset, static_cast<std::size_t>(f.length)));
    // A block number of zeros, like a blank one, means there is no memo.
    if (f.type == 'M')
        return raw.empty() || raw.find_first_not_of('0') == std::string_view::npos;
    // Asterisks are what dBASE programs store for a number too wide for its field, so no value can
    // be read from them.
    if (f.type == 'N' || f.type == 'F')
        return raw.empty() || raw.front() == '*';
    return raw.empty();
}

namespace {
// The checks of WritableField for a field given by number.
void CheckWritableAt(const TableImpl& t, int index) {
    // The index is checked first, since the lines below use it on infos_ without a test of their
    // own.
    t.CheckFieldIndex(index);
    const std::string& name = t.infos_[static_cast<std::size_t>(index)].name;
    if (t.state_ != TableState::kEdit && t.state_ != TableState::kInsert)
        throw EngineError(ErrorCode::kNotEditing, t.dbf_->Path(), name);
    const FieldSwitches* s = t.SwitchesAt(index);
    if (s != nullptr && s->read_only)
        throw EngineError(ErrorCode::kFieldReadOnly, t.dbf_->Path(), name);
}
}  // namespace

void Table::SetInteger(std::string_view field, std::int64_t value) {
    int index = 0;
    // Called for its checks and the index; the pointer it returns is not needed, as the overload
    // by number finds the place itself.
    impl_->WritableField(field, index);
    SetInteger(index, value);
}

void Table::SetInteger(int index, std::int64_t value) {
    TableImpl& t = *impl_;
    CheckWritableAt(t, index);
    const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
    switch (f.type) {
        case 'N':
        case 'F': {
            t.CheckRange(index, static_cast<double>(value));
            // The value is passed on as an integer; only the range check above sees it as a
            // double, which cannot hold every integer beyond 2^53.
            if (!PutInteger(t.buffer_.data() + f.offset, f.length, f.decimals, value))
                DoesNotFit(t.dbf_->Path(), f, std::to_string(value));
            t.NotifyData();
            return;
        }
        case 'C':
            // The text path cuts to the width, so a character field shorter than the digits keeps
            // only the leading ones.
            SetText(index, std::to_string(value));
            return;
        default:
            throw EngineError(ErrorCode::kBadValue, t.dbf_->Path(),
                              f.name + " = " + std::to_string(value));
    }
}

void Table::SetFloat(std::string_view field, double value) {
    int index = 0;
    impl_->WritableField(field, index);
    SetFloat(index, value);
}

void Table::SetFloat(int index, double value) {
    TableImpl& t = *impl_;
    CheckWritableAt(t, index);
    const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
    // Has to precede CheckRange: every comparison with a NaN is false, so a NaN would pass any
    // range.
    if (!std::isfinite(value))
        throw EngineError(ErrorCode::kBadValue, t.dbf_->Path(), f.name);
    switch (f.type) {
        case 'N':
        case 'F': {
            t.CheckRange(index, value);
            if (!PutNumber(t.buffer_.data() + f.offset, f.length, f.decimals, value))
                DoesNotFit(t.dbf_->Path(), f, ValueText(value, 15));
            // The number was written straight into buffer_ without PutRaw, so the notification has
            // to be sent here.
            t.NotifyData();
            return;
        }
        case 'C': {
            char buffer[64];
            // Fifteen significant digits keep 0.1 as "0.1" and not 0.10000000000000001. The
            // regional separator is then put in, because FloatOf parses character fields with that
            // separator.
            std::snprintf(buffer, sizeof buffer, "%.15g", value);
            SetText(index, NumberText(buffer, t.settings_.decimal_separator));
            return;
        }
        default:
            throw EngineError(ErrorCode::kBadValue, t.dbf_->Path(), f.name);
    }
}

// Stores the caller's digits themselves; the double made from them serves only the range check, so
// a 20-character price loses nothing to binary rounding.
void Table::SetDecimalText(int index, std::string_view plain) {
    TableImpl& t = *impl_;
    CheckWritableAt(t, index);
    const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::string text(plain);
    const bool digits_only = !plain.empty() && plain.find_first_not_of("-.0123456789") ==
                                                   std::string_view::npos;
    if ((f.type != 'N' && f.type != 'F') || !digits_only)
        throw EngineError(ErrorCode::kBadNumber, t.dbf_->Path(), f.name + " = " + text);
    t.CheckRange(index, std::strtod(text.c_str(), nullptr));
    // Must come before the padding below, where the subtraction would wrap around for a text wider
    // than the field.
    if (plain.size() > static_cast<std::size_t>(f.length))
        DoesNotFit(t.dbf_->Path(), f, text);
    // Numbers are aligned to the right: "-12.3400" in an N(10,4) field gets two leading blanks.
    t.PutRaw(index, std::string(static_cast<std::size_t>(f.length) - plain.size(), ' ') + text);
}

namespace {

// The stored form (YYYYMMDD) of a date typed in the short date format. The last one is kept:
// a run of writes mostly repeats one date, and the form depends only on the text, the pattern
// and the separator.
std::string_view StoredDateOf(std::string_view text, const RegionalSettings& settings,
                              const std::string& path, const DbfField& f) {
    struct LastDate {
        std::string text;
        std::string format;
        char separator = 0;
        std::string stored;
    };
    // One entry per thread, shared by all tables and fields, so the key holds everything the
    // result depends on. An empty stored form marks it as unused. The returned view points into
    // the entry and must be used before the next date is converted on this thread.
    thread_local LastDate last;
    if (!last.stored.empty() && text == last.text && settings.date_separator == last.separator &&
        settings.short_date_format == last.format)
        return last.stored;
    const auto d = ParseShortDate(text, settings);
    if (!d)
        throw EngineError(ErrorCode::kBadDate, path, f.name + " = " + std::string(text));
    // If one of the assignments below throws, the entry stays unused and does not pair a new text
    // with an old date.
    last.stored.clear();  // not valid while being replaced
    last.text.assign(text);
    last.format = settings.short_date_format;
    last.separator = settings.date_separator;
    last.stored = FormatStoredDate(*d);
    return last.stored;
}

}  // namespace

void Table::SetText(std::string_view field, std::string_view text) {
    int index = 0;
    impl_->WritableField(field, index);
    SetText(index, text);
}

// Converts typed text to the field's stored form and writes it to the edit buffer; memo text is
// only set aside. Blank text clears N, F, D and L fields before any parsing, so it never raises a
// format error there.
void Table::SetText(int index, std::string_view text) {
    TableImpl& t = *impl_;
    CheckWritableAt(t, index);
    const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
    const std::string& path = t.dbf_->Path();
    switch (f.type) {
        case 'C':
            // Texts are cut to the field's width, as typing into the field would.
            if (t.cp866_)
                t.PutRaw(index, t.TableText(text.substr(0, static_cast<std::size_t>(f.length))));
            else
                t.PutRaw(index, text);
            return;
        case 'N':
        case 'F': {
            if (TrimBlanks(text).empty()) {
                t.PutRaw(index, "");
                return;
            }
            const auto v = ParseTypedNumber(text, t.settings_.decimal_separator);
            if (!v)
                throw EngineError(ErrorCode::kBadNumber, path, f.name + " = " + std::string(text));
            // Goes through SetFloat so that typed numbers meet the same range and width checks as
            // any other value.
            SetFloat(index, *v);
            return;
        }
        case 'D': {
            if (TrimBlanks(text).empty()) {
                t.PutRaw(index, "");
                return;
            }
            t.PutRaw(index, StoredDateOf(text, t.settings_, path, f));
            return;
        }
        case 'L': {
            const std::string_view v = TrimBlanks(text);
            if (v.empty())
                t.PutRaw(index, "");
            else if (v == "T" || v == "t" || v == "Y" || v == "y" || v == "1")
                t.PutRaw(index, "T");
            else if (v == "F" || v == "f" || v == "N" || v == "n" || v == "0")
                t.PutRaw(index, "F");
            else
                throw EngineError(ErrorCode::kBadValue, path, f.name + " = " + std::string(text));
            return;
        }
        case 'M':
            // dBASE III memos end at the first 0x1A byte, so a text containing one would be read
            // back cut at that point.
            if (t.memo_->Kind() == MemoKind::kDbase3 && text.find('\x1A') != std::string_view::npos)
                throw EngineError(ErrorCode::kBadValue, path,
                                  f.name + std::string(": символ 0x1A"_w));
            // Replaces any earlier pending text. The block number in the record is left alone
            // here, and TextView and IsFieldEmpty look at memo_pending_ first.
            t.memo_pending_[index] = std::string(text);
            t.NotifyData();
            return;
    }
}

// Blanks the field without a range check, since an empty value has nothing to compare.
void Table::Clear(std::string_view field) {
    TableImpl& t = *impl_;
    int index = 0;
    t.WritableField(field, index);
    if (t.infos_[static_cast<std::size_t>(index)].type == 'M') {
        // Keeps an entry with empty text on purpose: having no entry would mean the memo is
        // unchanged, and reads would show the stored one again.
        t.memo_pending_[index].clear();
        t.NotifyData();
    } else {
        t.PutRaw(index, "");
    }
}

// Reads a row of the range without moving the cursor. Rows count from the start of the range,
// hence begin_ + row, and a row past the end gives empty text. The bytes come from the file and
// pending memos are left out, so an edit under way does not show.
std::string Table::GetTextAt(std::size_t row, std::string_view field) const {
    const TableImpl& t = *impl_;
    const int index = t.FieldIndex(field);
    if (row >= RowCount())
        return {};
    const std::uint32_t recno = t.tag_.Order().At(t.begin_ + row);
    const char* record = t.dbf_->Record(recno);
    // A record is whole while the next one starts (the grid shows what it reads): the last
    // record, or one followed by zeros, may have been cut by another program meanwhile.
    const char next = recno + 1 < t.dbf_->RecordCount() ? record[t.dbf_->RecordLength()] : 0;
    // A blank or "*" is the only valid first byte of a record. For the last record next is 0, so
    // its length is always checked; in the middle of the file two byte tests are normally enough.
    if (record[0] != ' ' || (next != ' ' && next != '*'))
        t.dbf_->CheckLength();
    std::string text = t.TextOf(record, index, false);
    // Comes after TextOf has copied the text, so the check covers the time of the read itself and
    // not just the moment before it.
    t.dbf_->CheckIntact();
    return text;
}

}  // namespace kalv::dbase

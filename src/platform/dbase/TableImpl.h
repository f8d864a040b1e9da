// The inside of Table (internal to the engine). Table.cpp keeps state, order and navigation,
// TableFields.cpp the field reads and writes, TablePack.cpp pack and index regeneration.
//
// Position invariants while open: the visible records (live, in tag order) are tag_.Order();
// the range is rows [begin_, end_) of it; when begin_ < end_, row_ lies in the range and is the
// current record (current_recno_), otherwise there is no current record and eof_ is true.
// In edit and insert state the record being changed is buffer_ (stored bytes, texts already in
// the table's code page) plus memo_pending_ (new memo texts, windows-1251, by field index).
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/MemoFile.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/Tag.h"
#include "platform/dbase/TagCache.h"

namespace kalv::dbase {

// How ReadText reads a field of a stored record without the general path (kGeneral: it
// takes the general path): built at open for every field, kept together for the walks.
enum class FastRead : std::uint8_t { kGeneral, kText, kNumber, kDate };
struct alignas(8) ReadSlot {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    FastRead read = FastRead::kGeneral;
};

// The text ReadText last gave for a date field of a stored record (a view of it stays valid
// until the field is read on another record).
struct DateText {
    std::uint64_t raw = 0;  // the stored bytes YYYYMMDD
    bool valid = false;
    std::uint8_t size = 0;
    char text[22] = {};
};

// Where ReadText puts the text of a number field of a stored record when it differs from the
// stored bytes (a view of it stays valid until the field is read on another record).
struct NumberTextBuffer {
    char text[kNumberTextSize];
};

struct FieldSwitches {
    bool read_only = false;
    bool required = false;
    bool has_range = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::string types;  // the types the field must have; empty: any, or no such field needed
};

class TableImpl {
  public:
    explicit TableImpl(Table& self) : self_(self) {}

    // Table.cpp
    void Open();
    void Close();
    void RequireOpen() const;
    void RequireClosed() const;
    void CheckBrowseMode();
    void RecomputeBounds();
    void BoundsAfterInsert(std::uint32_t recno);  // recno has just been added to the order
    void PositionOn(std::uint32_t recno, std::optional<std::size_t> known_row = std::nullopt);
    void SetRangeKeys(const SearchKey& low, const SearchKey& high);
    bool Find(const SearchKey& key);
    SearchKey KeyFromInteger(std::int64_t v) const;
    SearchKey KeyFromText(std::string_view text) const;
    void BuildTag();
    // The process-wide cache of closed tables' tags (TagCache): Close keeps the tag, Open takes
    // it back only when it is exactly the tag BuildTag would make from the file.
    std::optional<TagSource> SourceOfTag() const;
    bool TagMatchesFile(const Tag& tag) const;
    bool TakeCachedTag();
    // A pack's reopen takes the tag the pack made for the packed file (packed_tag_), after the
    // same check against the file.
    bool TakePackedTag();
    void KeepTag();
    void SetKeyFromRecord(std::uint32_t recno, const char* record);
    void NotifyData();
    void NotifyVisible();
    void GoFirst() {
        row_ = begin_;
        bof_ = true;
        eof_ = begin_ == end_;
    }
    bool HasCurrent() const { return begin_ < end_; }
    // The record of row_ and its bytes in the mapping, looked up in browse state with a current
    // record; the last ones are kept while row_ and the order stay the same (the order's
    // version changes with every change of it, tag replacements included), and forgotten when
    // the mapping may move, the bounds change or an edit or insert begins (ForgetCurrent), so
    // that CurrentLookedUp() alone says a stored current record is there to read.
    bool CurrentLookedUp() const {
        return row_ == cached_row_ && tag_.Order().Version() == cached_version_;
    }
    std::uint32_t CurrentRecno() const {
        if (!CurrentLookedUp())
            LookUpCurrent();
        return cached_recno_;
    }
    const char* StoredCurrentRecord() const {  // REQUIRES: HasCurrent()
        if (!CurrentLookedUp())
            LookUpCurrent();
        return cached_record_;
    }
    void LookUpCurrent() const;  // REQUIRES: HasCurrent()
    // After anything that may move the mapping (an append, opening, closing).
    void ForgetCurrent() { cached_version_ = 0; }

    // TableFields.cpp
    int FieldIndex(std::string_view name) const;  // kFieldNotFound
    void CheckFieldIndex(int index) const {       // kNotOpen, kFieldNotFound
        if (state_ == TableState::kInactive || index < 0 ||
            static_cast<std::size_t>(index) >= infos_.size())
            FieldIndexFault(index);
    }
    [[noreturn]] void FieldIndexFault(int index) const;
    // The bytes of the current record (the buffer while editing); nullptr when there is none.
    const char* CurrentRecord() const {
        if (state_ == TableState::kEdit || state_ == TableState::kInsert)
            return buffer_.data();
        if (!HasCurrent())
            return nullptr;
        return StoredCurrentRecord();
    }
    std::string_view ReadTextGeneral(int field, std::string& scratch) const;
    std::string TextOf(const char* record, int field, bool use_pending) const;
    // The same text pointing into the record, a pending memo, a literal or scratch.
    std::string_view TextView(const char* record, int field, bool use_pending,
                              std::string& scratch) const;
    // The text of a D field's stored bytes in the short date format (into scratch).
    std::string_view DateView(std::string_view raw, std::string& scratch) const;
    // The same for the date field at raw in a stored record, through date_texts_.
    std::string_view MappedDate(int field, const char* raw, std::string& scratch) const {
        std::uint64_t stored;
        std::memcpy(&stored, raw, sizeof stored);
        const DateText& d = date_texts_[static_cast<std::size_t>(field)];
        if (d.valid && d.raw == stored)
            return {d.text, d.size};
        return FormatMappedDate(field, raw, scratch);
    }
    std::string_view FormatMappedDate(int field, const char* raw, std::string& scratch) const;
    double FloatOf(const char* record, int field) const;
    // The record number (from 0) of a stored record's bytes or of the buffer being changed.
    std::uint32_t RecnoOf(const char* record) const;
    // A stored number that is not a number (in record, whose number from 0 is recno): the
    // engine error naming the file, the field, the record (from 1) and the stored text.
    [[noreturn]] void NotANumber(const char* record, std::uint32_t recno, int field) const;
    // The text of an N or F field of a record (NumberText; NotANumber for a value that is not a
    // number).
    std::string_view StoredNumberText(const char* record, int field, std::string& scratch) const;
    // The memo block a memo field of record (number recno from 0) points at, 0 for none;
    // kBadMemoBlock naming the file, the field and the record for anything but digits.
    std::uint32_t MemoBlockOf(const char* record, std::uint32_t recno, int field) const;
    // The memo at block as stored (the table's code page); an error of the memo file names the
    // field and the record too. end as MemoFile::Read.
    std::string ReadMemo(std::uint32_t block, std::uint32_t recno, int field,
                         std::uint64_t* end = nullptr) const;
    std::string StoredText(std::string_view raw) const;      // table code page -> 1251
    std::string TableText(std::string_view text) const;      // 1251 -> table code page
    char* WritableField(std::string_view name, int& index);  // checks state and switches
    void PutRaw(int field, std::string_view raw);
    const FieldSwitches* SwitchesOf(std::string_view name) const;
    const FieldSwitches* SwitchesAt(int field) const {
        return field_switches_[static_cast<std::size_t>(field)];
    }
    void LinkSwitches();  // field_switches_ from switches_ and the open table's fields
    void CheckRange(int field, double value) const;

    // TablePack.cpp
    std::uint16_t Pack();
    std::uint16_t Regenerate();
    // Finishes a pack that was killed after its new files were complete (true), or drops the
    // new files of one that was killed before (false).
    static bool RecoverInterruptedPack(const std::string& path);

    Table& self_;
    std::string directory_;
    std::string table_name_;
    std::string index_name_;
    bool read_only_ = false;
    bool exclusive_ = false;
    RegionalSettings settings_;
    std::map<std::string, FieldSwitches> switches_;  // by upper-case field name
    std::vector<DataSource*> sources_;
    int controls_disabled_ = 0;  // DisableControls count
    bool missed_data_ = false;   // a data change while disabled
    bool missed_visible_ = false;

    std::unique_ptr<DbfFile> dbf_;
    std::unique_ptr<MemoFile> memo_;
    bool cp866_ = false;
    std::vector<FieldInfo> infos_;
    std::unordered_map<std::string, int> field_index_;
    std::vector<const FieldSwitches*> field_switches_;    // by field index, into switches_
    std::vector<ReadSlot> read_slots_;                    // by field index; empty while closed
    mutable std::vector<DateText> date_texts_;            // by field index (date fields only)
    mutable std::vector<NumberTextBuffer> number_texts_;  // by field index (N and F fields)
    int key_field_ = -1;
    Tag tag_;
    std::optional<Tag> packed_tag_;  // set by Pack for its reopen only

    TableState state_ = TableState::kInactive;
    bool has_range_ = false;
    SearchKey range_low_;
    SearchKey range_high_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t row_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    // CurrentRecno's last look-up: valid while cached_version_ is the order's version.
    mutable std::size_t cached_row_ = 0;
    mutable std::uint64_t cached_version_ = 0;  // versions start at 1
    mutable std::uint32_t cached_recno_ = 0;
    mutable const char* cached_record_ = nullptr;

    // The text of the last date read (most records share few dates).
    mutable char last_date_raw_[8] = {};
    mutable std::string last_date_text_;
    mutable bool last_date_valid_ = false;

    std::string buffer_;
    std::map<int, std::string> memo_pending_;
    std::uint32_t edit_recno_ = 0;
};

std::string UpperName(std::string_view name);
// "поле INFO, запись 3" (the record numbered from 1): how errors name a field of a record.
std::string FieldOfRecord(const DbfField& f, std::uint32_t recno);
// The block number stored in a memo field: blanks around digits (none or zeros: 0); nothing
// for anything else or a number past 32 bits.
std::optional<std::uint32_t> ParseMemoBlock(std::string_view raw);

}  // namespace kalv::dbase

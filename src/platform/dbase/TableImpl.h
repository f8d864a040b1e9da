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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/MemoFile.h"
#include "platform/dbase/Table.h"
#include "platform/dbase/Tag.h"
#include "platform/dbase/TagCache.h"

namespace kalv::dbase {

struct FieldSwitches {
    bool read_only = false;
    bool required = false;
    bool has_range = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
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
    void PositionOn(std::uint32_t recno);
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
    // The record of row_; the last one looked up is kept while row_ and the order stay the same
    // (the order's version changes with every change of it, tag replacements included).
    std::uint32_t CurrentRecno() const {
        const RecordOrder& order = tag_.Order();
        if (row_ != cached_row_ || order.Version() != cached_version_) {
            cached_recno_ = order.At(row_);
            cached_row_ = row_;
            cached_version_ = order.Version();
        }
        return cached_recno_;
    }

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
        return dbf_->Record(CurrentRecno());
    }
    std::string TextOf(const char* record, int field, bool use_pending) const;
    // The same text pointing into the record, a pending memo, a literal or scratch.
    std::string_view TextView(const char* record, int field, bool use_pending,
                              std::string& scratch) const;
    // The text of a D field's stored bytes in the short date format (into scratch).
    std::string_view DateView(std::string_view raw, std::string& scratch) const;
    double FloatOf(const char* record, int field) const;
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
    std::vector<const FieldSwitches*> field_switches_;  // by field index, into switches_
    int key_field_ = -1;
    Tag tag_;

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

    // The text of the last date read (most records share few dates).
    mutable char last_date_raw_[8] = {};
    mutable std::string last_date_text_;
    mutable bool last_date_valid_ = false;

    std::string buffer_;
    std::map<int, std::string> memo_pending_;
    std::uint32_t edit_recno_ = 0;
};

std::string UpperName(std::string_view name);

}  // namespace kalv::dbase

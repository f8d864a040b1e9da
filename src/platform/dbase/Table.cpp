/*
 * Opens a dBASE table and moves a current row through its visible records in key or record order.
 * Table checks the state and works on TableImpl, which holds the file, the tag with its order, the
 * range [begin_, end_) and the row in it. Open fills the tag from a kept copy or from the records.
 * Append and Edit change only a buffer; Post writes it to the file, then brings tag, range and row
 * into line, and the linked sources are told last. Moves and searches first post a pending edit,
 * so they can fail as Post does.
 */
#include "platform/dbase/Table.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/dbase/DataSource.h"
#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/MdxTags.h"
#include "platform/dbase/ParallelWork.h"
#include "platform/dbase/TableImpl.h"
#include "util/CodePage.h"

namespace kalv::dbase {

std::string UpperName(std::string_view name) {
    std::string s(name);
    // The cast matters: toupper is undefined for negative values, which a plain char gives for
    // bytes above 127.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// ---------------------------------------------------------------- TableImpl: state and order

void TableImpl::RequireOpen() const {
    if (state_ == TableState::kInactive)
        throw EngineError(ErrorCode::kNotOpen, directory_ + table_name_);
}

void TableImpl::RequireClosed() const {
    if (state_ != TableState::kInactive)
        throw EngineError(ErrorCode::kMustBeClosed, directory_ + table_name_);
}

namespace {

// Tells every source that was linked when the notification began, even if a handler links or
// unlinks sources meanwhile. A few are copied onto the stack: a field write notifies, so this
// runs for every value written.
template <class Notify>
void NotifyEach(const std::vector<DataSource*>& sources, Notify notify) {
    constexpr std::size_t kOnStack = 8;
    if (sources.size() <= kOnStack) {
        DataSource* copy[kOnStack];
        const std::size_t n = sources.size();
        std::copy(sources.begin(), sources.end(), copy);
        for (std::size_t i = 0; i < n; ++i) notify(copy[i]);
        return;
    }
    const std::vector<DataSource*> copy = sources;
    for (DataSource* s : copy) notify(s);
}

}  // namespace

void TableImpl::NotifyData() {
    if (sources_.empty())
        return;
    // While controls are disabled only the fact of a change is kept, however many there are;
    // EnableControls passes it on once.
    if (controls_disabled_ > 0) {
        missed_data_ = true;
        return;
    }
    NotifyEach(sources_, [](DataSource* s) { s->NotifyDataChange(); });
}

void TableImpl::NotifyVisible() {
    if (sources_.empty())
        return;
    if (controls_disabled_ > 0) {
        missed_visible_ = true;
        return;
    }
    NotifyEach(sources_, [](DataSource* s) { s->NotifyVisibleSetChanged(); });
}

void Table::DisableControls() {
    ++impl_->controls_disabled_;
}

void Table::EnableControls() {
    TableImpl& t = *impl_;
    // Calls nest: only the one that brings the count to zero sends anything, and a call without a
    // matching DisableControls does nothing.
    if (t.controls_disabled_ == 0 || --t.controls_disabled_ > 0)
        return;
    // Both flags are taken and cleared before the first notification, so a handler that disables
    // controls again starts with none set.
    const bool visible = std::exchange(t.missed_visible_, false);
    const bool data = std::exchange(t.missed_data_, false);
    if (visible)
        t.NotifyVisible();
    // A changed set of rows may put another record under the current row, so it brings a data
    // notification as well.
    if (data || visible)
        t.NotifyData();
}

void Table::BeginPostRun() {
    if (IsOpen())
        impl_->dbf_->BeginWriteRun();
}

void Table::EndPostRun() {
    if (IsOpen())
        impl_->dbf_->EndWriteRun();
}

// Derives the key of a record from its stored bytes and puts it into the tag under the record
// number. A number field without a value is keyed as 0, and character fields of a CP866 table are
// keyed in CP1251. TagMatchesFile derives its keys by the same rules; a change here must be made
// there too, or kept tags would be refused or wrongly accepted.
void TableImpl::SetKeyFromRecord(std::uint32_t recno, const char* record) {
    if (tag_.GetKind() == Tag::Kind::kRecord)
        return;
    const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(key_field_)];
    const std::string_view raw(record + f.offset, static_cast<std::size_t>(f.length));
    if (tag_.GetKind() == Tag::Kind::kNumber) {
        bool bad = false;
        const auto value = ParseStoredNumber(raw, &bad);
        // Reported before SetNumber, so that the 0 of an absent value does not stand in for an
        // unreadable one.
        if (bad)
            NotANumber(record, recno, key_field_);
        tag_.SetNumber(recno, value.value_or(0.0));
    } else if (cp866_ && f.type == 'C') {
        tag_.SetText(recno, Cp866ToCp1251(raw));
    } else {
        tag_.SetText(recno, raw);
    }
}

// Reads every record once to collect its key and its deleted flag, then hands the visible record
// numbers to the tag, which builds its order from them. Without a key field the tag is of the
// record kind and holds no keys.
void TableImpl::BuildTag() {
    const std::uint32_t count = dbf_->RecordCount();
    if (key_field_ < 0) {
        tag_ = Tag();
    } else {
        const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(key_field_)];
        const bool number = f.type == 'N' || f.type == 'F';
        tag_ =
            Tag(number ? Tag::Kind::kNumber : Tag::Kind::kText, static_cast<std::size_t>(f.length));
        // For 80,000 records this reserves 90,064 keys.
        tag_.Reserve(count + count / 8 + 64);  // room to append an eighth more without a copy
        // The keys get their full size before the threads start; after that each thread sets only
        // the keys of its own records, so no lock is needed.
        tag_.ResizeKeys(count);
    }
    // Every record's key and whether it is visible, slices of the file on several threads;
    // the records some way ahead are asked for early (a key lies on another cache line).
    // Each slice puts its visible records at the start of its part of rows; the parts are
    // then moved together.
    std::vector<std::uint32_t> rows(count);
    // Sized by the same SliceCount that ForEachSlice uses, which gives each slice an element of
    // its own to write.
    std::vector<std::size_t> kept(SliceCount(count), 0);
    std::vector<std::size_t> starts(kept.size(), 0);
    const std::size_t ahead = 16 * dbf_->RecordLength();
    const std::size_t key_offset =
        key_field_ < 0
            ? 0
            : static_cast<std::size_t>(dbf_->Fields()[static_cast<std::size_t>(key_field_)].offset);
    ForEachSlice(count, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        std::size_t at = begin;
        for (auto r = static_cast<std::uint32_t>(begin); r < end; ++r) {
            const char* record = dbf_->Record(r);
            if (r + 16 < end) {
                __builtin_prefetch(record + ahead);
                __builtin_prefetch(record + ahead + key_offset);
            }
            // Deleted records are keyed too: keys are addressed by record number, and
            // TagMatchesFile compares those of deleted records as well.
            SetKeyFromRecord(r, record);
            if (record[0] != '*')
                rows[at++] = r;
        }
        starts[slice] = begin;
        kept[slice] = at - begin;
    });
    std::size_t total = 0;
    for (std::size_t slice = 0; slice < kept.size(); ++slice) {
        // The parts move only towards the front, never past their own start, so no row is
        // overwritten before it is moved. If parts starting at 0 and 100 kept 90 and 80 rows, the
        // second moves to 90 and total becomes 170. The rows stay in ascending record number.
        std::copy(rows.begin() + static_cast<std::ptrdiff_t>(starts[slice]),
                  rows.begin() + static_cast<std::ptrdiff_t>(starts[slice] + kept[slice]),
                  rows.begin() + static_cast<std::ptrdiff_t>(total));
        total += kept[slice];
    }
    rows.resize(total);
    tag_.BuildFromRows(std::move(rows));
}

// Describes the file as it is now together with everything the keys depend on: the key field's
// place, length and type and the code page. Tags are kept and taken under this description.
// Without an identity for the file there is no description, so nothing is kept or taken.
std::optional<TagSource> TableImpl::SourceOfTag() const {
    const auto identity = dbf_->CurrentIdentity();
    if (!identity)
        return std::nullopt;
    TagSource s;
    s.path = dbf_->Path();
    s.device = identity->device;
    s.inode = identity->inode;
    s.size = identity->size;
    s.record_count = dbf_->RecordCount();
    s.header_length = dbf_->HeaderLength();
    s.record_length = dbf_->RecordLength();
    s.key_field = key_field_;
    if (key_field_ >= 0) {
        const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(key_field_)];
        s.key_offset = f.offset;
        s.key_length = f.length;
        s.key_type = f.type;
    }
    s.cp866 = cp866_;
    return s;
}

// One pass over the mapped records, no sort: every record's deleted flag against the order and
// its key against the tag's, so that a tag kept from before any change of the file is refused.
bool TableImpl::TagMatchesFile(const Tag& tag) const {
    const std::uint32_t count = dbf_->RecordCount();
    Tag::Kind kind = Tag::Kind::kRecord;
    std::size_t offset = 0;
    std::size_t length = 0;
    bool convert = false;
    if (key_field_ >= 0) {
        const DbfField& f = dbf_->Fields()[static_cast<std::size_t>(key_field_)];
        kind = f.type == 'N' || f.type == 'F' ? Tag::Kind::kNumber : Tag::Kind::kText;
        offset = static_cast<std::size_t>(f.offset);
        length = static_cast<std::size_t>(f.length);
        convert = cp866_ && f.type == 'C';
        // Checked first, because the loop below asks for the key of every record up to count.
        if (tag.KeyCount() < count)
            return false;
    }
    if (tag.GetKind() != kind || (kind == Tag::Kind::kText && tag.TextLength() != length))
        return false;
    const auto visible = tag.VisibleRecords(count);
    if (!visible)
        return false;
    // Slices of the file on several threads; a slice stops at its first mismatch.
    std::atomic<std::size_t> live{0};
    std::atomic<bool> matches{true};
    ForEachSlice(count, [&](std::size_t begin, std::size_t end, std::size_t) {
        std::size_t shown_here = 0;
        for (auto r = static_cast<std::uint32_t>(begin); r < end; ++r) {
            const char* record = dbf_->Record(r);
            const bool shown = record[0] != '*';
            // For a tag in record order offset and length are both 0, so this is an empty view
            // that nobody reads.
            const std::string_view raw(record + offset, length);
            bool same = shown == (*visible)[r];
            switch (kind) {
                case Tag::Kind::kRecord:
                    break;
                case Tag::Kind::kNumber: {
                    bool bad = false;  // a key that is not a number: built again, which says so
                    const auto value = ParseStoredNumber(raw, &bad);
                    same = same && !bad && tag.NumberIs(r, value.value_or(0.0));
                    break;
                }
                case Tag::Kind::kText:
                    same =
                        same && (convert ? tag.TextIs(r, Cp866ToCp1251(raw)) : tag.TextIs(r, raw));
                    break;
            }
            if (!same) {
                // The slice returns without adding to live; that does no harm, since matches is
                // tested before the count.
                matches = false;
                return;
            }
            shown_here += shown ? 1 : 0;
        }
        live += shown_here;
    });
    if (!matches)
        return false;
    // The flags agree by now; the count also refuses an order with more or fewer rows than the
    // file has live records.
    return live == tag.Order().Size();
}

bool TableImpl::TakeCachedTag() {
    const auto source = SourceOfTag();
    if (!source)
        return false;
    auto kept = TagCache::Take(*source);
    // The mapping is offered to the file before the tag is looked at, so it can be reused even
    // when the tag is absent or refused.
    if (dbf_->Adopt(std::move(kept.mapping)))
        TagCache::NoteMappingReused();
    if (!kept.tag || !TagMatchesFile(*kept.tag))
        return false;
    tag_ = std::move(*kept.tag);
    TagCache::NoteReused();
    return true;
}

bool TableImpl::TakePackedTag() {
    // Taken out whatever the outcome, so a packed tag is tried once. A moved-from optional still
    // counts as holding a value, hence the reset.
    std::optional<Tag> packed = std::move(packed_tag_);
    packed_tag_.reset();
    if (!packed || !TagMatchesFile(*packed))
        return false;
    tag_ = std::move(*packed);
    return true;
}

// Gives the tag and the file's mapping away to the cache. The file must still be open, as
// SourceOfTag asks it for its identity, and tag_ must be assigned anew before it is used again;
// Close does both in that order.
void TableImpl::KeepTag() {
    if (const auto source = SourceOfTag())
        TagCache::Keep(*source, std::move(tag_), dbf_->GiveUpMapping());
}

void TableImpl::LookUpCurrent() const {
    dbf_->CheckIntact();  // what was read before this move came from the file
    cached_recno_ = tag_.Order().At(row_);
    cached_record_ = dbf_->Record(cached_recno_);
    // A visible record starts with a blank: anything else may be the zeros past the end of a
    // file shortened meanwhile.
    if (cached_record_[0] != ' ') [[unlikely]]
        dbf_->CheckLength();
    // Row and order version together tell whether the cached record still is the current one: a
    // move changes the first, an insert or erase in the order the second.
    cached_row_ = row_;
    cached_version_ = tag_.Order().Version();
}

void TableImpl::RecomputeBounds() {
    ForgetCurrent();
    if (has_range_) {
        begin_ = tag_.LowerBound(range_low_);
        // With keys 1, 3, 3, 7 the range 3 to 3 gives rows 1 up to 3, end excluded. With low above
        // high, say 7 to 1, the bounds come out as 3 and 1; raising the end to 3 makes the range
        // empty, where end_ - begin_ would otherwise wrap around.
        end_ = std::max(begin_, tag_.UpperBound(range_high_));
    } else {
        begin_ = 0;
        end_ = tag_.Order().Size();
    }
}

// The range's rows after recno joined the order, without searching the order again: rows before
// the range hold keys below its low end, rows after it keys above its high end.
void TableImpl::BoundsAfterInsert(std::uint32_t recno) {
    ForgetCurrent();
    if (!has_range_) {
        begin_ = 0;
        end_ = tag_.Order().Size();
    } else if (tag_.CompareTo(recno, range_low_) < 0) {
        ++begin_;
        ++end_;
    } else if (tag_.CompareTo(recno, range_high_) <= 0) {
        ++end_;
    }
}

// Makes recno current if it is in the range; otherwise the record where it would stand.
void TableImpl::PositionOn(std::uint32_t recno, std::optional<std::size_t> known_row) {
    // A known row spares the search. In the range [4, 9), a record at row 2 makes row 4 current
    // and one at row 12 makes row 8 current.
    std::size_t row = known_row ? *known_row : tag_.RowOf(recno);
    if (row < begin_)
        row = begin_;
    if (begin_ == end_) {
        row_ = begin_;
        eof_ = bof_ = true;
        return;
    }
    if (row >= end_)
        row = end_ - 1;
    row_ = row;
    eof_ = bof_ = false;
}

void TableImpl::Open() {
    if (state_ != TableState::kInactive)
        return;
    const std::string path = directory_ + table_name_;
    try {
        dbf_ = DbfFile::Open(path, read_only_, exclusive_);
        // When this returns true the table is opened afresh, so that nothing read from the file
        // before is used any further.
        if (RecoverInterruptedPack(path))
            dbf_ = DbfFile::Open(path, read_only_, exclusive_);
        bool has_memo = false;
        for (const DbfField& f : dbf_->Fields()) has_memo = has_memo || f.type == 'M';
        // The memo file is looked for only when a field needs it, so a table without memo fields
        // opens without one.
        if (has_memo)
            memo_ = MemoFile::Open(MemoPathFor(path), read_only_, dbf_->Version());
        cp866_ = dbf_->LanguageDriver() == 0x26 || dbf_->LanguageDriver() == 0x65;
        infos_.clear();
        field_index_.clear();
        read_slots_.clear();
        for (const DbfField& f : dbf_->Fields()) {
            // The position in infos_ equals the one in Fields(), and key_field_ and the memo
            // indexes rely on that. Of two fields with the same name emplace keeps the first.
            field_index_.emplace(f.name, static_cast<int>(infos_.size()));
            infos_.push_back({f.name, f.type, f.length, f.decimals});
            ReadSlot slot;
            slot.offset = static_cast<std::uint16_t>(f.offset);
            slot.length = static_cast<std::uint16_t>(f.length);
            // Text of a CP866 table is left out here because its bytes need converting before they
            // can be handed out.
            if (f.type == 'C' && !cp866_)
                slot.read = FastRead::kText;
            else if (f.type == 'N' || f.type == 'F')
                slot.read = FastRead::kNumber;
            else if (f.type == 'D')
                slot.read = FastRead::kDate;
            read_slots_.push_back(slot);
        }
        date_texts_.assign(read_slots_.size(), DateText{});
        number_texts_.resize(read_slots_.size());
        LinkSwitches();
        for (const auto& [name, switches] : switches_) {
            // A field with other switches but no demanded types may be missing from the table; one
            // with demanded types must exist and have one of them.
            if (switches.types.empty())
                continue;
            const auto it = field_index_.find(name);
            if (it == field_index_.end())
                throw EngineError(ErrorCode::kFieldNotFound, path, name);
            const char type = infos_[static_cast<std::size_t>(it->second)].type;
            if (switches.types.find(type) == std::string::npos)
                throw EngineError(ErrorCode::kFieldType, path,
                                  name + " (" + type + std::string("), нужен тип "_w) +
                                      switches.types.substr(0, 1));
        }
        // -1 means record order. An index name is tried as a field name first and only then as a
        // tag of the MDX file, which is read just for the name of the field behind the tag. A memo
        // field cannot be the key.
        key_field_ = -1;
        if (!index_name_.empty()) {
            std::string field = UpperName(index_name_);
            if (field_index_.count(field) == 0) {
                const auto mdx = ReadMdxFieldTags(path);
                const auto it = mdx.find(field);
                field = it == mdx.end() ? std::string() : it->second;
            }
            const auto it = field_index_.find(field);
            if (it == field_index_.end() ||
                infos_[static_cast<std::size_t>(it->second)].type == 'M')
                throw EngineError(ErrorCode::kTagNotFound, path, index_name_);
            key_field_ = it->second;
        }
        // The cheaper ways come first: a kept tag needs one comparing pass over the records, while
        // building one also has to sort them.
        if (!TakeCachedTag() && !TakePackedTag())
            BuildTag();
        dbf_->CheckIntact();
    } catch (...) {
        // state_ is still kInactive here, so a failed Open leaves a closed table whose settings
        // can be changed and which can be opened again.
        packed_tag_.reset();
        memo_.reset();
        dbf_.reset();
        infos_.clear();
        field_index_.clear();
        field_switches_.clear();
        read_slots_.clear();
        tag_ = Tag();
        throw;
    }
    ForgetCurrent();
    // The state changes only once file, fields and tag are complete, and the sources are told
    // after range and row are set, so a handler finds a usable table.
    state_ = TableState::kBrowse;
    has_range_ = false;
    RecomputeBounds();
    GoFirst();
    NotifyVisible();
    NotifyData();
}

// Drops an unposted edit without writing it, hands the tag to the cache and empties the rest. The
// settings made while closed stay for the next Open.
void TableImpl::Close() {
    if (state_ == TableState::kInactive)
        return;
    state_ = TableState::kInactive;
    buffer_.clear();
    memo_pending_.clear();
    dbf_->CutGrownTail();  // first: the kept tag names the file as it is left
    KeepTag();
    memo_.reset();
    dbf_.reset();
    infos_.clear();
    field_index_.clear();
    field_switches_.clear();
    read_slots_.clear();
    ForgetCurrent();
    // KeepTag may have moved the old tag out, so a fresh one takes its place.
    tag_ = Tag();
    has_range_ = false;
    begin_ = end_ = row_ = 0;
    eof_ = bof_ = true;
    NotifyVisible();
}

// Run before a move, a search or a new record: an edit under way is posted first. When Post
// throws, for instance because a required field is empty, the caller's move does not take place
// and the edit stays open.
void TableImpl::CheckBrowseMode() {
    RequireOpen();
    if (state_ == TableState::kEdit || state_ == TableState::kInsert)
        self_.Post();
}

SearchKey TableImpl::KeyFromInteger(std::int64_t v) const {
    if (tag_.GetKind() == Tag::Kind::kText)
        return tag_.MakeKey(std::to_string(v));
    SearchKey key;
    // A double holds whole numbers exactly up to 2 to the power of 53; larger ones may be rounded
    // to a neighbour.
    key.number = static_cast<double>(v);
    return key;
}

SearchKey TableImpl::KeyFromText(std::string_view text) const {
    if (tag_.GetKind() == Tag::Kind::kText)
        return tag_.MakeKey(text);
    SearchKey key;
    // Blank text is no error: the key keeps its initial number. Other text must parse with the
    // decimal separator of the regional settings.
    if (!TrimBlanks(text).empty()) {
        const auto v = ParseTypedNumber(text, settings_.decimal_separator);
        if (!v)
            throw EngineError(ErrorCode::kBadNumber, dbf_->Path(), std::string(text));
        key.number = *v;
    }
    return key;
}

void TableImpl::SetRangeKeys(const SearchKey& low, const SearchKey& high) {
    // The same range again changes nothing, so the current row stays and no source is told; posts
    // and deletes keep the bounds right in the meantime.
    if (has_range_ && range_low_ == low && range_high_ == high)
        return;
    has_range_ = true;
    range_low_ = low;
    range_high_ = high;
    RecomputeBounds();
    GoFirst();
    NotifyVisible();
    NotifyData();
}

bool TableImpl::Find(const SearchKey& key) {
    // The lower bound is the first row whose key is not below the one sought, so of equal keys the
    // first is found. With keys 5, 5, 8, looking for 5 gives row 0, while 6 gives row 2, whose key
    // 8 differs, and the search fails.
    const std::size_t row = tag_.LowerBound(key);
    // The range is tested before At is called, because the lower bound may lie one past the last
    // row. A key outside the range is not found even if the table has it; the current row then
    // stays as it was.
    if (row < begin_ || row >= end_ || tag_.CompareTo(tag_.Order().At(row), key) != 0)
        return false;
    row_ = row;
    eof_ = bof_ = false;
    NotifyData();
    return true;
}

// ---------------------------------------------------------------- Table

Table::Table() : impl_(std::make_unique<TableImpl>(*this)) {}
Table::~Table() = default;

void Table::SetDatabaseDirectory(std::string directory) {
    impl_->RequireClosed();
    // Paths are made by plain joining, so the slash must be there. An empty directory stays empty
    // and leaves the table name as the whole path.
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    impl_->directory_ = std::move(directory);
}
const std::string& Table::DatabaseDirectory() const {
    return impl_->directory_;
}
void Table::SetTableName(std::string file_name) {
    impl_->RequireClosed();
    impl_->table_name_ = std::move(file_name);
}
const std::string& Table::TableName() const {
    return impl_->table_name_;
}
std::string Table::FilePath() const {
    return impl_->directory_ + impl_->table_name_;
}
void Table::SetReadOnly(bool read_only) {
    impl_->RequireClosed();
    impl_->read_only_ = read_only;
}
bool Table::ReadOnly() const {
    return impl_->read_only_;
}
void Table::SetExclusive(bool exclusive) {
    impl_->RequireClosed();
    impl_->exclusive_ = exclusive;
}
bool Table::Exclusive() const {
    return impl_->exclusive_;
}
void Table::SetIndexName(std::string tag) {
    impl_->RequireClosed();
    impl_->index_name_ = std::move(tag);
}
const std::string& Table::IndexName() const {
    return impl_->index_name_;
}
void Table::SetRegionalSettings(const RegionalSettings& settings) {
    impl_->settings_ = settings;
    // Allowed on an open table, so date texts formatted under the old settings must be dropped.
    impl_->last_date_valid_ = false;
    for (DateText& d : impl_->date_texts_) d.valid = false;
}

void Table::SetFieldReadOnly(std::string_view field, bool read_only) {
    // Switches are kept by upper-case name and not by field position, so they can be set before
    // Open and outlast Close.
    impl_->switches_[UpperName(field)].read_only = read_only;
    impl_->LinkSwitches();
}
bool Table::FieldReadOnly(std::string_view field) const {
    const FieldSwitches* s = impl_->SwitchesOf(field);
    return s != nullptr && s->read_only;
}
void Table::SetFieldRequired(std::string_view field, bool required) {
    impl_->switches_[UpperName(field)].required = required;
    impl_->LinkSwitches();
}
void Table::SetFieldTypes(std::string_view field, std::string_view types) {
    // Open compares these types with those of the file's fields and refuses the table when they do
    // not fit.
    impl_->switches_[UpperName(field)].types = std::string(types);
    impl_->LinkSwitches();
}
void Table::SetFieldRange(std::string_view field, std::int64_t min, std::int64_t max) {
    FieldSwitches& s = impl_->switches_[UpperName(field)];
    s.has_range = true;
    s.min = min;
    s.max = max;
    impl_->LinkSwitches();
}

void Table::Open() {
    impl_->Open();
}
void Table::Close() {
    impl_->Close();
}
bool Table::IsOpen() const {
    return impl_->state_ != TableState::kInactive;
}
TableState Table::State() const {
    return impl_->state_;
}

// Limits the table to keys from low to high, both included, and goes to the first of them. Only a
// table with a key field can have a range.
void Table::SetRange(std::int64_t low, std::int64_t high) {
    impl_->CheckBrowseMode();
    if (impl_->key_field_ < 0)
        throw EngineError(ErrorCode::kNoIndex, FilePath());
    impl_->SetRangeKeys(impl_->KeyFromInteger(low), impl_->KeyFromInteger(high));
}
void Table::SetRange(std::string_view low, std::string_view high) {
    impl_->CheckBrowseMode();
    if (impl_->key_field_ < 0)
        throw EngineError(ErrorCode::kNoIndex, FilePath());
    // Both keys are made before the range is touched, so text that is not a number leaves the old
    // range in force.
    impl_->SetRangeKeys(impl_->KeyFromText(low), impl_->KeyFromText(high));
}
bool Table::FindKey(std::int64_t key) {
    impl_->CheckBrowseMode();
    if (impl_->key_field_ < 0)
        throw EngineError(ErrorCode::kNoIndex, FilePath());
    return impl_->Find(impl_->KeyFromInteger(key));
}
bool Table::FindKey(std::string_view key) {
    impl_->CheckBrowseMode();
    if (impl_->key_field_ < 0)
        throw EngineError(ErrorCode::kNoIndex, FilePath());
    return impl_->Find(impl_->KeyFromText(key));
}

void Table::First() {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    t.dbf_->CheckLength();  // a walk starts
    t.GoFirst();
    t.NotifyData();
}
void Table::Last() {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    t.row_ = t.end_ > t.begin_ ? t.end_ - 1 : t.begin_;
    // Set at once although the last record is current; a Prior that moves clears it again. bof_ is
    // set as well only when the range is empty.
    t.eof_ = true;
    t.bof_ = t.begin_ == t.end_;
    t.NotifyData();
}
void Table::Next() {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    // Eof comes only from a Next that cannot move, and the row stays on the last record. With
    // three rows, two calls reach the last one with Eof still false and the third sets it, so a
    // loop until Eof sees every row once.
    if (t.row_ + 1 < t.end_) {
        ++t.row_;
        t.bof_ = t.eof_ = false;
        t.LookUpCurrent();  // a walk reads the record it moves to
        // A walk reads records far apart in memory (in record order too, the processor does
        // not see a walk coming that reads a few bytes of each): ask early for the one a few
        // rows ahead.
        if (t.row_ + 6 < t.end_) {
            const std::size_t length = t.dbf_->RecordLength();
            const char* ahead = t.dbf_->Record(t.tag_.Order().At(t.row_ + 6));
            for (std::size_t line = 0; line < length; line += 64) __builtin_prefetch(ahead + line);
        }
        t.NotifyData();
    } else {
        t.dbf_->CheckLength();  // a walk ends: what it read came from the file
        t.eof_ = true;
    }
}
void Table::Prior() {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    // Mirrors Next: Bof is set by the call that cannot move, not by reaching the first row.
    if (t.row_ > t.begin_ && t.begin_ < t.end_) {
        --t.row_;
        t.bof_ = t.eof_ = false;
        t.NotifyData();
    } else {
        t.bof_ = true;
    }
}
bool Table::Eof() const {
    // A closed table is at both ends, so a loop that tests either of them stops.
    return !IsOpen() || impl_->eof_;
}
bool Table::Bof() const {
    return !IsOpen() || impl_->bof_;
}
bool Table::IsEmpty() const {
    return impl_->begin_ == impl_->end_;
}

void Table::Append() {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    if (t.read_only_)
        throw EngineError(ErrorCode::kReadOnly, FilePath());
    if (BeforeInsert)
        BeforeInsert(*this);
    t.RequireOpen();  // a handler may have closed the table
    // A record of blanks is live, as its first byte is not the deletion mark, and its fields are
    // empty. Nothing reaches the file before Post, and row_ keeps its place in case of Cancel.
    t.buffer_.assign(t.dbf_->RecordLength(), ' ');
    t.memo_pending_.clear();
    t.state_ = TableState::kInsert;
    t.ForgetCurrent();
    if (OnNewRecord) {
        try {
            // Runs in the insert state so that the handler can fill in fields; if it throws, the
            // new record is dropped.
            OnNewRecord(*this);
        } catch (...) {
            Cancel();
            throw;
        }
    }
    t.NotifyData();
}

void Table::Edit() {
    TableImpl& t = *impl_;
    t.RequireOpen();
    // A repeated Edit keeps what has been typed so far instead of reading the record again.
    if (t.state_ == TableState::kEdit || t.state_ == TableState::kInsert)
        return;
    if (t.read_only_)
        throw EngineError(ErrorCode::kReadOnly, FilePath());
    // With no record to change, an edit becomes a new record.
    if (!t.HasCurrent()) {
        Append();
        return;
    }
    // Kept as a record number because rows shift when the order changes; Post writes to this
    // record.
    t.edit_recno_ = t.CurrentRecno();
    const char* record = t.dbf_->Record(t.edit_recno_);
    t.buffer_.assign(record, t.dbf_->RecordLength());
    t.memo_pending_.clear();
    t.state_ = TableState::kEdit;
    t.ForgetCurrent();
    t.NotifyData();
}

void Table::Cancel() {
    TableImpl& t = *impl_;
    if (t.state_ != TableState::kEdit && t.state_ != TableState::kInsert)
        return;
    t.state_ = TableState::kBrowse;
    t.buffer_.clear();
    t.memo_pending_.clear();
    t.NotifyData();
}

// Writes the buffer to the file, then puts the record at its place in the order and makes it
// current. Until the record is written a failure leaves state and buffer alone, so the user can
// correct the input and post again.
void Table::Post() {
    TableImpl& t = *impl_;
    t.RequireOpen();
    if (t.state_ != TableState::kEdit && t.state_ != TableState::kInsert)
        return;
    for (const auto& [name, sw] : t.switches_) {
        if (!sw.required)
            continue;
        const auto it = t.field_index_.find(name);
        if (it == t.field_index_.end())
            continue;
        // Tested before BeforePost runs, so a required field must be filled by then; what the
        // handler fills in comes too late.
        if (IsFieldEmpty(name))
            throw EngineError(ErrorCode::kRequiredField, FilePath(), name);
    }
    if (BeforePost)
        BeforePost(*this);
    t.RequireOpen();
    // The handler may itself have posted or cancelled the edit, which leaves nothing to write.
    if (t.state_ != TableState::kEdit && t.state_ != TableState::kInsert)
        return;

    // Memos first (new blocks at the end of the memo file), then the record.
    const DbfFile::WriteLock lock(*t.dbf_);
    std::string with_memos;
    // Block numbers go into a copy: if a write fails, buffer_ is still as the user left it.
    // Without pending memos the buffer is written directly and the copy is spared.
    if (!t.memo_pending_.empty())
        with_memos = t.buffer_;
    std::string& record = t.memo_pending_.empty() ? t.buffer_ : with_memos;
    for (const auto& [index, text] : t.memo_pending_) {
        const DbfField& f = t.dbf_->Fields()[static_cast<std::size_t>(index)];
        std::string number(10, ' ');
        if (!text.empty()) {
            const std::uint32_t block = t.memo_->Append(t.TableText(text));
            number = std::to_string(block);
            // A memo field holds its block number in ten characters, right-aligned: block 57
            // becomes eight blanks and 57. The largest 32-bit number has ten digits, so the width
            // is enough. An empty memo leaves ten blanks and takes no block.
            number.insert(0, 10 - number.size(), ' ');
        }
        record.replace(static_cast<std::size_t>(f.offset), 10, number);
    }
    bool moved = true;
    bool bounds_known = false;
    std::optional<std::size_t> row;  // of recno in the order, once it is there
    std::uint32_t recno;
    if (t.state_ == TableState::kInsert) {
        recno = t.dbf_->AppendRecord(record);
        t.ForgetCurrent();  // the mapping may have grown elsewhere
        // The key must be in place before Add, which finds the record's row by it.
        t.SetKeyFromRecord(recno, record.data());
        if (record[0] != '*') {
            row = t.tag_.Add(recno);
            t.BoundsAfterInsert(recno);
            bounds_known = true;
        }
    } else {
        recno = t.edit_recno_;
        // Read now, because SetKeyFromRecord below overwrites it.
        const SearchKey old_key = t.tag_.KeyOf(recno);
        t.dbf_->WriteRecord(recno, record);
        // Out of the order before the key changes and in again after: a record standing there with
        // a changed key would break the sorting that searches rely on.
        t.tag_.Remove(recno);
        t.SetKeyFromRecord(recno, record.data());
        row = t.tag_.Add(recno);
        // With the same key the record returns to its old place, so only its data is announced and
        // not a new set of rows.
        moved = !(t.tag_.KeyOf(recno) == old_key);
    }
    t.state_ = TableState::kBrowse;
    t.buffer_.clear();
    t.memo_pending_.clear();
    if (!bounds_known)
        t.RecomputeBounds();
    // The new key may lie outside the range; the nearest row inside it then becomes current.
    t.PositionOn(recno, row);
    if (moved)
        t.NotifyVisible();
    t.NotifyData();
}

void Table::Delete() {
    TableImpl& t = *impl_;
    t.RequireOpen();
    if (t.read_only_)
        throw EngineError(ErrorCode::kReadOnly, FilePath());
    // A new record is not in the file yet, so dropping the buffer is all there is to do. An edit
    // of an existing record is dropped too, but then the record itself is deleted.
    if (t.state_ == TableState::kInsert) {
        Cancel();
        return;
    }
    if (t.state_ == TableState::kEdit)
        Cancel();
    if (!t.HasCurrent())
        throw EngineError(ErrorCode::kNoCurrentRecord, FilePath());
    if (BeforeDelete)
        BeforeDelete(*this);
    // The handler may have closed the table, begun an edit or moved, so state and current record
    // are looked at again before anything is written.
    t.RequireOpen();
    if (t.state_ != TableState::kBrowse)
        Cancel();
    if (!t.HasCurrent())
        throw EngineError(ErrorCode::kNoCurrentRecord, FilePath());
    const std::uint32_t recno = t.CurrentRecno();
    const std::size_t row = t.row_;
    // The file comes first: if marking fails, order and range still agree with it. The record
    // keeps its number and leaves only the order.
    t.dbf_->MarkDeleted(recno);
    t.tag_.Remove(recno);
    t.RecomputeBounds();
    if (t.begin_ == t.end_) {
        t.row_ = t.begin_;
        t.eof_ = t.bof_ = true;
    } else {
        // The old row number now belongs to the record that followed. Of rows 0 to 4, deleting row
        // 2 leaves row 2 current, while deleting row 4 steps back to row 3.
        t.row_ = std::min(std::max(row, t.begin_), t.end_ - 1);
        t.eof_ = t.bof_ = false;
    }
    t.NotifyVisible();
    t.NotifyData();
    if (AfterDelete)
        AfterDelete(*this);
}

std::uint16_t Table::Pack() {
    return impl_->Pack();
}
std::uint16_t Table::RegenerateIndexes() {
    return impl_->Regenerate();
}

std::size_t Table::RowCount() const {
    return IsOpen() ? impl_->end_ - impl_->begin_ : 0;
}
std::optional<std::size_t> Table::CurrentRow() const {
    const TableImpl& t = *impl_;
    // A record being inserted has no row until it is posted. Otherwise the row counts from the
    // start of the range: row 6 with begin_ 4 gives 2.
    if (!IsOpen() || t.state_ == TableState::kInsert || !t.HasCurrent())
        return std::nullopt;
    return t.row_ - t.begin_;
}
void Table::MoveToRow(std::size_t row) {
    TableImpl& t = *impl_;
    t.CheckBrowseMode();
    if (!t.HasCurrent())
        return;
    // A row past the end means the last one. In an empty range the subtraction would wrap around,
    // hence the test for a current record before it.
    t.row_ = t.begin_ + std::min(row, t.end_ - t.begin_ - 1);
    t.eof_ = t.bof_ = false;
    t.NotifyData();
}

}  // namespace kalv::dbase

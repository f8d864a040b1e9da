// A dBASE table: a cursor over one table file with an index tag, a range, a current record, the
// states inactive / browse / edit / insert, and the events of a data set.
//
// - Open puts the table in browse state on its first record in index order, with no range; the
//   table is locked shared (exclusive with SetExclusive), so that another process cannot open it
//   exclusively. Close drops the range and any unposted change. DatabaseDirectory, TableName,
//   ReadOnly, Exclusive and IndexName can be set only while closed (kMustBeClosed otherwise).
// - IndexName "" orders by record number; otherwise it names a tag: a field of the table (a tag
//   is named after its field) or a single-field tag of the table's production .MDX. Ties are in
//   record-number order; text keys compare as windows-1251 bytes padded with blanks to the field
//   length; numeric keys as numbers (an empty number is 0); dates as YYYYMMDD.
// - Deleted records are invisible. EOF is true after Last, after Next past the end, and at once on
//   an empty table or range; after Last the last record is still current. BOF is true after
//   Open, First and Prior past the beginning.
// - Field reads where there is no current record give 0 and empty text. Moving, SetRange, FindKey
//   and Append first post a pending edit (a failed post raises and nothing moves).
// - Events (std::function, empty = none): a handler refuses its operation by throwing; the error
//   goes to the caller and the operation leaves nothing behind. Append: BeforeInsert, then the new
//   record (insert state), then OnNewRecord. Post: required fields, then BeforePost, then the
//   write. Delete: BeforeDelete, removal (the next record becomes current), AfterDelete. Handlers
//   may use other tables freely and may close and reopen this table in AfterDelete.
// - Delete in insert state cancels the insert; after the last record of the range is deleted
//   the new last one is current (EOF stays false unless the range is now empty). Edit with no
//   current record appends. Writers in several processes may share a table: each post is
//   written under a short lock, appends go after every record already in the file, and records
//   appended by another process become visible when the table is opened again.
// - A number that does not fit its field (too many digits, outside a declared integer range)
//   is refused with EngineError, never stored cut. A text longer than a character field is cut
//   to the field's width, as typing into the field would. A 16-bit integer field is N(6,0) with
//   SetFieldRange(field, -32768, 32767). Writable N and F fields: up to 20 characters with up to
//   15 decimals (e.g. N(20,4) for a price: 15 digits before the point).
// - A stored N or F value that is not a number ("1.2.3e", "nan", "1e999", "12abc") is an
//   engine error (kBadNumber) naming the file, the field and the record number (from 1) on
//   every read of it: as a number, as a text, in a scan, as an index key (then at Open). A
//   blank value is an empty one.
// - The records are every whole record of the file up to its end mark, also past the header's
//   count (see DbfFile). A file with fewer records than its header counts, or one that another
//   program shortens while it is open, is kTableCut: at Open, or at the next move, walk's end,
//   change or pack; never a crash, and nothing more is written into it.
// All errors are EngineError. Texts are windows-1251 (a DOS Russian table is converted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbase/EngineError.h"
#include "util/RegionalSettings.h"

namespace kalv::dbase {

class DataSource;
class TableImpl;

enum class TableState { kInactive, kBrowse, kEdit, kInsert };

struct FieldInfo {
    std::string name;  // upper case as in the file
    char type = 'C';   // C N F D L M
    int length = 0;
    int decimals = 0;
};

class Table {
  public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // --- What to open (set while closed) ---
    void SetDatabaseDirectory(std::string directory);  // e.g. AliasDirectory(program_dir)
    const std::string& DatabaseDirectory() const;
    void SetTableName(std::string file_name);  // e.g. "LTOP.DBF"
    const std::string& TableName() const;
    std::string FilePath() const;  // directory + table name
    void SetReadOnly(bool read_only);
    bool ReadOnly() const;
    void SetExclusive(bool exclusive);
    bool Exclusive() const;
    void SetIndexName(std::string tag);
    const std::string& IndexName() const;
    // Decimal separator and short date format for text reads and writes (any time).
    void SetRegionalSettings(const RegionalSettings& settings);

    // --- Field switches, kept by field name across Close and Open (set any time) ---
    void SetFieldReadOnly(std::string_view field, bool read_only);
    bool FieldReadOnly(std::string_view field) const;
    void SetFieldRequired(std::string_view field, bool required);  // Post refuses it empty
    // Integer range of a numeric field, e.g. -32768..32767 for a 16-bit field held as N(6,0).
    void SetFieldRange(std::string_view field, std::int64_t min, std::int64_t max);
    // The types the field must have ("NF" for a number, "D", "M", ...), checked by Open: a table
    // without the field is kFieldNotFound, one where it has another type kFieldType; both name
    // the file and the field, and the table stays closed.
    void SetFieldTypes(std::string_view field, std::string_view types);

    // --- Opening ---
    void Open();   // kFileNotFound, kTableLocked, kBadHeader, kTagNotFound, ...
    void Close();  // never throws; a closed table stays closed
    bool IsOpen() const;
    TableState State() const;

    // --- Order, range, search (browse state; a pending edit is posted first) ---
    void SetRange(std::int64_t low, std::int64_t high);
    void SetRange(std::string_view low, std::string_view high);
    bool FindKey(std::int64_t key);
    bool FindKey(std::string_view key);

    // --- Navigation ---
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const;  // no record in the range

    // --- Changes ---
    void Append();  // on an empty range Edit does the same
    void Edit();    // nothing in insert state
    void Post();
    void Cancel();
    void Delete();

    // --- Fields (name without regard to letter case; kFieldNotFound) ---
    const std::vector<FieldInfo>& Fields() const;  // empty while closed
    bool HasField(std::string_view field) const;
    std::int32_t GetInteger(
        std::string_view field) const;  // floating values rounded (ties to even)
    double GetFloat(std::string_view field) const;
    std::string GetText(std::string_view field) const;  // memo fields give the memo's text
    bool IsFieldEmpty(std::string_view field) const;
    void SetInteger(std::string_view field, std::int64_t value);
    void SetFloat(std::string_view field, double value);
    void SetText(std::string_view field, std::string_view text);  // empty text clears
    void Clear(std::string_view field);

    // --- Fields by number: resolve a name once, then read without looking it up ---
    // The position of a field in Fields() (kFieldNotFound); valid until the table is closed.
    int FieldIndex(std::string_view field) const;
    // The text GetText gives, without allocating where the stored bytes serve: it points into
    // the record or into scratch and is valid until this table moves, changes or appends, or
    // scratch is used again.
    std::string_view ReadText(int field, std::string& scratch) const;
    double GetFloat(int field) const;
    std::int32_t GetInteger(int field) const;
    bool IsFieldEmpty(int field) const;
    // The writes of the same names, by number (the same checks; errors name the stored field).
    void SetInteger(int field, std::int64_t value);
    void SetFloat(int field, double value);
    void SetText(int field, std::string_view text);
    // An N or F field given its value as exact decimal text ("-12.3400": a sign, digits, a point
    // and the field's count of fraction digits), stored byte for byte, with no binary rounding
    // on the way; kValueDoesNotFit when it is wider than the field, kBadNumber for another text.
    void SetDecimalText(int field, std::string_view plain);

    // --- Maintenance (open exclusively and writable): the result code, 0 for success ---
    std::uint16_t Pack();  // without deleted records, memo without dead blocks
    // Rebuilds the tags from the file (a tag that matches the file record by record already
    // holds the same order and is kept).
    std::uint16_t RegenerateIndexes();

    // --- Events ---
    std::function<void(Table&)> BeforeInsert;
    std::function<void(Table&)> OnNewRecord;
    std::function<void(Table&)> BeforePost;
    std::function<void(Table&)> BeforeDelete;
    std::function<void(Table&)> AfterDelete;

    // --- Quiet walks: while disabled (counted), the data sources hear nothing; enabling the
    // last time tells them once what they missed (the visible set, then the data change) ---
    void DisableControls();
    void EnableControls();

    // --- A run of posts (a loop that stores many records): the posts share the lock that
    // keeps writers in several processes apart, let go every few hundred posts and at the end;
    // each post is in the file when it returns, as always. Without effect while closed ---
    void BeginPostRun();
    void EndPostRun();

    // --- Position access (see DataSource) ---
    std::size_t RowCount() const;                   // records in the range; 0 while closed
    std::optional<std::size_t> CurrentRow() const;  // none when empty, closed or inserting
    void MoveToRow(std::size_t row);                // clamped to the last row
    std::string GetTextAt(std::size_t row, std::string_view field) const;  // without moving

    // --- A read-only scan (TableScan.cpp): the visible records of the table as it stands
    // (this process's posts included; deleted records left out) in index order, the range
    // ignored: rows [first, last) of that order (every row by default; row 0 is the first
    // record in index order). The table does not move, post or notify; a pending edit is not
    // seen. The visit reads its record by field number, with the texts and integers of
    // ReadText and GetInteger, and must not change or move this table; a ScanRecord is valid
    // during its visit only. An error of the visit ends the scan and reaches the caller
    // (kNotOpen while closed). A row is the same record while OrderVersion() stays the same:
    // it changes with every change of the order (a post, an insert, a delete), may change when
    // the table is reopened, and is 0 while the table is closed.
    class ScanRecord {
      public:
        std::size_t Row() const { return row_; }
        std::string_view ReadText(int field, std::string& scratch) const;
        std::int32_t GetInteger(int field) const;

      private:
        friend class Table;
        ScanRecord(const TableImpl& table, const char* record, std::size_t row)
            : table_(table), record_(record), row_(row) {}
        const TableImpl& table_;
        const char* record_;
        std::size_t row_;
    };
    void ScanRecords(const std::function<void(const ScanRecord&)>& visit, std::size_t first = 0,
                     std::size_t last = static_cast<std::size_t>(-1)) const;
    std::uint64_t OrderVersion() const;

  private:
    friend class DataSource;
    std::unique_ptr<TableImpl> impl_;
};

}  // namespace kalv::dbase

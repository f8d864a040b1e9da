// One open dBASE table file (internal to the engine): its parsed header and fields, a shared
// mapping of its records, a shared or exclusive lock (flock, so that other processes and other
// handles of this process respect it), and the few writes the engine makes.
//
// Records: the table holds every whole record from the header on up to its end mark (0x1A),
// whatever the header's count says: a count below them (a writer stopped before it counted the
// records it wrote) is put right at the first change; a slot whose first byte is not a delete
// flag (the end mark, zeros grown ahead, anything else) ends the records. A file that holds
// fewer whole records than its header counts has lost records (it was cut): it is refused with
// kTableCut naming both counts, at open and at an append, rather than shown, changed or
// packed as if the records had never been there. The mapping always
// shows the file (it is the page cache). A writable open appends through its mapping: the
// file is grown ahead in chunks (blocks allocated, so that a full disk is an error of the
// append, not a fault of a store) and an append stores the record's fields and the end mark
// behind the old end mark, then the record's first byte over the old end mark, then the
// record count; a store is in the page cache at once, so a kill at any moment leaves a valid
// table whose records end at its 0x1A, with at most zeros after it. The zeros are cut at close
// by the last handle of any process that has the table open (an open-file lock tells), or at a
// later writable close. Edits and deletes are written with pwrite; without a writable mapping
// (or where blocks cannot be allocated ahead) appends are too.
//
// Shortened under this handle: another program may cut the file while it is mapped here. The
// mapping is guarded (MappingGuard): a read past the new end reads zeros instead of ending the
// process, and CheckIntact() then says so. The file's length is checked (CheckLength) where
// every walk starts and ends and in the pack, and before a change wherever the mapping does not
// show the end mark after the records; both refuse to go on with kTableCut, and nothing more is
// written into the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbase/MappingGuard.h"

namespace kalv::dbase {

// A mapping of a table file that outlives its handle (internal to the engine): kept with a
// closed table's tag, so that the table's reopen reads pages it has mapped already. Unmapped
// when it goes.
class KeptMapping {
  public:
    KeptMapping() = default;
    KeptMapping(KeptMapping&& other) noexcept { *this = std::move(other); }
    KeptMapping& operator=(KeptMapping&& other) noexcept;
    KeptMapping(const KeptMapping&) = delete;
    KeptMapping& operator=(const KeptMapping&) = delete;
    ~KeptMapping() { Release(); }
    bool Empty() const { return base_ == nullptr; }

  private:
    friend class DbfFile;
    void Release() noexcept;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    char* base_ = nullptr;
    std::size_t capacity_ = 0;
    bool writable_ = false;
    int guard_ = 0;  // MappingGuard's ticket
};

struct DbfField {
    std::string name;  // upper case as stored
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;  // from the start of the record (the delete flag is byte 0)
};

class DbfFile {
  public:
    // Throws EngineError naming the file: kFileNotFound, kCannotOpenFile, kTableLocked,
    // kBadHeader, kBadField, kTableCut.
    static std::unique_ptr<DbfFile> Open(const std::string& path, bool read_only, bool exclusive);
    // Checks a header without opening anything (the same rules as Open); record_count is the
    // header's count (the records past it are found in the mapping).
    static void ParseHeader(std::string_view bytes, std::uint64_t file_size,
                            const std::string& path, std::vector<DbfField>& fields,
                            std::uint32_t& record_count);
    ~DbfFile();

    const std::string& Path() const { return path_; }
    const std::vector<DbfField>& Fields() const { return fields_; }
    std::uint8_t Version() const { return header_[0]; }
    std::uint8_t LanguageDriver() const { return header_[29]; }
    bool HasProductionIndex() const { return header_[28] != 0; }
    std::size_t HeaderLength() const { return header_length_; }
    std::size_t RecordLength() const { return record_length_; }
    std::uint32_t RecordCount() const { return record_count_; }
    const std::vector<std::uint8_t>& HeaderBytes() const { return header_; }

    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        std::uint64_t size = 0;
    };
    // The open file as it stands now (fstat); nullopt when the system cannot tell.
    std::optional<Identity> CurrentIdentity() const;

    // kTableCut when a read through the mapping went past the file's end since the last check
    // (another program shortened the file): one load and one compare while none did.
    void CheckIntact() const {
        if (MappingGuard::Faults() != faults_seen_) [[unlikely]]
            CheckMapping();
    }
    // kTableCut when the file is shorter than its records now (a system call; with
    // CheckIntact).
    void CheckLength() const;

    // The bytes of record recno (0-based, < RecordCount()); valid until the next append.
    const char* Record(std::uint32_t recno) const {
        return map_ + header_length_ + static_cast<std::size_t>(recno) * record_length_;
    }

    // Held around a post: writers of the table in other processes (shared opens) append one
    // at a time, each after the records the others appended (an OFD lock on one byte past
    // any real file size, the byte dBASE locks for appends).
    class WriteLock {
      public:
        explicit WriteLock(const DbfFile& file);
        ~WriteLock();
        WriteLock(const WriteLock&) = delete;
        WriteLock& operator=(const WriteLock&) = delete;

      private:
        const DbfFile& file_;
        bool locked_ = false;
    };
    static constexpr off_t kWriteLockOffset = 4026531839;  // 0xEFFFFFFF
    // Every handle holds a read lock on this byte while open (past every dBASE lock range), so
    // that a closing handle can tell whether it is the last one anywhere.
    static constexpr off_t kOpenLockOffset = 4026531840;  // 0xF0000000

    // Before the handle is given up: cuts the zeros grown ahead past the end mark when this is
    // the last handle open anywhere (a writable one). Never throws; closing does it too.
    void CutGrownTail() noexcept;
    // The handle's mapping, for a later open of the same file; the handle reads and writes
    // nothing after this (only its closing is left). Empty when the system cannot say which
    // file it is.
    KeptMapping GiveUpMapping() noexcept;
    // Reads through kept instead of its own mapping when kept maps this same file, covers its
    // records and suits the handle (a writable handle needs a writable mapping); otherwise
    // kept is dropped. True when it was taken.
    bool Adopt(KeptMapping&& kept) noexcept;

    // A run of posts (an import's loop): the write lock, once taken, is kept over up to
    // kRunLockPosts posts and then let go between two of them, so another process's post waits
    // for at most that many of ours; EndWriteRun (and closing) lets it go. Each post is still
    // complete in the file before it returns, and appends still go after the other writers'.
    void BeginWriteRun();
    void EndWriteRun();
    static constexpr int kRunLockPosts = 256;

    // Writes (kWriteFailed on failure). The first change of an open stamps the date and clears
    // the production-index flag.
    void WriteRecord(std::uint32_t recno, std::string_view bytes);
    std::uint32_t AppendRecord(std::string_view bytes);
    void MarkDeleted(std::uint32_t recno);

  private:
    DbfFile() = default;
    void BeforeFirstChange();
    void EnsureMapped(std::size_t size);
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // The file holds at least end bytes, grown ahead if needed (false: blocks cannot be
    // allocated ahead on this file system; kWriteFailed when the disk is full).
    bool Reserve(std::uint64_t end);
    void StoreCount(std::uint32_t count);

    // The records from counted on: counted, and every whole record after it in the mapping up
    // to the first slot that is not a record (file_size_ bytes are there).
    std::uint32_t RecordsFrom(std::uint32_t counted) const;
    void CheckMapping() const;
    // Before a change: the end mark is there after the records in the mapping (no system
    // call), otherwise CheckLength.
    void CheckBeforeChange() const;
    bool MappingDamaged() const { return damaged_ || MappingGuard::Damaged(guard_); }
    void Unmap() noexcept;
    // kTableCut for a file that holds fewer whole records than counted says.
    [[noreturn]] void Cut(std::uint64_t counted, std::uint64_t held) const;

    bool LockForWrite() const;  // false where no other writer can be there
    void UnlockForWrite() const;

    std::string path_;
    int fd_ = -1;
    bool in_write_run_ = false;
    mutable bool run_locked_ = false;  // the write lock is held for the run
    mutable int run_posts_ = 0;        // posts since the run took the lock
    bool read_only_ = true;
    bool exclusive_ = false;
    bool changed_ = false;
    std::vector<std::uint8_t> header_;  // the whole header, descriptors included
    std::vector<DbfField> fields_;
    std::size_t header_length_ = 0;
    std::size_t record_length_ = 0;
    std::uint32_t record_count_ = 0;
    std::string append_buffer_;    // the record and the end marker, kept for the next append
    bool open_locked_ = false;     // the read lock on kOpenLockOffset is held
    bool writable_map_ = false;    // map_ may be stored into (writable opens)
    bool grow_ahead_ = false;      // appends go through the mapping into space grown ahead
    std::uint64_t file_size_ = 0;  // the file holds at least this many bytes
    char* map_ = nullptr;
    std::size_t map_capacity_ = 0;
    int guard_ = 0;                          // MappingGuard's ticket for map_
    bool damaged_ = false;                   // a mapping given up for a larger one was damaged
    mutable std::uint64_t faults_seen_ = 0;  // MappingGuard::Faults() at the last check
};

// Low-level helpers shared by the engine's file code.
void WriteAll(int fd, std::uint64_t offset, std::string_view bytes, const std::string& path);
void ReadAll(int fd, std::uint64_t offset, char* out, std::size_t size, const std::string& path);
void SyncFile(int fd, const std::string& path);
void SyncDirectoryOf(const std::string& path);
std::uint32_t GetU32(const std::uint8_t* p);
std::uint16_t GetU16(const std::uint8_t* p);
void PutU32(std::uint8_t* p, std::uint32_t v);
void PutU16(std::uint8_t* p, std::uint16_t v);
std::string OsErrorText(int error_number);

}  // namespace kalv::dbase

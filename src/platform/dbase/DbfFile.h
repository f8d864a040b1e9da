// One open dBASE table file (internal to the engine): its parsed header and fields, a read-only
// shared mapping of its records, a shared or exclusive lock (flock, so that other processes and
// other handles of this process respect it), and the few writes the engine makes.
//
// Invariants: RecordCount() counts only complete records and never more than the header says
// (records past the header count are an append that had not finished). Every write goes through
// pwrite, except the header's record count, which a writable open stores through a shared
// mapping of the header (the same page cache), so the mapping always shows the file. An append
// writes the record and the end marker first and the record count last, so a kill at any
// moment leaves a valid table.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalv::dbase {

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
    // kBadHeader, kBadField.
    static std::unique_ptr<DbfFile> Open(const std::string& path, bool read_only, bool exclusive);
    // Checks a header without opening anything (the same rules as Open).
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
    std::string append_buffer_;  // the record and the end marker, kept for the next append
    static constexpr std::size_t kHeaderMapSize = 4096;  // holds the record count at offset 4
    char* header_map_ = nullptr;                         // writable opens only
    char* map_ = nullptr;
    std::size_t map_capacity_ = 0;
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

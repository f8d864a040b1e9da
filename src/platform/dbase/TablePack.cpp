// Pack and index regeneration of Table.
//
// Pack writes the live records into "<table>.kalv-new" and their memos into "<memo>.kalv-new",
// forces both to disk, then writes the journal "<table>.kalv-pack" and renames the new files
// over the old ones. A table opened while the journal exists finishes the renames first; new
// files without a journal are an unfinished pack and are removed. So a kill or a power loss at
// any moment leaves either the old or the new table with a memo file that matches it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstdio>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/TableImpl.h"
#include "util/CodePage.h"

namespace kalv::dbase {
namespace {

const char kNewSuffix[] = ".kalv-new";
const char kJournalSuffix[] = ".kalv-pack";

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Where a file really lives: a table or memo file that is a symbolic link is packed beside its
// target, and the target is replaced, so that the link stays a link.
std::string WhereItLives(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

void Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT)
        throw EngineError(ErrorCode::kWriteFailed, to, OsErrorText(errno));
}

// Buffered sequential writer of a new file.
class NewFile {
  public:
    explicit NewFile(std::string path) : path_(std::move(path)) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            throw EngineError(ErrorCode::kWriteFailed, path_, OsErrorText(errno));
    }
    ~NewFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    void Write(std::string_view bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= (1u << 20))
            Flush();
    }
    void Flush() {
        WriteAll(fd_, offset_, buffer_, path_);
        offset_ += buffer_.size();
        buffer_.clear();
    }
    void Finish() {
        Flush();
        SyncFile(fd_, path_);
        if (::close(fd_) != 0) {
            fd_ = -1;
            throw EngineError(ErrorCode::kWriteFailed, path_, OsErrorText(errno));
        }
        fd_ = -1;
    }

  private:
    std::string path_;
    int fd_ = -1;
    std::uint64_t offset_ = 0;
    std::string buffer_;
};

}  // namespace

bool TableImpl::RecoverInterruptedPack(const std::string& link) {
    const std::string memo = WhereItLives(MemoPathFor(link));
    const std::string path = WhereItLives(link);
    const std::string journal = path + kJournalSuffix;
    if (Exists(journal)) {
        Rename(memo + kNewSuffix, memo);
        Rename(path + kNewSuffix, path);
        SyncDirectoryOf(path);
        ::unlink(journal.c_str());
        SyncDirectoryOf(path);
        return true;
    }
    if (Exists(path + kNewSuffix))
        ::unlink((path + kNewSuffix).c_str());
    if (Exists(memo + kNewSuffix))
        ::unlink((memo + kNewSuffix).c_str());
    return false;
}

std::uint16_t TableImpl::Pack() {
    if (state_ == TableState::kInactive)
        return static_cast<std::uint16_t>(ErrorCode::kNotOpen);
    if (read_only_)
        return static_cast<std::uint16_t>(ErrorCode::kReadOnly);
    if (!exclusive_)
        return static_cast<std::uint16_t>(ErrorCode::kNeedExclusive);
    const std::string path = WhereItLives(dbf_->Path());
    const std::string memo_path = memo_ ? WhereItLives(memo_->Path()) : std::string();
    try {
        if (state_ != TableState::kBrowse)
            self_.Cancel();
        std::unique_ptr<MemoFile> new_memo;
        if (memo_) {
            const std::string& named = dbf_->Path();  // the name the table is known by
            const auto slash = named.rfind('/');
            std::string base = named.substr(slash == std::string::npos ? 0 : slash + 1);
            base = base.substr(0, base.find('.'));
            MemoFile::Create(memo_path + kNewSuffix, memo_->Kind(), memo_->BlockSize(), base,
                             false);
            new_memo = MemoFile::Open(memo_path + kNewSuffix, false, dbf_->Version());
        }
        const std::uint32_t count = dbf_->RecordCount();
        const std::vector<DbfField>& fields = dbf_->Fields();
        std::uint32_t live = 0;
        // Every memo block a record points at, in order: a memo whose bytes run into the next
        // of them has lost its end (or its length lies), and packing it would glue the two.
        std::vector<std::uint32_t> starts;
        for (std::uint32_t r = 0; r < count; ++r) {
            const char* raw = dbf_->Record(r);
            live += raw[0] != '*' ? 1 : 0;
            for (const DbfField& f : fields)
                if (f.type == 'M')
                    if (const auto block = ParseMemoBlock({raw + f.offset, 10}); block && *block)
                        starts.push_back(*block);
        }
        std::sort(starts.begin(), starts.end());

        NewFile out(path + kNewSuffix);
        std::vector<std::uint8_t> header = dbf_->HeaderBytes();
        PutU32(header.data() + 4, live);
        header[28] = 0;  // the production index no longer matches
        out.Write(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
        std::string record;
        for (std::uint32_t r = 0; r < count; ++r) {
            const char* raw = dbf_->Record(r);
            if (raw[0] == '*')
                continue;
            record.assign(raw, dbf_->RecordLength());
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const DbfField& f = fields[i];
                if (f.type != 'M')
                    continue;
                const int index = static_cast<int>(i);
                const std::uint32_t block = MemoBlockOf(raw, r, index);
                std::string number(10, ' ');
                if (block != 0) {
                    std::uint64_t end = 0;
                    const std::string text = ReadMemo(block, r, index, &end);
                    const auto next = std::upper_bound(starts.begin(), starts.end(), block);
                    if (next != starts.end() &&
                        static_cast<std::uint64_t>(*next) * memo_->BlockSize() < end)
                        throw EngineError(ErrorCode::kBadMemoBlock, memo_path,
                                          FieldOfRecord(f, r) + std::string(", блок "_w) +
                                              std::to_string(block) +
                                              std::string(": примечание заходит в блок "_w) +
                                              std::to_string(*next));
                    if (!text.empty()) {
                        number = std::to_string(new_memo->Append(text));
                        number.insert(0, 10 - number.size(), ' ');
                    }
                }
                record.replace(static_cast<std::size_t>(f.offset), 10, number);
            }
            out.Write(record);
        }
        out.Write("\x1A");
        dbf_->CheckLength();  // every record was read from the file
        out.Finish();
        if (new_memo) {
            new_memo->Sync();
            new_memo.reset();
        }
        {
            NewFile journal(path + kJournalSuffix);
            journal.Write("pack\n");
            journal.Finish();
        }
        SyncDirectoryOf(path);
        if (memo_)
            Rename(memo_path + kNewSuffix, memo_path);
        Rename(path + kNewSuffix, path);
        SyncDirectoryOf(path);
        ::unlink((path + kJournalSuffix).c_str());
        SyncDirectoryOf(path);
    } catch (const EngineError& e) {
        if (!Exists(path + kJournalSuffix)) {
            ::unlink((path + kNewSuffix).c_str());
            if (!memo_path.empty())
                ::unlink((memo_path + kNewSuffix).c_str());
        }
        return e.CodeNumber();
    }
    // Reopen on the new files, at the first record. The packed file holds the live records in
    // their old order, so its tag is this one without the deleted records, numbered again
    // (checked against the new file at the reopen like any kept tag).
    if (tag_.Pack(dbf_->RecordCount())) {
        packed_tag_ = std::move(tag_);
        tag_ = Tag();
    }
    Close();
    try {
        Open();
    } catch (const EngineError& e) {
        return e.CodeNumber();
    }
    return 0;
}

std::uint16_t TableImpl::Regenerate() {
    if (state_ == TableState::kInactive)
        return static_cast<std::uint16_t>(ErrorCode::kNotOpen);
    if (!exclusive_)
        return static_cast<std::uint16_t>(ErrorCode::kNeedExclusive);
    if (state_ != TableState::kBrowse)
        self_.Cancel();
    // A tag that matches the file record by record (keys and deleted flags) holds the order a
    // build would make: it stays, and the build's sort is saved (a pack's reopen has just built
    // it, and nothing else can write the file while it is open exclusively).
    if (!TagMatchesFile(tag_))
        BuildTag();
    RecomputeBounds();
    GoFirst();
    NotifyVisible();
    NotifyData();
    return 0;
}

}  // namespace kalv::dbase

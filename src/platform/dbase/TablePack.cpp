// Pack and index regeneration of Table.
//
// Pack writes the live records into "<table>.kalv-new" and their memos into "<memo>.kalv-new",
// forces both to disk, then writes the journal "<table>.kalv-pack" and renames the new files
// over the old ones. A table opened while the journal exists finishes the renames first; new
// files without a journal are an unfinished pack and are removed. So a kill or a power loss at
// any moment leaves either the old or the new table with a memo file that matches it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dbase/FieldCodec.h"
#include "platform/dbase/TableImpl.h"

namespace kalv::dbase {
namespace {

const char kNewSuffix[] = ".kalv-new";
const char kJournalSuffix[] = ".kalv-pack";

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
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

bool TableImpl::RecoverInterruptedPack(const std::string& path) {
    const std::string memo = MemoPathFor(path);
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
    const std::string path = dbf_->Path();
    const std::string memo_path = memo_ ? memo_->Path() : std::string();
    try {
        if (state_ != TableState::kBrowse)
            self_.Cancel();
        std::unique_ptr<MemoFile> new_memo;
        if (memo_) {
            const auto slash = path.rfind('/');
            std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
            base = base.substr(0, base.find('.'));
            MemoFile::Create(memo_path + kNewSuffix, memo_->Kind(), memo_->BlockSize(), base,
                             false);
            new_memo = MemoFile::Open(memo_path + kNewSuffix, false, dbf_->Version());
        }
        const std::uint32_t count = dbf_->RecordCount();
        std::uint32_t live = 0;
        for (std::uint32_t r = 0; r < count; ++r) live += dbf_->Record(r)[0] != '*' ? 1 : 0;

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
            for (const DbfField& f : dbf_->Fields()) {
                if (f.type != 'M')
                    continue;
                const std::string_view digits = TrimBlanks(std::string_view(raw + f.offset, 10));
                std::string number(10, ' ');
                if (!digits.empty() && digits.find_first_not_of('0') != std::string_view::npos) {
                    char* end = nullptr;
                    const std::string d(digits);
                    const unsigned long long block = std::strtoull(d.c_str(), &end, 10);
                    if (*end != 0 || block > 0xFFFFFFFFu)
                        throw EngineError(ErrorCode::kBadMemoBlock, path, f.name + " = " + d);
                    const std::string text = memo_->Read(static_cast<std::uint32_t>(block));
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
    // Reopen on the new files, at the first record.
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
    BuildTag();
    RecomputeBounds();
    GoFirst();
    NotifyVisible();
    NotifyData();
    return 0;
}

}  // namespace kalv::dbase

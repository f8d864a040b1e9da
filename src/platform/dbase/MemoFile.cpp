/*
 * Finds, creates, reads and extends the memo file beside a table, in the dBASE III or dBASE IV
 * layout. A memo is addressed by its block number, and block 0 is the header. Open settles the
 * layout and block size that Read and Append then work by; Append returns the number that Read
 * takes later. Both rely on the file size held in the object, which Open sets and Append renews.
 * New memos go behind the old ones, so existing blocks are not rewritten, apart from the next-free
 * number in the header.
 */
#include "platform/dbase/MemoFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/dbase/DbfFile.h"
#include "platform/dbase/EngineError.h"
#include "util/CodePage.h"

namespace kalv::dbase {

namespace {
// The casts matter: tolower is undefined for a negative char, which a non-ASCII file name can
// hold.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::string MemoPathFor(const std::string& table_path) {
    const auto slash = table_path.rfind('/');
    const auto dot = table_path.rfind('.');
    // A dot before the last slash belongs to a directory: "data.v1/cust" keeps its whole name as
    // the base.
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? table_path.substr(0, dot)
                           : table_path;
    const bool lower = dot != std::string::npos && dot + 1 < table_path.size() &&
                       std::islower(static_cast<unsigned char>(table_path[dot + 1]));
    std::string path = base + (lower ? ".dbt" : ".DBT");
    if (::access(path.c_str(), F_OK) == 0)
        return path;
    const std::string dir = slash == std::string::npos ? "." : table_path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // No file has the exact name, so the directory is searched without regard to case; the first
    // match in directory order wins. Without a match the constructed name is returned, and Open
    // reports that file as missing.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            if (SameNoCase(e->d_name, name)) {
                path = (slash == std::string::npos ? std::string() : dir + "/") + e->d_name;
                break;
            }
        }
        ::closedir(d);
    }
    return path;
}

std::unique_ptr<MemoFile> MemoFile::Open(const std::string& path, bool read_only,
                                         std::uint8_t table_version) {
    std::unique_ptr<MemoFile> m(new MemoFile());
    m->path_ = path;
    m->read_only_ = read_only;
    // O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test then refuses. From
    // here on the object owns the descriptor, so the throws below close it through the destructor.
    m->fd_ = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC);
    if (m->fd_ < 0) {
        if (errno == ENOENT)
            throw EngineError(ErrorCode::kMemoMissing, path);
        throw EngineError(ErrorCode::kCannotOpenFile, path, OsErrorText(errno));
    }
    struct stat st {};
    if (::fstat(m->fd_, &st) != 0 || !S_ISREG(st.st_mode))
        throw EngineError(ErrorCode::kCannotOpenFile, path, std::string("это не файл"_w));
    ::fcntl(m->fd_, F_SETFL, read_only ? O_RDONLY : O_RDWR);  // opened without waiting
    m->size_ = static_cast<std::uint64_t>(st.st_size);
    if (m->size_ < 24)
        throw EngineError(ErrorCode::kBadMemoFile, path, std::string("файл короче заголовка"_w));
    std::uint8_t h[24];
    ReadAll(m->fd_, 0, reinterpret_cast<char*>(h), sizeof h, path);
    const std::uint16_t declared = GetU16(h + 20);
    // The table's version byte settles the layout where it is 0x83 or 0x8B. For other values the
    // memo header has to tell.
    if (table_version == 0x83) {
        m->kind_ = MemoKind::kDbase3;
    } else if (table_version == 0x8B) {
        m->kind_ = MemoKind::kDbase4;
    } else if (h[16] == 0x03 || declared <= 1) {
        m->kind_ = MemoKind::kDbase3;
    } else if (declared != 512) {
        m->kind_ = MemoKind::kDbase4;
    } else {
        // A declared size of 512 fits both layouts, so the start of block 1 decides: FF FF 08
        // opens a dBASE IV memo. A file under 516 bytes has no such bytes to read and counts as
        // dBASE III.
        std::uint8_t sig[4] = {0, 0, 0, 0};
        if (m->size_ >= 516)
            ReadAll(m->fd_, 512, reinterpret_cast<char*>(sig), 4, path);
        m->kind_ = (sig[0] == 0xFF && sig[1] == 0xFF && sig[2] == 0x08) ? MemoKind::kDbase4
                                                                        : MemoKind::kDbase3;
    }
    if (m->kind_ == MemoKind::kDbase4) {
        // A declared 0 or 1 means 512 here; 2 to 31 is refused.
        m->block_size_ = declared <= 1 ? 512 : declared;
        if (m->block_size_ < 32)
            throw EngineError(ErrorCode::kBadMemoFile, path,
                              std::string("неверный размер блока "_w) + std::to_string(declared));
    }
    return m;
}

// Writes just the header block and closes the file again; use Open to work with it. For dBASE IV
// the block size must be 32 to 65535, as the header field has 16 bits and Open refuses smaller
// blocks.
void MemoFile::Create(const std::string& path, MemoKind kind, std::uint32_t block_size,
                      std::string_view dbf_base_name, bool exclusive_create) {
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive_create ? O_EXCL : O_TRUNC), 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            throw EngineError(ErrorCode::kFileExists, path);
        throw EngineError(ErrorCode::kWriteFailed, path, OsErrorText(errno));
    }
    const std::uint32_t size = kind == MemoKind::kDbase3 ? 512 : block_size;
    std::vector<std::uint8_t> h(size, 0);
    // The next free block is 1, because the header fills block 0.
    PutU32(h.data(), 1);
    if (kind == MemoKind::kDbase3) {
        h[16] = 0x03;
    } else {
        for (std::size_t i = 0; i < 8 && i < dbf_base_name.size(); ++i)
            h[8 + i] = static_cast<std::uint8_t>(dbf_base_name[i]);
        PutU16(h.data() + 20, static_cast<std::uint16_t>(block_size));
    }
    try {
        WriteAll(fd, 0, std::string_view(reinterpret_cast<const char*>(h.data()), h.size()), path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

MemoFile::~MemoFile() {
    // The descriptor is negative when Open could not open the file.
    if (fd_ >= 0)
        ::close(fd_);
}

// On success end, if given, receives the file offset just behind the memo: behind its declared
// length in dBASE IV, behind the first 0x1A in dBASE III. On a throw it is left alone.
std::string MemoFile::Read(std::uint32_t block, std::uint64_t* end) const {
    const std::uint64_t start = static_cast<std::uint64_t>(block) * block_size_;
    if (block == 0 || start >= size_)
        throw EngineError(ErrorCode::kBadMemoBlock, path_,
                          std::string("блок "_w) + std::to_string(block));
    std::string out;
    if (kind_ == MemoKind::kDbase4) {
        if (start + 8 > size_)
            throw EngineError(ErrorCode::kBadMemoBlock, path_,
                              std::string("блок "_w) + std::to_string(block));
        std::uint8_t h[8];
        ReadAll(fd_, start, reinterpret_cast<char*>(h), 8, path_);
        const std::uint32_t length = GetU32(h + 4);
        // The length counts the 8 header bytes too. Both subtractions stay above zero, since
        // length < 8 is tested first and start + 8 <= size_ was checked before. With start 1536
        // and length 20, the 12 text bytes lie at 1544 and end is 1556.
        if (h[0] != 0xFF || h[1] != 0xFF || length < 8 || length - 8 > size_ - start - 8)
            throw EngineError(ErrorCode::kBadMemoBlock, path_,
                              std::string("повреждён блок "_w) + std::to_string(block));
        const std::uint16_t data_offset = GetU16(h + 2);
        // A text offset outside 8..length falls back to 8, so length - skip below cannot wrap.
        const std::uint32_t skip = data_offset >= 8 && data_offset <= length ? data_offset : 8;
        out.resize(length - skip);
        ReadAll(fd_, start + skip, out.data(), out.size(), path_);
        if (end != nullptr)
            *end = start + length;
        return out;
    }
    // dBASE III: up to the first 0x1A; a memo that runs to the end of the file has lost it.
    char buffer[4096];
    std::uint64_t at = start;
    while (at < size_) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, size_ - at));
        ReadAll(fd_, at, buffer, n, path_);
        const void* mark = std::memchr(buffer, 0x1A, n);
        if (mark != nullptr) {
            // For a memo at 1024 that holds "abc" and then 0x1A, size is 3 and end becomes 1028.
            const auto size = static_cast<std::size_t>(static_cast<const char*>(mark) - buffer);
            out.append(buffer, size);
            if (end != nullptr)
                *end = at + size + 1;
            return out;
        }
        out.append(buffer, n);
        at += n;
    }
    throw EngineError(ErrorCode::kBadMemoBlock, path_,
                      std::string("блок "_w) + std::to_string(block) +
                          std::string(": нет конца примечания (0x1A)"_w));
}

std::uint32_t MemoFile::Append(std::string_view bytes) {
    if (read_only_)
        throw EngineError(ErrorCode::kReadOnly, path_);
    std::uint8_t h[4];
    // Another process may have appended memos since.
    struct stat st {};
    // If fstat fails, the size known so far is used.
    if (::fstat(fd_, &st) == 0)
        size_ = std::max<std::uint64_t>(size_, static_cast<std::uint64_t>(st.st_size));
    // Always at the end of the file: a next-free value below it may point into blocks written by
    // an append that was killed, one above it would leave a hole the size of the number.
    const std::uint64_t block = std::max<std::uint64_t>((size_ + block_size_ - 1) / block_size_, 1);
    std::string data;
    if (kind_ == MemoKind::kDbase3) {
        // Read stops at the first 0x1A, so a text containing one would come back cut short. The
        // dBASE IV layout stores a length and takes such a text.
        if (bytes.find('\x1A') != std::string_view::npos)
            throw EngineError(ErrorCode::kBadValue, path_,
                              std::string("символ 0x1A в примечании"_w));
        data.assign(bytes);
        data += "\x1A\x1A";
    } else {
        std::uint8_t mh[8] = {0xFF, 0xFF, 0x08, 0x00};
        // The limit leaves room for the 8 header bytes in the 32-bit length.
        if (bytes.size() > 0xFFFFFFF0u)
            throw EngineError(ErrorCode::kBadValue, path_);
        PutU32(mh + 4, static_cast<std::uint32_t>(bytes.size() + 8));
        data.assign(reinterpret_cast<const char*>(mh), 8);
        data += bytes;
    }
    // Rounded up: 600 bytes of dBASE III text plus two end marks are 602, which takes two blocks
    // of 512.
    const std::uint64_t blocks = (data.size() + block_size_ - 1) / block_size_;
    // Block numbers are stored in 32 bits. This check, like those above, comes before the first
    // write, so a refused memo leaves the file as it was.
    if (block + blocks > 0xFFFFFFFFu)
        throw EngineError(ErrorCode::kWriteFailed, path_,
                          std::string("файл примечаний переполнен"_w));
    // Zeros fill the last block, so the file ends on a block boundary and the next memo can start
    // right there.
    data.resize(blocks * block_size_, '\0');
    WriteAll(fd_, block * block_size_, data, path_);
    size_ = std::max<std::uint64_t>(size_, (block + blocks) * block_size_);
    // The header follows the memo: if the process dies between the two writes, the old next-free
    // number stays, which Append does not read anyway.
    PutU32(h, static_cast<std::uint32_t>(block + blocks));
    WriteAll(fd_, 0, std::string_view(reinterpret_cast<const char*>(h), 4), path_);
    return static_cast<std::uint32_t>(block);
}

// Append does not sync by itself; call this when the memos written so far have to be on disk.
void MemoFile::Sync() {
    SyncFile(fd_, path_);
}

}  // namespace kalv::dbase

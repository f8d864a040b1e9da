#include "platform/dbase/DbfFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/dbase/EngineError.h"
#include "util/CodePage.h"
#include "util/SystemMessage.h"

namespace kalv::dbase {

std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::string OsErrorText(int e) {
    switch (e) {
        case ENOSPC:
            return std::string("нет места на диске"_w);
        case EACCES:
        case EPERM:
            return std::string("нет доступа"_w);
        case EISDIR:
            return std::string("на месте файла каталог"_w);
        case ENOENT:
            return std::string("файл не найден"_w);
        case EROFS:
            return std::string("диск только для чтения"_w);
        case EIO:
            return std::string("ошибка ввода-вывода"_w);
        case EDQUOT:
            return std::string("превышена дисковая квота"_w);
        case EFBIG:
            return std::string("файл слишком велик"_w);
        default:
            return SystemMessage(e);
    }
}

void WriteAll(int fd, std::uint64_t offset, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EngineError(ErrorCode::kWriteFailed, path, OsErrorText(n < 0 ? errno : ENOSPC));
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void ReadAll(int fd, std::uint64_t offset, char* out, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EngineError(ErrorCode::kReadFailed, path, OsErrorText(errno));
        if (n == 0)
            throw EngineError(ErrorCode::kReadFailed, path,
                              std::string("неожиданный конец файла"_w));
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
}

void SyncFile(int fd, const std::string& path) {
    if (::fsync(fd) != 0)
        throw EngineError(ErrorCode::kWriteFailed, path, OsErrorText(errno));
}

void SyncDirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

namespace {

[[noreturn]] void Bad(ErrorCode code, const std::string& path, std::string detail) {
    throw EngineError(code, path, std::move(detail));
}

std::string Num(std::uint64_t v) {
    return std::to_string(v);
}

constexpr std::string_view kFieldWord = "поле "_w;

}  // namespace

void DbfFile::ParseHeader(std::string_view bytes, std::uint64_t file_size, const std::string& path,
                          std::vector<DbfField>& fields, std::uint32_t& record_count) {
    if (bytes.size() < 32)
        Bad(ErrorCode::kBadHeader, path, std::string("файл короче заголовка"_w));
    const auto* h = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::uint8_t version = h[0];
    if (version != 0x03 && version != 0x83 && version != 0x8B)
        Bad(ErrorCode::kBadHeader, path, std::string("неизвестный тип таблицы "_w) + Num(version));
    const std::size_t header_length = GetU16(h + 8);
    const std::size_t record_length = GetU16(h + 10);
    if (header_length < 65 || header_length > file_size)
        Bad(ErrorCode::kBadHeader, path,
            std::string("неверная длина заголовка "_w) + Num(header_length));
    if (bytes.size() < header_length)
        Bad(ErrorCode::kBadHeader, path, std::string("заголовок обрезан"_w));

    fields.clear();
    std::size_t pos = 32;
    int offset = 1;
    for (;;) {
        if (pos >= header_length)
            Bad(ErrorCode::kBadHeader, path,
                std::string("длина заголовка не совпадает с числом полей"_w));
        if (h[pos] == 0x0D)
            break;
        if (pos + 33 > header_length)
            Bad(ErrorCode::kBadHeader, path,
                std::string("длина заголовка не совпадает с числом полей"_w));
        const std::uint8_t* d = h + pos;
        DbfField f;
        for (int i = 0; i < 11 && d[i] != 0; ++i) f.name += static_cast<char>(d[i]);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        const std::string which = std::string(kFieldWord) + Num(fields.size() + 1);
        if (f.name.empty())
            Bad(ErrorCode::kBadField, path, which + std::string(": пустое имя"_w));
        for (char& c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const DbfField& earlier : fields)
            if (earlier.name == f.name)
                Bad(ErrorCode::kBadField, path,
                    which + " " + f.name + std::string(": такое имя уже есть"_w));
        bool ok = false;
        switch (f.type) {
            case 'C':
                ok = f.length >= 1;
                f.decimals = 0;
                break;
            case 'N':
            case 'F':
                ok = f.length >= 1 && f.length <= 32 && f.decimals < f.length;
                break;
            case 'D':
                ok = f.length == 8;
                break;
            case 'L':
                ok = f.length == 1;
                break;
            case 'M':
                ok = f.length == 10;
                break;
            default:
                Bad(ErrorCode::kBadField, path,
                    which + std::string(": неизвестный тип поля "_w) +
                        Num(static_cast<std::uint8_t>(f.type)));
        }
        if (!ok)
            Bad(ErrorCode::kBadField, path,
                which + " " + f.name + std::string(": недопустимая длина "_w) + Num(f.length));
        f.offset = offset;
        offset += f.length;
        fields.push_back(std::move(f));
        pos += 32;
    }
    if (fields.empty())
        Bad(ErrorCode::kBadHeader, path, std::string("в таблице нет полей"_w));
    if (record_length != static_cast<std::size_t>(offset))
        Bad(ErrorCode::kBadHeader, path,
            std::string("длина записи "_w) + Num(record_length) +
                std::string(" не совпадает с полями"_w));
    const std::uint64_t complete = (file_size - header_length) / record_length;
    const std::uint32_t in_header = GetU32(h + 4);
    if (in_header > complete)
        throw EngineError(ErrorCode::kTableCut, path,
                          std::string("записей в заголовке "_w) + Num(in_header) +
                              std::string(", в файле "_w) + Num(complete));
    record_count = in_header;
}

std::unique_ptr<DbfFile> DbfFile::Open(const std::string& path, bool read_only, bool exclusive) {
    std::unique_ptr<DbfFile> f(new DbfFile());
    f->path_ = path;
    f->read_only_ = read_only;
    f->exclusive_ = exclusive;
    // Opened without waiting, so that a FIFO in the table's place is refused at once.
    f->fd_ = ::open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC);
    if (f->fd_ < 0) {
        const int e = errno;
        if (e == ENOENT)
            throw EngineError(ErrorCode::kFileNotFound, path);
        throw EngineError(ErrorCode::kCannotOpenFile, path, OsErrorText(e));
    }
    struct stat st {};
    if (::fstat(f->fd_, &st) != 0)
        throw EngineError(ErrorCode::kCannotOpenFile, path, OsErrorText(errno));
    if (!S_ISREG(st.st_mode))
        throw EngineError(ErrorCode::kCannotOpenFile, path, std::string("это не файл"_w));
    ::fcntl(f->fd_, F_SETFL, read_only ? O_RDONLY : O_RDWR);
    if (::flock(f->fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK)
            throw EngineError(ErrorCode::kTableLocked, path);
        throw EngineError(ErrorCode::kCannotOpenFile, path, OsErrorText(e));
    }
    // Open while this is held: a closing handle that cuts the file waits for no one, and one
    // that is cutting is waited for (briefly) here, before the size is taken.
    struct flock open_lock {};
    open_lock.l_type = F_RDLCK;
    open_lock.l_whence = SEEK_SET;
    open_lock.l_start = kOpenLockOffset;
    open_lock.l_len = 1;
    int locked = 0;
    while ((locked = ::fcntl(f->fd_, F_OFD_SETLKW, &open_lock)) != 0 && errno == EINTR) {
    }
    f->open_locked_ = locked == 0;
    if (::fstat(f->fd_, &st) != 0)
        throw EngineError(ErrorCode::kCannotOpenFile, path, OsErrorText(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string head(std::min<std::uint64_t>(size, 65535), '\0');
    ReadAll(f->fd_, 0, head.data(), head.size(), path);
    ParseHeader(head, size, path, f->fields_, f->record_count_);
    f->header_length_ = GetU16(reinterpret_cast<const std::uint8_t*>(head.data()) + 8);
    f->record_length_ = GetU16(reinterpret_cast<const std::uint8_t*>(head.data()) + 10);
    f->header_.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(f->header_length_));
    f->file_size_ = size;
    // A writable open stores into its mapping; where the system refuses that, it writes.
    // The whole file is mapped: records past the header's count are read there.
    f->writable_map_ = !read_only;
    try {
        f->EnsureMapped(static_cast<std::size_t>(size));
    } catch (const EngineError&) {
        if (read_only)
            throw;
        f->writable_map_ = false;
        f->EnsureMapped(static_cast<std::size_t>(size));
    }
    f->record_count_ = f->RecordsFrom(f->record_count_);
    f->grow_ahead_ = f->writable_map_ && f->open_locked_;
    return f;
}

DbfFile::~DbfFile() {
    CutGrownTail();
    Unmap();
    if (fd_ >= 0) {
        // The locks go now, even while a mapping kept for a reopen holds on to the open file.
        ::flock(fd_, LOCK_UN);
        struct flock all {};
        all.l_type = F_UNLCK;
        all.l_whence = SEEK_SET;
        all.l_start = 0;
        all.l_len = 0;  // every byte
        ::fcntl(fd_, F_OFD_SETLK, &all);
        ::close(fd_);
    }
}

KeptMapping& KeptMapping::operator=(KeptMapping&& other) noexcept {
    if (this != &other) {
        Release();
        device_ = other.device_;
        inode_ = other.inode_;
        base_ = std::exchange(other.base_, nullptr);
        capacity_ = other.capacity_;
        writable_ = other.writable_;
        guard_ = std::exchange(other.guard_, 0);
    }
    return *this;
}

void KeptMapping::Release() noexcept {
    MappingGuard::Release(std::exchange(guard_, 0));
    if (base_ != nullptr)
        ::munmap(base_, capacity_);
    base_ = nullptr;
}

void DbfFile::Unmap() noexcept {
    MappingGuard::Release(std::exchange(guard_, 0));
    if (map_ != nullptr)
        ::munmap(map_, map_capacity_);
    map_ = nullptr;
    map_capacity_ = 0;
}

void DbfFile::CheckMapping() const {
    if (MappingDamaged())
        throw EngineError(ErrorCode::kTableCut, path_,
                          std::string("файл укорочен другой программой во время работы с ним"_w));
    faults_seen_ = MappingGuard::Faults();
}

void DbfFile::CheckBeforeChange() const {
    // The end mark after the records, where this handle knows the file to hold it, says that
    // nothing was cut (every append writes it); otherwise the file's length decides.
    const std::uint64_t end =
        header_length_ + static_cast<std::uint64_t>(record_count_) * record_length_;
    if (end >= file_size_ || end >= map_capacity_ || map_[end] != 0x1A)
        CheckLength();
    CheckIntact();
}

void DbfFile::CheckLength() const {
    CheckIntact();
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw EngineError(ErrorCode::kReadFailed, path_, OsErrorText(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < header_length_ + static_cast<std::uint64_t>(record_count_) * record_length_)
        throw EngineError(
            ErrorCode::kTableCut, path_,
            std::string("файл укорочен другой программой во время работы с ним"_w) +
                std::string(": записей было "_w) + Num(record_count_) +
                std::string(", в файле "_w) +
                Num((size - std::min<std::uint64_t>(size, header_length_)) / record_length_));
}

KeptMapping DbfFile::GiveUpMapping() noexcept {
    KeptMapping kept;
    struct stat st {};
    if (map_ == nullptr || MappingDamaged() || ::fstat(fd_, &st) != 0)
        return kept;
    kept.device_ = st.st_dev;
    kept.inode_ = st.st_ino;
    kept.base_ = std::exchange(map_, nullptr);
    kept.capacity_ = std::exchange(map_capacity_, 0);
    kept.writable_ = writable_map_;
    kept.guard_ = std::exchange(guard_, 0);
    grow_ahead_ = false;  // nothing more goes through the mapping
    return kept;
}

bool DbfFile::Adopt(KeptMapping&& kept) noexcept {
    KeptMapping taken = std::move(kept);  // dropped here unless it is taken
    struct stat st {};
    if (taken.Empty() || MappingGuard::Damaged(taken.guard_) || ::fstat(fd_, &st) != 0 ||
        st.st_dev != taken.device_ || st.st_ino != taken.inode_ ||
        taken.capacity_ < header_length_ + static_cast<std::size_t>(record_count_) * record_length_)
        return false;
    if (writable_map_ && !taken.writable_)
        return false;
    if (!writable_map_ && taken.writable_) {
        if (::mprotect(taken.base_, taken.capacity_, PROT_READ) != 0)
            return false;
        taken.writable_ = false;
    }
    Unmap();
    map_ = std::exchange(taken.base_, nullptr);
    map_capacity_ = taken.capacity_;
    guard_ = std::exchange(taken.guard_, 0);
    return true;
}

void DbfFile::CutGrownTail() noexcept {
    if (!grow_ahead_ || fd_ < 0 || map_ == nullptr || MappingDamaged())
        return;  // (a file shortened under this handle is left as the other program left it)
    // The last handle anywhere: its read lock becomes a write lock (until the file is closed).
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kOpenLockOffset;
    lock.l_len = 1;
    if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0)
        return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t complete =
        (size - std::min<std::uint64_t>(size, header_length_)) / record_length_;
    std::uint8_t on_disk[4];
    std::memcpy(on_disk, map_ + 4, 4);
    const std::uint64_t end =
        header_length_ + std::min<std::uint64_t>(GetU32(on_disk), complete) * record_length_ + 1;
    if (size <= end || size > map_capacity_)
        return;
    // Only zeros go: the last bytes that are not zero stay, whatever wrote them.
    std::uint64_t keep = size;
    while (keep >= end + 8) {
        std::uint64_t word;
        std::memcpy(&word, map_ + keep - 8, 8);
        if (word != 0)
            break;
        keep -= 8;
    }
    while (keep > end && map_[keep - 1] == 0) --keep;
    if (keep < size && ::ftruncate(fd_, static_cast<off_t>(keep)) == 0)
        file_size_ = keep;
}

std::uint32_t DbfFile::RecordsFrom(std::uint32_t counted) const {
    std::uint64_t n = counted;
    while (n < 0xFFFFFFFFu && header_length_ + (n + 1) * record_length_ <= file_size_ &&
           header_length_ + (n + 1) * record_length_ <= map_capacity_) {
        const char flag = map_[header_length_ + n * record_length_];
        if (flag != ' ' && flag != '*')
            break;
        ++n;
    }
    return static_cast<std::uint32_t>(n);
}

void DbfFile::Cut(std::uint64_t counted, std::uint64_t held) const {
    throw EngineError(ErrorCode::kTableCut, path_,
                      std::string("записей в заголовке "_w) + Num(counted) +
                          std::string(", в файле "_w) + Num(held));
}

std::optional<DbfFile::Identity> DbfFile::CurrentIdentity() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino, static_cast<std::uint64_t>(st.st_size)};
}

void DbfFile::EnsureMapped(std::size_t size) {
    if (map_ != nullptr && size <= map_capacity_)
        return;
    // Room to grow: appends extend the file under the mapping without remapping.
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::size_t capacity = size + std::max<std::size_t>(size, std::size_t{64} << 20);
    capacity = (capacity + page - 1) / page * page;
    void* m = ::mmap(nullptr, capacity, writable_map_ ? PROT_READ | PROT_WRITE : PROT_READ,
                     MAP_SHARED, fd_, 0);
    if (m == MAP_FAILED)
        throw EngineError(ErrorCode::kCannotOpenFile, path_, OsErrorText(errno));
    damaged_ = damaged_ || MappingGuard::Damaged(guard_);
    Unmap();
    map_ = static_cast<char*>(m);
    map_capacity_ = capacity;
    guard_ = MappingGuard::Guard(map_, map_capacity_);
}

void DbfFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (read_only_)
        throw EngineError(ErrorCode::kReadOnly, path_);
    WriteAll(fd_, offset, bytes, path_);
}

void DbfFile::BeforeFirstChange() {
    if (read_only_)
        throw EngineError(ErrorCode::kReadOnly, path_);
    if (changed_)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    std::uint8_t stamp[3] = {static_cast<std::uint8_t>(tm.tm_year % 256),
                             static_cast<std::uint8_t>(tm.tm_mon + 1),
                             static_cast<std::uint8_t>(tm.tm_mday)};
    WriteAt(1, std::string_view(reinterpret_cast<const char*>(stamp), 3));
    std::memcpy(header_.data() + 1, stamp, 3);
    if (header_[28] != 0) {
        // No other program may trust a production index that this engine does not keep.
        WriteAt(28, std::string_view("\0", 1));
        header_[28] = 0;
    }
    // Records past the header's count (a writer stopped before it counted them) are counted
    // now, so that every reader sees them. Another process only ever raises the count: it is
    // raised here only while it is below ours.
    if (writable_map_) {
        auto* count = reinterpret_cast<std::uint32_t*>(map_ + 4);
        std::uint32_t on_disk = __atomic_load_n(count, __ATOMIC_SEQ_CST);
        while (on_disk < record_count_ &&
               !__atomic_compare_exchange_n(count, &on_disk, record_count_, false, __ATOMIC_SEQ_CST,
                                            __ATOMIC_SEQ_CST)) {
        }
        std::memcpy(header_.data() + 4, map_ + 4, 4);
    } else if (GetU32(header_.data() + 4) < record_count_) {
        StoreCount(record_count_);
    }
    changed_ = true;
}

bool DbfFile::LockForWrite() const {
    if (read_only_ || exclusive_)
        return false;  // no other writer can be there
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kWriteLockOffset;
    lock.l_len = 1;
    while (::fcntl(fd_, F_OFD_SETLKW, &lock) != 0) {
        if (errno != EINTR)
            throw EngineError(ErrorCode::kTableLocked, path_, OsErrorText(errno));
    }
    return true;
}

void DbfFile::UnlockForWrite() const {
    struct flock lock {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kWriteLockOffset;
    lock.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &lock);
}

DbfFile::WriteLock::WriteLock(const DbfFile& file) : file_(file) {
    if (file_.in_write_run_) {
        if (!file_.run_locked_) {
            file_.run_locked_ = file_.LockForWrite();
            file_.run_posts_ = 0;
        }
        return;
    }
    locked_ = file_.LockForWrite();
}

DbfFile::WriteLock::~WriteLock() {
    if (locked_) {
        file_.UnlockForWrite();
        return;
    }
    if (file_.run_locked_ && ++file_.run_posts_ >= kRunLockPosts) {
        file_.UnlockForWrite();
        file_.run_locked_ = false;
    }
}

void DbfFile::BeginWriteRun() {
    in_write_run_ = true;
}

void DbfFile::EndWriteRun() {
    in_write_run_ = false;
    if (run_locked_)
        UnlockForWrite();
    run_locked_ = false;
}

void DbfFile::WriteRecord(std::uint32_t recno, std::string_view bytes) {
    CheckBeforeChange();
    BeforeFirstChange();
    WriteAt(header_length_ + static_cast<std::uint64_t>(recno) * record_length_, bytes);
}

void DbfFile::MarkDeleted(std::uint32_t recno) {
    CheckBeforeChange();
    BeforeFirstChange();
    WriteAt(header_length_ + static_cast<std::uint64_t>(recno) * record_length_, "*");
}

bool DbfFile::Reserve(std::uint64_t end) {
    if (end <= file_size_)
        return true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw EngineError(ErrorCode::kReadFailed, path_, OsErrorText(errno));
    file_size_ = std::max<std::uint64_t>(file_size_, static_cast<std::uint64_t>(st.st_size));
    if (end > file_size_) {
        // A sixteenth of the records ahead, at least 64 KiB and at most 1 MiB, with their blocks
        // (the file reads zeros there); on a full disk only what this append needs.
        const std::uint64_t data = file_size_ - std::min<std::uint64_t>(file_size_, header_length_);
        const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        std::uint64_t target = end + std::clamp<std::uint64_t>(data / 16, 64 << 10, 1 << 20);
        target = (target + page - 1) / page * page;
        if (::fallocate(fd_, 0, static_cast<off_t>(file_size_),
                        static_cast<off_t>(target - file_size_)) != 0) {
            const int e = errno;
            if (e == EOPNOTSUPP || e == ENOSYS)
                return false;
            if (::fstat(fd_, &st) == 0)
                file_size_ =
                    std::max<std::uint64_t>(file_size_, static_cast<std::uint64_t>(st.st_size));
            target = end;
            if (end > file_size_ && ::fallocate(fd_, 0, static_cast<off_t>(file_size_),
                                                static_cast<off_t>(end - file_size_)) != 0)
                throw EngineError(ErrorCode::kWriteFailed, path_, OsErrorText(errno));
        }
        const std::uint64_t grown_from = file_size_;
        file_size_ = std::max(file_size_, target);
        EnsureMapped(file_size_);
        // The new pages mapped writable at once, rather than one fault per page at its first
        // store (where the system cannot, the stores fault as usual).
        const std::uint64_t first_page = grown_from / page * page;
        ::madvise(map_ + first_page, file_size_ - first_page, MADV_POPULATE_WRITE);
    }
    EnsureMapped(file_size_);
    return true;
}

void DbfFile::StoreCount(std::uint32_t count) {
    std::uint8_t bytes[4];
    PutU32(bytes, count);
    if (writable_map_) {
        // One aligned store into the shared page of the header, after the record is in the
        // file: no system call, and no moment at which the count is half written.
        std::uint32_t value;
        std::memcpy(&value, bytes, 4);
        __atomic_store_n(reinterpret_cast<std::uint32_t*>(map_ + 4), value, __ATOMIC_SEQ_CST);
    } else {
        WriteAt(4, std::string_view(reinterpret_cast<const char*>(bytes), 4));
    }
    std::memcpy(header_.data() + 4, bytes, 4);
}

std::uint32_t DbfFile::AppendRecord(std::string_view bytes) {
    CheckBeforeChange();
    BeforeFirstChange();
    if (record_count_ == 0xFFFFFFFFu)
        throw EngineError(ErrorCode::kWriteFailed, path_, "record count");
    // Another process with the table open may have appended since: go after its records (they
    // stay invisible here until the table is opened again) rather than over them.
    // (The shared mapping shows the header as the other writer left it, without a read.)
    std::uint8_t on_disk[4] = {0, 0, 0, 0};
    if (!exclusive_)
        std::memcpy(on_disk, map_ + 4, 4);
    if (GetU32(on_disk) > record_count_) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0)
            throw EngineError(ErrorCode::kReadFailed, path_, OsErrorText(errno));
        const auto size = static_cast<std::uint64_t>(st.st_size);
        const std::uint64_t complete =
            (size - std::min<std::uint64_t>(size, header_length_)) / record_length_;
        // A header that counts records the file does not hold: records were lost (the file was
        // cut under this handle); nothing is grown ahead or written over them.
        if (GetU32(on_disk) > complete)
            Cut(GetU32(on_disk), complete);
        file_size_ = std::max(file_size_, size);
        EnsureMapped(static_cast<std::size_t>(file_size_));
        record_count_ = GetU32(on_disk);
    }
    // Never over a record that no count took in (a writer stopped before it counted it).
    record_count_ = RecordsFrom(record_count_);
    const std::uint64_t at =
        header_length_ + static_cast<std::uint64_t>(record_count_) * record_length_;
    const std::uint64_t end = at + record_length_ + 1;
    if (grow_ahead_ && !Reserve(end))
        grow_ahead_ = false;  // this file system allocates no blocks ahead: written as before
    if (grow_ahead_) {
        // The fields and the new end mark behind the old end mark, then the record's first
        // byte over the old one: a reader that stops at the end mark never sees half a record.
        char* slot = map_ + at;
        std::memcpy(slot + 1, bytes.data() + 1, record_length_ - 1);
        slot[record_length_] = '\x1A';
        __atomic_store_n(slot, bytes[0], __ATOMIC_RELEASE);
    } else {
        append_buffer_.assign(bytes);
        append_buffer_ += '\x1A';
        WriteAt(at, append_buffer_);
        file_size_ = std::max(file_size_, end);
    }
    // A store past the end of a file shortened meanwhile went nowhere: nothing counts it.
    CheckIntact();
    // Only now does the record count: a kill before this line leaves the old table.
    StoreCount(record_count_ + 1);
    EnsureMapped(at + record_length_);
    return record_count_++;
}

}  // namespace kalv::dbase

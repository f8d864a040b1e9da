/*
 * Takes and gives up an exclusive flock on the catalogue directory, and finds words for a refusal.
 * The open descriptor is the whole state: while it is kept the lock is held, and closing it lets
 * the lock go. When the lock is taken elsewhere, the directory's device and inode lead through the
 * kernel's lock list to a process number, and that to a command line for the message.
 */
#include "catalogue/CatalogueWriteLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "catalogue/EMyInvalid.h"
#include "util/CodePage.h"
#include "util/NativePath.h"
#include "util/SystemMessage.h"

namespace kalv {
namespace {

constexpr std::size_t kHolderCap = 160;

// The process that holds an flock on the file (device and inode), from the kernel's lock list;
// 0 when none is listed.
long FlockHolder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    std::string line;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    // The device in the list can differ from the one stat gives on some file systems, so a line
    // with the same inode alone is kept as second best. For inode 131 on 08:02, "08:02:131" is
    // returned at once, while "00:2f:131" is only remembered.
    const std::string inode_suffix = ":" + std::to_string(st.st_ino);
    long by_inode = 0;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, device;
        long pid = 0;
        // A process waiting for a lock is listed with "->" before the kind, so it is passed over
        // here.
        if (!(in >> number >> kind) || kind != "FLOCK")
            continue;
        if (!(in >> mode >> access >> pid >> device) || access != "WRITE")
            continue;
        if (device == wanted)
            return pid;
        if (device.ends_with(inode_suffix))
            by_inode = pid;
    }
    return by_inode;
}

// "«kalvinor-cli import 10001 items.txt --append», процесс 4242", from the process's command line.
std::string Describe(long pid) {
    if (pid <= 0)
        return {};
    // The arguments are separated by zero bytes. If the process has ended or cannot be read, the
    // words stay empty and only its number is told.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string words;
    std::size_t start = 0;
    while (start < raw.size()) {
        auto end = raw.find('\0', start);
        if (end == std::string::npos)
            end = raw.size();
        std::string word = raw.substr(start, end - start);
        // Only the program's own path is cut to its last part; paths among the arguments stay
        // whole.
        if (start == 0) {
            const auto slash = word.rfind('/');
            if (slash != std::string::npos)
                word.erase(0, slash + 1);
        }
        if (!words.empty())
            words += ' ';
        words += PathFromNative(word);
        start = end + 1;
    }
    if (words.size() > kHolderCap)
        words = words.substr(0, kHolderCap) + "...";
    std::string text;
    if (!words.empty())
        text = "\xAB" + words + "\xBB, ";
    return text + std::string("процесс "_w) + std::to_string(pid);
}

}  // namespace

std::string CatalogueBusyMessage(const std::string& holder) {
    std::string text(std::string_view("Каталог сейчас изменяет другая программа"_w));
    if (!holder.empty())
        text += " (" + holder + ")";
    text += ". Режим редактирования можно включить, когда она закончит"_w;
    return text;
}

void CatalogueWriteLock::Acquire(const std::string& directory) {
    if (fd_ >= 0)
        return;
    const std::string native = directory.empty() ? "." : directory;
    // The lock belongs to the open file, so a program started from here would keep it alive if it
    // inherited the descriptor; O_CLOEXEC prevents that.
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw EMyInvalid(std::string("Не открывается каталог базы данных "_w) +
                         PathFromNative(directory) + " : " + SystemMessage(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since fstat and close may overwrite errno.
        const int error = errno;
        struct stat st {};
        const bool known = ::fstat(fd, &st) == 0;
        ::close(fd);
        if (error != EWOULDBLOCK)
            throw EMyInvalid(std::string("Не удаётся заблокировать каталог базы данных "_w) +
                             PathFromNative(directory) + " : " + SystemMessage(error));
        throw EMyInvalid(CatalogueBusyMessage(known ? Describe(FlockHolder(st)) : std::string()));
    }
    // Stored only once the lock is taken, so Held() never answers true after a failed attempt.
    fd_ = fd;
}

void CatalogueWriteLock::Release() {
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
}

}  // namespace kalv

/*
 * Lets one process hold a lock file and lets later ones signal it. Acquire takes the lock, and
 * Listen, which requires it, opens a Unix socket beside the file. A process refused by Acquire can
 * call Knock; the connection itself is the message and no data is sent. Accept turns waiting
 * connections into one callback.
 */
#include "gui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cstring>

namespace kalv::gui {
namespace {

// The socket's address beside the lock file; false when its path is too long for one.
bool AddressOf(const QString& lock_file, sockaddr_un& address) {
    const QByteArray path = QFile::encodeName(lock_file + QStringLiteral(".sock"));
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path of exactly the array's size is refused too, leaving room for the final zero that
    // memset has written.
    if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Release(); }

void SingleInstanceLock::Release() {
    // The notifier goes first, so that it never watches a closed descriptor.
    delete notifier_;
    notifier_ = nullptr;
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        sockaddr_un address;
        if (AddressOf(lock_file_, address)) ::unlink(address.sun_path);
    }
    listen_fd_ = -1;
    // Closing gives up the lock, so it comes last: once another process could hold it, the unlink
    // above might remove that process's socket.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString SingleInstanceLock::DefaultLockFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // The user id keeps the users of a shared temporary folder apart.
    if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/kalvinor-") + QString::number(::getuid());
    QDir().mkpath(dir);
    return dir + QStringLiteral("/kalvinor.lock");
}

bool SingleInstanceLock::Acquire(const QString& lock_file) {
    if (fd_ >= 0) return true;
    const QByteArray path = QFile::encodeName(lock_file);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be opened does not stop the start, but fd_ stays -1 and Listen will
    // refuse.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    lock_file_ = lock_file;
    return true;
}

bool SingleInstanceLock::Listen(std::function<void()> on_knock) {
    if (fd_ < 0 || listen_fd_ >= 0) return false;
    sockaddr_un address;
    if (!AddressOf(lock_file_, address)) return false;
    // A socket left by a holder that was killed is stale: this process holds the lock now.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    listen_fd_ = fd;
    on_knock_ = std::move(on_knock);
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { Accept(); });
    return true;
}

void SingleInstanceLock::Accept() {
    bool knocked = false;
    // The listening socket is non-blocking, so accept4 fails once the queue is empty and ends the
    // loop.
    for (;;) {
        const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        ::close(client);
        knocked = true;
    }
    if (knocked && on_knock_) on_knock_();
}

bool SingleInstanceLock::Knock(const QString& lock_file) {
    sockaddr_un address;
    if (!AddressOf(lock_file, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool done = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return done;
}

}  // namespace kalv::gui

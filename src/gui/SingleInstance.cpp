#include "gui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kalv::gui {

SingleInstanceLock::~SingleInstanceLock() { Release(); }

void SingleInstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString SingleInstanceLock::DefaultLockFile() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath() + QStringLiteral("/kalvinor-") + QString::number(::getuid());
    QDir().mkpath(dir);
    return dir + QStringLiteral("/kalvinor.lock");
}

bool SingleInstanceLock::Acquire(const QString& lock_file) {
    if (fd_ >= 0) return true;
    const QByteArray path = QFile::encodeName(lock_file);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

}  // namespace kalv::gui

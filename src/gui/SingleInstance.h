// The running-instance lock: a lock file that only one running program can hold at a time (an
// exclusive flock, released by the system when the holder ends, even by a crash). The default
// lock file is kalvinor.lock in the user's runtime directory.
//
// The holder can listen beside its lock (a local socket named after the lock file) for a second
// start: Knock, run by the refused program, asks the holder to bring its window to the front.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace kalv::gui {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another one does (or the lock file
    // cannot be made, which is taken as "not running" and answers true).
    bool Acquire(const QString& lock_file = DefaultLockFile());
    bool Held() const { return fd_ >= 0; }
    void Release();

    // While the lock is held: on_knock runs (in the event loop) each time a second start knocks.
    // False when the socket cannot be made (a second start then only gets its message).
    bool Listen(std::function<void()> on_knock);
    // Asks the holder of lock_file to show itself; false when nobody listens.
    static bool Knock(const QString& lock_file);

    static QString DefaultLockFile();

private:
    void Accept();

    int fd_ = -1;
    QString lock_file_;
    int listen_fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> on_knock_;
};

}  // namespace kalv::gui

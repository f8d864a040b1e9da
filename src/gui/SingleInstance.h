// The running-instance lock: a lock file that only one running program can hold at a time (an
// exclusive flock, released by the system when the holder ends, even by a crash). The default
// lock file is kalvinor.lock in the user's runtime directory.
#pragma once

#include <QString>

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

    static QString DefaultLockFile();

private:
    int fd_ = -1;
};

}  // namespace kalv::gui

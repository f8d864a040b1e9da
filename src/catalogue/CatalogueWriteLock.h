// The catalogue's write lock: at most one program at a time changes a catalogue directory.
//
// The window holds it while edit mode is on, and every writing command (import, pack, the add
// commands) runs in edit mode, so it holds the lock for its whole run; two writers can therefore
// never hand out the same item identifier. Readers (document runs, reports, the window in browse
// mode) never take it and never wait for it.
//
// The lock is an exclusive flock on the directory itself: nothing is created in the directory,
// and the lock goes with the process, however it ends. Acquire() refuses with EMyInvalid
// "Каталог сейчас изменяет другая программа: <what holds it> ..." (windows-1251) when another
// program, or another catalogue of this one, holds it. Release() is harmless when not held.
#pragma once

#include <string>

namespace kalv {

class CatalogueWriteLock {
  public:
    CatalogueWriteLock() = default;
    ~CatalogueWriteLock() { Release(); }
    CatalogueWriteLock(const CatalogueWriteLock&) = delete;
    CatalogueWriteLock& operator=(const CatalogueWriteLock&) = delete;

    // Takes the lock of the directory (the alias's directory, as the file system names it);
    // does nothing when held already.
    void Acquire(const std::string& directory);
    void Release();
    bool Held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The message a second writer gets; holder is what holds the catalogue ("" when unknown).
std::string CatalogueBusyMessage(const std::string& holder);

}  // namespace kalv

// The guard of the engine's mappings of table files (internal to the engine). A file that
// another program shortens while it is mapped here would end this process with SIGBUS at the
// next read or store past its new end. While a mapping is guarded, the guard's SIGBUS handler
// puts a page of zeros where such a page of the file was, notes the mapping as damaged and lets
// the read or store go on; the engine asks Damaged() before it trusts what it read or makes a
// change count, and refuses to go on with that mapping. A fault outside every guarded mapping
// goes to the handler that was there before (the default one ends the process as always).
// - Guard() returns a ticket for the mapping (0: none free, the mapping is not guarded);
//   Release() forgets it (before the mapping goes).
// - Faults() only grows, by one for every page put in place: while it stays the same, no
//   mapping was damaged, so the engine's checks are one load and one compare.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kalv::dbase {

class MappingGuard {
  public:
    static int Guard(const char* base, std::size_t size) noexcept;
    static void Release(int ticket) noexcept;
    static bool Damaged(int ticket) noexcept;
    static std::uint64_t Faults() noexcept { return faults_.load(std::memory_order_relaxed); }

  private:
    friend struct GuardHandler;
    static std::atomic<std::uint64_t> faults_;
};

}  // namespace kalv::dbase

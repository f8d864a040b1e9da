/*
 * Lets reads and stores in a mapped table file go on after the file has shrunk. The first Guard
 * call installs the SIGBUS handler and then publishes the mapping's address range in a fixed slot
 * table. The handler looks the faulting address up there, maps zeros over its page and marks the
 * slot. The slots are atomics because a fault can strike while another thread changes them.
 */
#include "platform/dbase/MappingGuard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <mutex>

namespace kalv::dbase {

std::atomic<std::uint64_t> MappingGuard::faults_{0};

namespace {

// A fixed table that the handler reads without locks: a slot is free while its base is 0.
// Tickets are slot + 1.
constexpr int kSlots = 64;
struct Slot {
    std::atomic<std::uintptr_t> base{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> damaged{false};
};
Slot slots[kSlots];
std::mutex slots_mutex;  // between the engine's own calls; the handler takes no lock

struct sigaction previous_action;
std::uintptr_t page_size = 4096;

}  // namespace

struct GuardHandler {
    static void Handle(int signal, siginfo_t* info, void* context) {
        const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
        if (info->si_code == BUS_ADRERR) {
            for (Slot& slot : slots) {
                const std::uintptr_t base = slot.base.load(std::memory_order_acquire);
                // The distance is compared, not base + size, so no sum can wrap around.
                if (base == 0 || address < base ||
                    address - base >= slot.size.load(std::memory_order_relaxed))
                    continue;
                // The page past the file's end becomes a page of zeros of this process.
                const std::uintptr_t page = address & ~(page_size - 1);
                // MAP_FIXED replaces the page at the same address, so the interrupted access
                // succeeds when it runs again. With 4096-byte pages, a fault at 0x12345 replaces
                // 0x12000 to 0x12FFF. The new page is private: later stores into it never reach
                // the file.
                void* zeros =
                    ::mmap(reinterpret_cast<void*>(page), page_size, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
                if (zeros == MAP_FAILED)
                    break;
                slot.damaged.store(true, std::memory_order_relaxed);
                MappingGuard::faults_.fetch_add(1, std::memory_order_release);
                return;
            }
        }
        // Not a guarded mapping: as if this handler were not there.
        if ((previous_action.sa_flags & SA_SIGINFO) != 0 &&
            previous_action.sa_sigaction != nullptr) {
            previous_action.sa_sigaction(signal, info, context);
            return;
        }
        // SIG_DFL and SIG_IGN are markers, not functions to call. Returning for SIG_IGN would just
        // repeat the fault, so it gets the default action too.
        if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
            previous_action.sa_handler(signal);
            return;
        }
        // The fault comes again on return, now with the default action.
        struct sigaction default_action {};
        default_action.sa_handler = SIG_DFL;
        sigemptyset(&default_action.sa_mask);
        ::sigaction(SIGBUS, &default_action, nullptr);
    }
};

namespace {
void InstallOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        // Set before the handler goes in, since the handler masks addresses with it.
        page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = &GuardHandler::Handle;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous_action);
    });
}
}  // namespace

int MappingGuard::Guard(const char* base, std::size_t size) noexcept {
    if (base == nullptr || size == 0)
        return 0;
    InstallOnce();
    const std::lock_guard<std::mutex> lock(slots_mutex);
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[i];
        if (slot.base.load(std::memory_order_relaxed) != 0)
            continue;
        slot.damaged.store(false, std::memory_order_relaxed);
        slot.size.store(size, std::memory_order_relaxed);
        // The base goes last, with release: a handler that sees it also sees this mapping's size,
        // not that of the slot's previous user.
        slot.base.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
        return i + 1;
    }
    return 0;
}

void MappingGuard::Release(int ticket) noexcept {
    // The ticket 0 of an unguarded mapping is accepted here and does nothing.
    if (ticket <= 0 || ticket > kSlots)
        return;
    const std::lock_guard<std::mutex> lock(slots_mutex);
    slots[ticket - 1].base.store(0, std::memory_order_release);
}

// The mark outlasts Release but is cleared when Guard hands the slot out again, so ask before
// releasing the ticket.
bool MappingGuard::Damaged(int ticket) noexcept {
    return ticket > 0 && ticket <= kSlots &&
           slots[ticket - 1].damaged.load(std::memory_order_acquire);
}

}  // namespace kalv::dbase

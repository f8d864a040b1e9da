/*
 * Spreads counted work over a few threads. ForEachSlice cuts the count into slices, and the
 * threads run by RunOnThreads draw slice numbers from a shared counter until none are left, so a
 * slow slice holds up only its own thread.
 */
#include "platform/dbase/ParallelWork.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kalv::dbase {

namespace {
constexpr std::size_t kParallelFrom = std::size_t{1} << 16;
constexpr unsigned kMaxThreads = 8;
}  // namespace

unsigned WorkThreads(std::size_t count) {
    if (count < kParallelFrom)
        return 1;
    // hardware_concurrency may return 0, which the clamp turns into 1.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

void RunOnThreads(unsigned threads, const std::function<void()>& work) {
    std::exception_ptr failure;
    std::mutex mutex;
    const auto guarded = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    try {
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(guarded);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are share the work.
    }
    guarded();
    // Joined before the rethrow: the helpers use this frame's mutex, failure and work by
    // reference.
    for (std::thread& helper : helpers) helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t SliceCount(std::size_t count) {
    const unsigned threads = WorkThreads(count);
    return threads == 1 ? 1 : std::size_t{threads} * 4;
}

void ForEachSlice(std::size_t count,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
    const std::size_t slices = SliceCount(count);
    std::atomic<std::size_t> next{0};
    RunOnThreads(WorkThreads(count), [&] {
        // Neighbouring slices share a bound, so there is no gap: 80,000 records in 8 slices give
        // slice 3 the range from 30,000 up to 40,000.
        for (std::size_t s; (s = next.fetch_add(1)) < slices;)
            work(count * s / slices, count * (s + 1) / slices, s);
    });
}

}  // namespace kalv::dbase

// Work of the engine spread over threads (internal to the engine): only large counts are worth
// starting threads for, and at most 8 are used, whatever the machine has.
// - WorkThreads(count): how many threads work on that many records (1 below 65,536).
// - RunOnThreads(threads, work): runs work() on that many threads, this one among them, and
//   returns when all have returned; the first exception any of them threw is thrown again then.
//   When the system gives fewer threads, fewer run (work must share itself out, e.g. through
//   an atomic counter).
// - ForEachSlice(count, work): work(begin, end, slice) for consecutive slices of [0, count),
//   SliceCount(count) of them, each exactly once, spread over WorkThreads(count) threads.
#pragma once

#include <cstddef>
#include <functional>

namespace kalv::dbase {

unsigned WorkThreads(std::size_t count);
void RunOnThreads(unsigned threads, const std::function<void()>& work);
std::size_t SliceCount(std::size_t count);
void ForEachSlice(
    std::size_t count,
    const std::function<void(std::size_t begin, std::size_t end, std::size_t slice)>& work);

}  // namespace kalv::dbase

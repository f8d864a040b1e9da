/*
 * Edits a long sequence of record numbers in chunks and finds the chunk that holds a row. Edits
 * lower the mark fresh_, below which the chunk starts are right; look-ups raise it again by
 * recounting. Even const look-ups write this cache, so two threads must not look up in one order
 * at the same time.
 */
#include "platform/dbase/RecordOrder.h"

#include <atomic>

namespace kalv::dbase {

std::uint64_t RecordOrder::NextVersion() {
    // Only uniqueness matters, not the order other threads see, so relaxed is enough.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void RecordOrder::Assign(const std::vector<std::uint32_t>& sorted) {
    Clear();
    // Half-full chunks leave room for inserts: 5,000 records make four chunks of 1,024 and one of
    // 904.
    const std::size_t step = kMaxChunk / 2;
    for (std::size_t i = 0; i < sorted.size(); i += step) {
        const std::size_t end = std::min(sorted.size(), i + step);
        chunks_.emplace_back(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                             sorted.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ = sorted.size();
    Stale(0);
    version_ = NextVersion();
}

void RecordOrder::Clear() {
    chunks_.clear();
    starts_.clear();
    fresh_ = 0;
    size_ = 0;
    last_chunk_ = 0;
    version_ = NextVersion();
}

void RecordOrder::Stale(std::size_t from_chunk) {
    starts_.resize(chunks_.size());
    fresh_ = std::min(fresh_, from_chunk);
    if (last_chunk_ >= chunks_.size())
        last_chunk_ = 0;
}

void RecordOrder::Freshen(std::size_t chunks) const {
    std::size_t row = fresh_ == 0 ? 0 : starts_[fresh_ - 1] + chunks_[fresh_ - 1].size();
    for (std::size_t c = fresh_; c < chunks; ++c) {
        starts_[c] = row;
        row += chunks_[c].size();
    }
    fresh_ = std::max(fresh_, chunks);
}

std::size_t RecordOrder::ChunkOf(std::size_t row) const {
    const std::size_t c = last_chunk_;
    if (c < fresh_ && row >= starts_[c] && row < starts_[c] + chunks_[c].size())
        return c;
    // Among the chunks whose starts are right when the row lies there; otherwise all of them.
    std::size_t searched = fresh_;
    if (searched == 0 || row >= starts_[searched - 1] + chunks_[searched - 1].size()) {
        Freshen(chunks_.size());
        searched = chunks_.size();
    }
    const auto end = starts_.begin() + static_cast<std::ptrdiff_t>(searched);
    // The chunk before the first start above row holds it: with starts 0, 1,024 and 2,048, row
    // 1,500 gives chunk 1.
    const auto it = std::upper_bound(starts_.begin(), end, row);
    last_chunk_ = static_cast<std::size_t>(it - starts_.begin()) - 1;
    return last_chunk_;
}

void RecordOrder::Insert(std::size_t row, std::uint32_t recno) {
    version_ = NextVersion();
    if (chunks_.empty()) {
        chunks_.push_back({recno});
        size_ = 1;
        Stale(0);
        return;
    }
    std::size_t c;
    std::size_t i;
    // ChunkOf needs a row that exists, so a record past the end joins the last chunk directly.
    if (row >= size_) {
        c = chunks_.size() - 1;
        i = chunks_[c].size();
    } else {
        c = ChunkOf(row);
        i = row - starts_[c];
    }
    auto& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(i), recno);
    ++size_;
    if (chunk.size() > kMaxChunk) {
        // 2,049 numbers split into 1,024 and 1,025.
        std::vector<std::uint32_t> tail(chunk.begin() + static_cast<std::ptrdiff_t>(kMaxChunk / 2),
                                        chunk.end());
        chunk.resize(kMaxChunk / 2);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(tail));
    }
    // Neither the insert nor a split moves the start of chunk c itself.
    Stale(c + 1);
}

void RecordOrder::Erase(std::size_t row) {
    version_ = NextVersion();
    const std::size_t c = ChunkOf(row);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(row - starts_[c]));
    --size_;
    if (chunk.empty()) {
        // PartitionPoint reads the last number of a chunk, so an empty one must not stay.
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
        Stale(c);
    } else {
        Stale(c + 1);
    }
}

}  // namespace kalv::dbase

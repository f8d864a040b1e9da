#include "platform/dbase/RecordOrder.h"

#include <atomic>

namespace kalv::dbase {

std::uint64_t RecordOrder::NextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void RecordOrder::Assign(const std::vector<std::uint32_t>& sorted) {
    Clear();
    const std::size_t step = kMaxChunk / 2;
    for (std::size_t i = 0; i < sorted.size(); i += step) {
        const std::size_t end = std::min(sorted.size(), i + step);
        chunks_.emplace_back(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                             sorted.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ = sorted.size();
    Restart(0);
    version_ = NextVersion();
}

void RecordOrder::Clear() {
    chunks_.clear();
    starts_.clear();
    size_ = 0;
    last_chunk_ = 0;
    version_ = NextVersion();
}

void RecordOrder::Restart(std::size_t from_chunk) {
    starts_.resize(chunks_.size());
    std::size_t row =
        from_chunk == 0 ? 0 : starts_[from_chunk - 1] + chunks_[from_chunk - 1].size();
    for (std::size_t c = from_chunk; c < chunks_.size(); ++c) {
        starts_[c] = row;
        row += chunks_[c].size();
    }
    if (last_chunk_ >= chunks_.size())
        last_chunk_ = 0;
}

std::size_t RecordOrder::ChunkOf(std::size_t row) const {
    const std::size_t c = last_chunk_;
    if (c < chunks_.size() && row >= starts_[c] && row < starts_[c] + chunks_[c].size())
        return c;
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
    last_chunk_ = static_cast<std::size_t>(it - starts_.begin()) - 1;
    return last_chunk_;
}

void RecordOrder::Insert(std::size_t row, std::uint32_t recno) {
    version_ = NextVersion();
    if (chunks_.empty()) {
        chunks_.push_back({recno});
        size_ = 1;
        Restart(0);
        return;
    }
    std::size_t c;
    std::size_t i;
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
        std::vector<std::uint32_t> tail(chunk.begin() + static_cast<std::ptrdiff_t>(kMaxChunk / 2),
                                        chunk.end());
        chunk.resize(kMaxChunk / 2);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(tail));
        Restart(c);
    } else {
        Shift(c + 1, 1);
    }
}

void RecordOrder::Erase(std::size_t row) {
    version_ = NextVersion();
    const std::size_t c = ChunkOf(row);
    auto& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(row - starts_[c]));
    --size_;
    if (chunk.empty()) {
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
        Restart(std::min(c, chunks_.size()));
    } else {
        Shift(c + 1, -1);
    }
}

// The chunks from from_chunk on start delta rows later; the chunks themselves stay as they are.
void RecordOrder::Shift(std::size_t from_chunk, int delta) {
    const auto by = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(delta));  // modular
    for (std::size_t c = from_chunk; c < starts_.size(); ++c) starts_[c] += by;
}

}  // namespace kalv::dbase

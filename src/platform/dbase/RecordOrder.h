// The visible records of a table in tag order (internal to the engine): a sequence of record
// numbers split into chunks of at most kMaxChunk, with the row where each chunk starts, so that
// a million records cost 4 bytes each, a row is found in O(log chunks), and an insert or erase
// moves at most one chunk's worth of numbers. The starts after a changed chunk are put right
// when a look-up first needs them, so a run of inserts at one place does not recount them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalv::dbase {

class RecordOrder {
  public:
    static constexpr std::size_t kMaxChunk = 2048;

    void Assign(const std::vector<std::uint32_t>& sorted);
    void Clear();
    std::size_t Size() const { return size_; }
    std::uint32_t At(std::size_t row) const {
        const std::size_t c = last_chunk_;  // walks stay in one chunk for long
        if (c < fresh_) {
            const std::size_t i = row - starts_[c];  // wraps around for rows before it
            if (i < chunks_[c].size())
                return chunks_[c][i];
        }
        const std::size_t found = ChunkOf(row);
        return chunks_[found][row - starts_[found]];
    }
    // Replaces every record number r by renumber(r), row by row; renumber must keep their order.
    template <class F>
    void Renumber(F renumber) {
        for (std::vector<std::uint32_t>& chunk : chunks_)
            for (std::uint32_t& recno : chunk) recno = renumber(recno);
        version_ = NextVersion();
    }
    void Insert(std::size_t row, std::uint32_t recno);
    void Erase(std::size_t row);
    // Changes with every change of the sequence and never repeats, across all the orders of the
    // process (a copy shares it with its source only while both hold the same sequence): what a
    // reader looked up may be kept for as long as Version() stays the same.
    std::uint64_t Version() const { return version_; }

    // The first row whose record fails pred, for a pred that holds for a prefix of the order.
    template <class Pred>
    std::size_t PartitionPoint(Pred pred) const {
        const auto chunk = std::partition_point(
            chunks_.begin(), chunks_.end(),
            [&](const std::vector<std::uint32_t>& c) { return pred(c.back()); });
        if (chunk == chunks_.end())
            return size_;
        const auto index = static_cast<std::size_t>(chunk - chunks_.begin());
        const auto in = std::partition_point(chunk->begin(), chunk->end(), pred);
        return Start(index) + static_cast<std::size_t>(in - chunk->begin());
    }

    // Calls f(recno) for rows [begin, end) in order.
    template <class F>
    void ForEach(std::size_t begin, std::size_t end, F f) const {
        if (begin >= end)
            return;
        std::size_t c = ChunkOf(begin);
        std::size_t i = begin - Start(c);
        for (std::size_t row = begin; row < end; ++row) {
            if (i == chunks_[c].size()) {
                ++c;
                i = 0;
            }
            f(chunks_[c][i++]);
        }
    }

  private:
    std::size_t ChunkOf(std::size_t row) const;
    // The row of chunk c's first record.
    std::size_t Start(std::size_t c) const {
        if (c >= fresh_)
            Freshen(c + 1);
        return starts_[c];
    }
    void Freshen(std::size_t chunks) const;  // starts_ right for the first chunks
    void Stale(std::size_t from_chunk);      // starts_ from that chunk on are to be recounted

    std::vector<std::vector<std::uint32_t>> chunks_;  // never empty chunks
    mutable std::vector<std::size_t> starts_;         // row of each chunk's first record
    mutable std::size_t fresh_ = 0;                   // starts_ is right for chunks below it
    std::size_t size_ = 0;
    mutable std::size_t last_chunk_ = 0;
    std::uint64_t version_ = NextVersion();

    static std::uint64_t NextVersion();
};

}  // namespace kalv::dbase

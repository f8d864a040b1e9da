// Tag::SortRows: the visible records of a tag put in (key, record number) order through
// contiguous entries rather than record numbers compared through the key array.
//
// Each entry is one 128-bit integer: 12 bytes of the key from the first byte in which the keys
// differ (the bytes before it are the same in every key and decide nothing), or a number's
// ordering bits, above the record number; comparing two entries compares (key, record number).
// The entries are written straight into buckets bounded by splitters taken from a sample of
// them (a counting pass, then a placing pass) and the buckets sorted on several threads, so no
// merge and no second copy of the entries is needed. When the keys differ beyond those 12
// bytes, but in at most 12 bytes in all, the entries hold those bytes instead; when they differ
// in more, each run of entries whose 12 bytes tie is put in order by the next 12, and so on.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "platform/dbase/ParallelWork.h"
#include "platform/dbase/Tag.h"

namespace kalv::dbase {

namespace {

__extension__ typedef unsigned __int128 Entry;

constexpr std::size_t kPrefixBytes = 12;

// The bits of a double as an unsigned integer in the order of the values (0 and -0 alike).
std::uint64_t OrderedBits(double value) {
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

std::uint64_t BigEndianWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap64(w);
    return w;
}

// The key part of the entries of text keys: the bytes [from, from + 12) of each key (those
// past its end as zeros), in the entry's top 96 bits.
class TextPrefix {
  public:
    TextPrefix(const std::vector<char>& texts, std::size_t length, std::size_t from)
        : texts_(texts.data()), size_(texts.size()), length_(length), from_(from) {
        const std::size_t kept = std::min(kPrefixBytes, length - from);
        mask_ = ~Entry{0} << (8 * (16 - kept));
    }
    Entry operator()(std::uint32_t recno) const {
        const std::size_t at = static_cast<std::size_t>(recno) * length_ + from_;
        Entry bytes;
        if (at + 16 <= size_) {
            bytes = (Entry{BigEndianWord(texts_ + at)} << 64) | BigEndianWord(texts_ + at + 8);
        } else {  // the last keys: no 16 bytes to read there
            char buffer[16] = {};
            std::memcpy(buffer, texts_ + at, std::min<std::size_t>(16, size_ - at));
            bytes = (Entry{BigEndianWord(buffer)} << 64) | BigEndianWord(buffer + 8);
        }
        return (bytes & mask_) >> 32 << 32;
    }

  private:
    const char* texts_;
    std::size_t size_;
    std::size_t length_;
    std::size_t from_;
    Entry mask_;
};

// The bucket of a key part's top 64 bits among the splitters (ascending, a power of two of
// them, the unused ones the largest value): how many splitters are at most those bits.
std::size_t BucketOf(const std::vector<std::uint64_t>& splitters, std::uint64_t top) {
    std::size_t at = 0;
    for (std::size_t step = splitters.size() / 2; step > 0; step /= 2)
        at += splitters[at + step - 1] <= top ? step : 0;
    return at + (splitters[at] <= top ? 1 : 0);
}

std::uint64_t TopOf(Entry e) {
    return static_cast<std::uint64_t>(e >> 64);
}

// The key part of the entries of text keys that differ in at most 12 scattered bytes: those
// bytes of each key in order, in the entry's top 96 bits.
class GatheredPrefix {
  public:
    GatheredPrefix(const std::vector<char>& texts, std::size_t length,
                   const std::vector<std::size_t>& positions)
        : texts_(texts.data()), length_(length), positions_(positions) {}
    Entry operator()(std::uint32_t recno) const {
        const char* key = texts_ + static_cast<std::size_t>(recno) * length_;
        Entry prefix = 0;
        for (const std::size_t at : positions_)
            prefix = (prefix << 8) | static_cast<unsigned char>(key[at]);
        return prefix << (8 * (kPrefixBytes - positions_.size()) + 32);
    }

  private:
    const char* texts_;
    std::size_t length_;
    const std::vector<std::size_t>& positions_;
};

// Sorts runs of entries of equal key parts (made from key bytes [at - 12, at)) by the key
// bytes from at on, 12 at a time, up to end (past the last byte in which any keys differ).
void OrderTies(Entry* first, Entry* last, const std::vector<char>& texts, std::size_t length,
               std::size_t at, std::size_t end) {
    if (at >= end)
        return;
    for (Entry* run = first; run != last;) {
        Entry* tied = run + 1;
        while (tied != last && (*tied >> 32) == (*run >> 32)) ++tied;
        if (tied - run > 1) {
            const TextPrefix next(texts, length, at);
            for (Entry* e = run; e != tied; ++e) {
                const auto recno = static_cast<std::uint32_t>(*e);
                *e = next(recno) | recno;
            }
            std::sort(run, tied);
            OrderTies(run, tied, texts, length, at + kPrefixBytes, end);
        }
        run = tied;
    }
}

}  // namespace

void Tag::SortRows(std::vector<std::uint32_t>& rows) const {
    const std::size_t n = rows.size();
    if (n < 2 || kind_ == Kind::kRecord)
        return;

    // Where the text keys first differ, and where they last do; the bytes where any differ.
    std::size_t from = 0;
    std::size_t end = 0;
    std::vector<std::size_t> positions;
    if (kind_ == Kind::kText) {
        std::vector<unsigned char> differs(text_length_, 0);
        const char* first = &texts_[static_cast<std::size_t>(rows[0]) * text_length_];
        for (const std::uint32_t r : rows) {
            const char* key = &texts_[static_cast<std::size_t>(r) * text_length_];
            for (std::size_t i = 0; i < text_length_; ++i)
                differs[i] |= static_cast<unsigned char>(key[i] ^ first[i]);
        }
        std::size_t last = 0;
        from = text_length_;
        for (std::size_t i = 0; i < text_length_; ++i) {
            if (differs[i] != 0) {
                from = std::min(from, i);
                last = i;
                positions.push_back(i);
            }
        }
        if (from == text_length_)
            from = 0;  // every key the same: the record numbers alone decide
        end = last + 1;
    }
    // 12 bytes from the first that differs when that covers them all or too many differ for
    // 12 bytes to hold; otherwise the bytes that differ (and the entries order completely).
    const bool gathered = end - from > kPrefixBytes && positions.size() <= kPrefixBytes;
    const TextPrefix text_prefix(texts_, std::max<std::size_t>(text_length_, 1), from);
    const GatheredPrefix gathered_prefix(texts_, text_length_, positions);
    const auto entry_of = [&](std::uint32_t r) -> Entry {
        if (kind_ == Kind::kNumber)
            return (Entry{OrderedBits(numbers_[r])} << 32) | r;
        return (gathered ? gathered_prefix(r) : text_prefix(r)) | r;
    };

    // Splitters from an even sample of the entries' top 64 bits: buckets of about the same
    // size, unless many keys share those bits (they then share a bucket).
    const std::size_t bucket_count = std::bit_floor(std::clamp<std::size_t>(n / 4096, 1, 512));
    std::vector<std::uint64_t> splitters(bucket_count, ~std::uint64_t{0});
    if (bucket_count > 1) {
        const std::size_t samples = std::min(n, bucket_count * 32);
        std::vector<std::uint64_t> sample(samples);
        for (std::size_t i = 0; i < samples; ++i)
            sample[i] = TopOf(entry_of(rows[i * n / samples]));
        std::sort(sample.begin(), sample.end());
        for (std::size_t b = 1; b < bucket_count; ++b)
            splitters[b - 1] = sample[b * samples / bucket_count];
    }
    const std::size_t buckets = bucket_count + 1;

    // Each entry's bucket counted per slice of the rows, then every slice's entries placed
    // into their buckets after those of the slices before it (the same order as one pass).
    const std::size_t slices = SliceCount(n);
    std::vector<std::vector<std::size_t>> next(slices, std::vector<std::size_t>(buckets, 0));
    ForEachSlice(n, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        std::vector<std::size_t>& counts = next[slice];
        for (std::size_t i = begin; i < end; ++i)
            ++counts[BucketOf(splitters, TopOf(entry_of(rows[i])))];
    });
    std::vector<std::size_t> starts(buckets + 1, 0);
    for (std::size_t b = 0, at = 0; b < buckets; ++b) {
        starts[b] = at;
        for (std::size_t slice = 0; slice < slices; ++slice) {
            const std::size_t count = next[slice][b];
            next[slice][b] = at;
            at += count;
        }
        starts[b + 1] = at;
    }
    std::vector<Entry> entries(n);
    ForEachSlice(n, [&](std::size_t begin, std::size_t end, std::size_t slice) {
        std::vector<std::size_t>& at = next[slice];
        for (std::size_t i = begin; i < end; ++i) {
            const Entry e = entry_of(rows[i]);
            entries[at[BucketOf(splitters, TopOf(e))]++] = e;
        }
    });
    next = {};

    // The buckets sorted, each by one of the threads.
    std::atomic<std::size_t> taken{0};
    RunOnThreads(WorkThreads(n), [&] {
        for (std::size_t b; (b = taken.fetch_add(1)) < buckets;) {
            Entry* const first = entries.data() + starts[b];
            Entry* const last = entries.data() + starts[b + 1];
            std::sort(first, last);
            if (kind_ == Kind::kText && !gathered)
                OrderTies(first, last, texts_, text_length_, from + kPrefixBytes, end);
        }
    });
    for (std::size_t i = 0; i < n; ++i) rows[i] = static_cast<std::uint32_t>(entries[i]);
}

}  // namespace kalv::dbase

// An index tag kept in memory (internal to the engine): the key of every record by record
// number, and the visible records ordered by (key, record number).
// - kRecord orders by record number (no tag); kNumber by the numeric value (empty = 0);
//   kText by the bytes (windows-1251) of the value padded with blanks to the field's length.
// A SearchKey is a key value prepared for this tag; text keys are padded or cut to the length.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbase/RecordOrder.h"

namespace kalv::dbase {

// memcmp of two keys of n bytes, inline: keys are short and compared many times per search.
inline int CompareKeyBytes(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; a += 8, b += 8, n -= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);  // the first byte decides: most significant first
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; n > 0; ++a, ++b, --n) {
        const auto x = static_cast<unsigned char>(*a);
        const auto y = static_cast<unsigned char>(*b);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

struct SearchKey {
    double number = 0;
    std::string text;
    friend bool operator==(const SearchKey&, const SearchKey&) = default;
};

class Tag {
  public:
    enum class Kind { kRecord, kNumber, kText };

    Tag() = default;
    Tag(Kind kind, std::size_t text_length) : kind_(kind), text_length_(text_length) {}

    Kind GetKind() const { return kind_; }
    std::size_t TextLength() const { return text_length_; }
    RecordOrder& Order() { return order_; }
    const RecordOrder& Order() const { return order_; }

    void Reserve(std::size_t records);
    // Room for the keys of that many records, so that setting them does not reallocate
    // (records on other threads may then be set at the same time).
    void ResizeKeys(std::size_t records);
    void SetNumber(std::uint32_t recno, double value);
    void SetText(std::uint32_t recno, std::string_view padded);  // exactly TextLength() bytes
    SearchKey KeyOf(std::uint32_t recno) const;
    // Records that have a key here (at least every record the tag was built or kept for).
    std::size_t KeyCount() const {
        return kind_ == Kind::kNumber ? numbers_.size()
               : kind_ == Kind::kText ? texts_.size() / text_length_
                                      : 0;
    }
    // Whether recno's key is exactly this value (the same bits, the same bytes).
    bool NumberIs(std::uint32_t recno, double value) const {
        return std::memcmp(&numbers_[recno], &value, sizeof value) == 0;
    }
    bool TextIs(std::uint32_t recno, std::string_view padded) const {  // TextLength() bytes
        return padded.size() >= text_length_ &&
               CompareKeyBytes(&texts_[recno * text_length_], padded.data(), text_length_) == 0;
    }
    // Which of the first record_count records are in the order; nullopt when the order holds
    // a record number past them.
    std::optional<std::vector<bool>> VisibleRecords(std::uint32_t record_count) const;
    SearchKey MakeKey(std::string_view text) const;  // text tags: pad/cut
    // Becomes the tag of the same file packed: the records in the order only, each numbered by
    // how many of them come before it in the file, with the same keys in the same order; false
    // (and nothing changed) when the order holds a record number past record_count.
    bool Pack(std::uint32_t record_count);

    // Orders every record for which visible(recno) holds.
    template <class Visible>
    void Build(std::uint32_t record_count, Visible visible);
    // Orders the visible records, given in ascending record numbers, each with its key set.
    void BuildFromRows(std::vector<std::uint32_t> rows);

    // (key, recno) of a against b.
    bool Less(std::uint32_t a, std::uint32_t b) const {
        const int c = Compare(a, b);
        return c < 0 || (c == 0 && a < b);
    }
    // Key of recno against a search key: <0, 0, >0.
    int CompareTo(std::uint32_t recno, const SearchKey& key) const {
        switch (kind_) {
            case Kind::kRecord:
                return 0;
            case Kind::kNumber: {
                const double v = numbers_[recno];
                return v < key.number ? -1 : v > key.number ? 1 : 0;
            }
            case Kind::kText:
                return CompareKeyBytes(&texts_[recno * text_length_], key.text.data(),
                                       text_length_);
        }
        return 0;
    }

    // Rows of the first key >= low and of the first key > high.
    std::size_t LowerBound(const SearchKey& low) const {
        return order_.PartitionPoint([&](std::uint32_t r) { return CompareTo(r, low) < 0; });
    }
    std::size_t UpperBound(const SearchKey& high) const {
        return order_.PartitionPoint([&](std::uint32_t r) { return CompareTo(r, high) <= 0; });
    }
    // The row of a visible record, found by its key.
    std::size_t RowOf(std::uint32_t recno) const {
        return order_.PartitionPoint([&](std::uint32_t r) { return Less(r, recno); });
    }
    // Adds a visible record; its row.
    std::size_t Add(std::uint32_t recno) {
        const std::size_t row = RowOf(recno);
        order_.Insert(row, recno);
        return row;
    }
    void Remove(std::uint32_t recno) {
        const std::size_t row = RowOf(recno);
        if (row < order_.Size() && order_.At(row) == recno)
            order_.Erase(row);
    }

  private:
    // Puts visible records (ascending record numbers) in (key, record number) order.
    void SortRows(std::vector<std::uint32_t>& rows) const;  // TagSort.cpp
    int Compare(std::uint32_t a, std::uint32_t b) const {
        switch (kind_) {
            case Kind::kRecord:
                return 0;
            case Kind::kNumber:
                return numbers_[a] < numbers_[b] ? -1 : numbers_[a] > numbers_[b] ? 1 : 0;
            case Kind::kText:
                return CompareKeyBytes(&texts_[a * text_length_], &texts_[b * text_length_],
                                       text_length_);
        }
        return 0;
    }

    Kind kind_ = Kind::kRecord;
    std::size_t text_length_ = 0;
    std::vector<double> numbers_;
    std::vector<char> texts_;
    RecordOrder order_;
};

template <class Visible>
void Tag::Build(std::uint32_t record_count, Visible visible) {
    std::vector<std::uint32_t> rows;
    rows.reserve(record_count);
    for (std::uint32_t r = 0; r < record_count; ++r)
        if (visible(r))
            rows.push_back(r);
    BuildFromRows(std::move(rows));
}

}  // namespace kalv::dbase

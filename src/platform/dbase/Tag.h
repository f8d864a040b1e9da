// An index tag kept in memory (internal to the engine): the key of every record by record
// number, and the visible records ordered by (key, record number).
// - kRecord orders by record number (no tag); kNumber by the numeric value (empty = 0);
//   kText by the bytes (windows-1251) of the value padded with blanks to the field's length.
// A SearchKey is a key value prepared for this tag; text keys are padded or cut to the length.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbase/RecordOrder.h"

namespace kalv::dbase {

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
    void SetNumber(std::uint32_t recno, double value);
    void SetText(std::uint32_t recno, std::string_view padded);  // exactly TextLength() bytes
    SearchKey KeyOf(std::uint32_t recno) const;
    SearchKey MakeKey(std::string_view text) const;  // text tags: pad/cut

    // Orders every record for which visible(recno) holds.
    template <class Visible>
    void Build(std::uint32_t record_count, Visible visible);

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
                return std::memcmp(&texts_[recno * text_length_], key.text.data(), text_length_);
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
    void Add(std::uint32_t recno) { order_.Insert(RowOf(recno), recno); }
    void Remove(std::uint32_t recno) {
        const std::size_t row = RowOf(recno);
        if (row < order_.Size() && order_.At(row) == recno)
            order_.Erase(row);
    }

  private:
    int Compare(std::uint32_t a, std::uint32_t b) const {
        switch (kind_) {
            case Kind::kRecord:
                return 0;
            case Kind::kNumber:
                return numbers_[a] < numbers_[b] ? -1 : numbers_[a] > numbers_[b] ? 1 : 0;
            case Kind::kText:
                return std::memcmp(&texts_[a * text_length_], &texts_[b * text_length_],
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
    bool sorted = true;
    for (std::uint32_t r = 0; r < record_count; ++r) {
        if (!visible(r))
            continue;
        if (sorted && !rows.empty() && !Less(rows.back(), r))
            sorted = false;
        rows.push_back(r);
    }
    if (!sorted)
        std::sort(rows.begin(), rows.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return Less(a, b); });
    order_.Assign(rows);
}

}  // namespace kalv::dbase

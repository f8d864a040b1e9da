/*
 * Fills the key arrays of an index tag, and builds and renumbers the order that stands over them.
 * Keys are stored by record number and the order holds only record numbers, so keys must be set
 * before rows are ordered: the comparisons read them through Less. BuildFromRows merges or sorts
 * the visible rows and hands them to the order. Pack shrinks keys and order together, so that a
 * record number still leads to its own key.
 */
#include "platform/dbase/Tag.h"

#include <algorithm>
#include <bit>

namespace kalv::dbase {

void Tag::Reserve(std::size_t records) {
    if (kind_ == Kind::kNumber)
        numbers_.reserve(records);
    if (kind_ == Kind::kText)
        texts_.reserve(records * text_length_);
}

void Tag::ResizeKeys(std::size_t records) {
    if (kind_ == Kind::kNumber)
        numbers_.resize(records, 0.0);
    if (kind_ == Kind::kText)
        texts_.resize(records * text_length_, ' ');
}

// A record already in the order must leave it before its key changes, because RowOf finds rows by
// comparing keys. Records skipped by the growth get 0, the key of an empty value.
void Tag::SetNumber(std::uint32_t recno, double value) {
    if (numbers_.size() <= recno)
        numbers_.resize(static_cast<std::size_t>(recno) + 1, 0.0);
    numbers_[recno] = value;
}

void Tag::SetText(std::uint32_t recno, std::string_view padded) {
    const std::size_t at = static_cast<std::size_t>(recno) * text_length_;
    if (texts_.size() < at + text_length_)
        texts_.resize(at + text_length_, ' ');
    // A value shorter than the key would leave the tail of the record's earlier key in place,
    // hence the full length asked of callers.
    std::memcpy(&texts_[at], padded.data(), std::min(padded.size(), text_length_));
}

void Tag::BuildFromRows(std::vector<std::uint32_t> rows) {
    // Where each ascending run of the file's order starts: a table that was written in key
    // order and then appended to (a few sorted runs) is merged in linear time, not sorted.
    constexpr std::size_t kMaxRuns = 16;
    std::vector<std::size_t> runs{0};
    // Stops at the seventeenth run start: by then the rows will be sorted, and further starts are
    // of no use.
    for (std::size_t i = 1; i < rows.size() && runs.size() <= kMaxRuns; ++i)
        if (!Less(rows[i - 1], rows[i]))
            runs.push_back(i);
    const auto less = [this](std::uint32_t a, std::uint32_t b) { return Less(a, b); };
    if (runs.size() > kMaxRuns) {
        SortRows(rows);
    } else if (runs.size() > 1) {
        // With the end added, neighbours in runs bound each run. Ten rows with starts 0, 5, 8 give
        // 0, 5, 8, 10; one pass leaves 0, 8, 10 and the next 0, 10.
        runs.push_back(rows.size());
        std::vector<std::uint32_t> merged(rows.size());
        while (runs.size() > 2) {
            std::vector<std::size_t> next{0};
            for (std::size_t i = 0; i + 1 < runs.size(); i += 2) {
                const auto first = rows.begin() + static_cast<std::ptrdiff_t>(runs[i]);
                const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(runs[i + 1]);
                // A last run without a partner is merged with an empty range, which copies it into
                // merged; otherwise the swap would lose it.
                const auto last = i + 2 < runs.size()
                                      ? rows.begin() + static_cast<std::ptrdiff_t>(runs[i + 2])
                                      : middle;
                std::merge(first, middle, middle, last,
                           merged.begin() + static_cast<std::ptrdiff_t>(runs[i]), less);
                next.push_back(static_cast<std::size_t>(last - rows.begin()));
            }
            if (next.back() != rows.size())
                next.push_back(rows.size());
            rows.swap(merged);
            runs.swap(next);
        }
    }
    order_.Assign(rows);
}

SearchKey Tag::KeyOf(std::uint32_t recno) const {
    SearchKey key;
    if (kind_ == Kind::kNumber)
        key.number = numbers_[recno];
    if (kind_ == Kind::kText)
        key.text.assign(&texts_[static_cast<std::size_t>(recno) * text_length_], text_length_);
    return key;
}

std::optional<std::vector<bool>> Tag::VisibleRecords(std::uint32_t record_count) const {
    std::vector<bool> visible(record_count, false);
    bool inside = true;
    order_.ForEach(0, order_.Size(), [&](std::uint32_t recno) {
        if (recno < record_count)
            visible[recno] = true;
        else
            inside = false;
    });
    if (!inside)
        return std::nullopt;
    return visible;
}

bool Tag::Pack(std::uint32_t record_count) {
    // Which records are in the order, and how many of them come before each 64.
    std::vector<std::uint64_t> bits((static_cast<std::size_t>(record_count) + 63) / 64, 0);
    bool inside = true;
    order_.ForEach(0, order_.Size(), [&](std::uint32_t recno) {
        if (recno < record_count)
            bits[recno / 64] |= std::uint64_t{1} << (recno % 64);
        else
            inside = false;
    });
    // Must come before the keys are moved, since a failed call promises an unchanged tag.
    if (!inside)
        return false;
    std::vector<std::uint32_t> before(bits.size());
    std::uint32_t live = 0;
    for (std::size_t w = 0; w < bits.size(); ++w) {
        before[w] = live;
        live += static_cast<std::uint32_t>(std::popcount(bits[w]));
    }
    // The keys moved down in place (a record's new number is never above its old one).
    std::uint32_t next = 0;
    for (std::uint32_t r = 0; r < record_count; ++r) {
        if ((bits[r / 64] >> (r % 64) & 1) == 0)
            continue;
        if (kind_ == Kind::kNumber)
            numbers_[next] = numbers_[r];
        if (kind_ == Kind::kText && next != r)
            std::memcpy(&texts_[static_cast<std::size_t>(next) * text_length_],
                        &texts_[static_cast<std::size_t>(r) * text_length_], text_length_);
        ++next;
    }
    if (kind_ == Kind::kNumber)
        numbers_.resize(live);
    if (kind_ == Kind::kText)
        texts_.resize(static_cast<std::size_t>(live) * text_length_);
    // New numbers rise with the old ones, so equal keys keep their order and no sort is needed.
    // With records 0, 2 and 3 live the word is binary 1101; below record 3 two bits are set, so it
    // becomes 2.
    order_.Renumber([&](std::uint32_t recno) {
        const std::uint64_t lower = (std::uint64_t{1} << (recno % 64)) - 1;
        return before[recno / 64] +
               static_cast<std::uint32_t>(std::popcount(bits[recno / 64] & lower));
    });
    return true;
}

SearchKey Tag::MakeKey(std::string_view text) const {
    SearchKey key;
    key.text.assign(text.substr(0, text_length_));
    // CompareTo reads text_length_ bytes of the search key without checking its size, so a short
    // text must be filled up.
    key.text.resize(text_length_, ' ');
    return key;
}

}  // namespace kalv::dbase

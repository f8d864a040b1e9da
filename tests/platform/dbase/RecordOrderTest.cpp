// The chunked order of visible records against a plain vector, through enough inserts and
// erases to split and empty chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/dbase/RecordOrder.h"

namespace kalv::dbase::test {
namespace {

// Checks the order three ways against the vector: its size, a full walk, and single look-ups by
// row. The look-ups are sampled, since the walk already covers each row's value; with 100 rows
// they take rows 0 and 97, then row 99. A failed ASSERT leaves only this helper, so the calling
// test goes on.
void ExpectSame(const RecordOrder& order, const std::vector<std::uint32_t>& expected) {
    ASSERT_EQ(order.Size(), expected.size());
    std::vector<std::uint32_t> walked;
    order.ForEach(0, order.Size(), [&](std::uint32_t r) { walked.push_back(r); });
    ASSERT_EQ(walked, expected);
    for (std::size_t row = 0; row < expected.size(); row += 97)
        ASSERT_EQ(order.At(row), expected[row]);
    // The stride of 97 usually steps over the last row, so it is checked by itself; back() and
    // size() - 1 need a row to exist.
    if (!expected.empty()) {
        ASSERT_EQ(order.At(expected.size() - 1), expected.back());
    }
}

// Applies the same changes to the order and to a plain vector, which serves as the model.
TEST(RecordOrder, InsertsAndErasesAnywhereKeepEveryRowInPlace) {
    std::mt19937 random(3);
    std::vector<std::uint32_t> initial(3 * RecordOrder::kMaxChunk);
    for (std::size_t i = 0; i < initial.size(); ++i) initial[i] = static_cast<std::uint32_t>(i);
    RecordOrder order;
    order.Assign(initial);
    std::vector<std::uint32_t> expected = initial;
    // Inserted values continue after the initial ones, so no value occurs twice and a row in the
    // wrong place can't pass for another.
    std::uint32_t next = static_cast<std::uint32_t>(initial.size());
    // Growing at one spot (splits), then anywhere, then shrinking to nothing (empty chunks).
    for (int phase = 0; phase < 3; ++phase) {
        SCOPED_TRACE(phase);
        for (int i = 0; i < 6000; ++i) {
            if (phase < 2) {
                // Phase 0 follows a third of the growing size: 3000 rows give row 1000, 3003 give
                // 1001. Phase 1 draws up to size() inclusive, so it can also insert after the last
                // row.
                const std::size_t row = phase == 0 ? expected.size() / 3
                                                   : std::uniform_int_distribution<std::size_t>(
                                                         0, expected.size())(random);
                order.Insert(row, next);
                // The increment comes here, after both containers have taken the same value.
                expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(row), next++);
            } else {
                if (expected.empty())
                    break;
                const std::size_t row =
                    std::uniform_int_distribution<std::size_t>(0, expected.size() - 1)(random);
                order.Erase(row);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(row));
            }
            // A full comparison walks all the rows, so it runs only at every 500th step and once
            // more after the phase.
            if (i % 500 == 0)
                ExpectSame(order, expected);
        }
        ExpectSame(order, expected);
    }
    // Phase 2 removes 6000 of the 12000 rows added before it; this loop takes the rest, always
    // from the front.
    while (!expected.empty()) {
        order.Erase(0);
        expected.erase(expected.begin());
    }
    ExpectSame(order, expected);
    // An order emptied by erases must still accept a first row.
    order.Insert(0, 7);
    ExpectSame(order, {7});
}

// Inserts and erases with look-ups between every two of them (rows near the change, the last
// row, a search, a walk of a stretch): every look-up sees the order as it is at that moment.
TEST(RecordOrder, LookUpsBetweenChangesSeeEveryChange) {
    std::mt19937 random(8);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < 5 * RecordOrder::kMaxChunk; ++i) expected.push_back(2 * i);
    RecordOrder order;
    order.Assign(expected);
    for (int step = 0; step < 20000; ++step) {
        SCOPED_TRACE(step);
        // Two steps in three insert on average, so the order grows; an empty one always gets an
        // insert, which leaves erases a row to remove.
        const bool insert = expected.empty() || random() % 3 != 0;
        // Changes gather at a few places for a while, as the posts of an import do.
        const std::size_t around =
            (step / 500 % 4) * expected.size() / 4 + static_cast<std::size_t>(random() % 64);
        // An insert may go at size(), an erase at most at size() - 1. Step 1200 works from the
        // middle: 1200 / 500 % 4 is 2, and 2 * size / 4 is half.
        const std::size_t row = std::min(around, expected.size() - (insert ? 0 : 1));
        if (insert) {
            // The sequence stays sorted (ties allowed), so that a search can find its keys.
            const std::uint32_t before = row == 0 ? 0 : expected[row - 1];
            // After 8 the new value is 9, still below the next even number; after 9 it is 9 again,
            // a tie.
            const std::uint32_t value = before | 1;
            order.Insert(row, value);
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(row), value);
        } else {
            order.Erase(row);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(row));
        }
        ASSERT_EQ(order.Size(), expected.size());
        // The look-ups below take size() - 1 and a remainder by size(), which need at least one
        // row.
        if (expected.empty())
            continue;
        const std::size_t quarter = RecordOrder::kMaxChunk / 4;
        for (const std::size_t look :
             {row, row + 1, row + quarter, row + 2 * quarter, row + 3 * quarter, row + 4 * quarter,
              row + 6 * quarter, expected.size() - 1, std::size_t{0},
              static_cast<std::size_t>(random() % expected.size())}) {
            // Offsets of up to one and a half chunk limits past the change can run beyond the end;
            // those are skipped.
            if (look < expected.size()) {
                ASSERT_EQ(order.At(look), expected[look]) << look;
            }
        }
        // The key is taken from the sequence itself. Among ties the first row counts: for 8, 9, 9,
        // 10 and key 9 both searches must give row 1.
        const std::uint32_t key = expected[static_cast<std::size_t>(random() % expected.size())];
        const auto first_not_below = static_cast<std::size_t>(
            std::lower_bound(expected.begin(), expected.end(), key) - expected.begin());
        ASSERT_EQ(order.PartitionPoint([&](std::uint32_t r) { return r < key; }), first_not_below);
        if (step % 50 == 0) {
            const std::size_t from = static_cast<std::size_t>(random() % expected.size());
            // The end of the stretch is exclusive and capped at the size.
            const std::size_t to = std::min(expected.size(), from + 3000);
            std::vector<std::uint32_t> walked;
            order.ForEach(from, to, [&](std::uint32_t r) { walked.push_back(r); });
            ASSERT_TRUE(std::equal(walked.begin(), walked.end(),
                                   expected.begin() + static_cast<std::ptrdiff_t>(from)));
        }
    }
    ExpectSame(order, expected);
}

TEST(RecordOrder, PartitionPointFindsTheRowOfAKey) {
    std::vector<std::uint32_t> sorted;
    for (std::uint32_t i = 0; i < 10000; ++i) sorted.push_back(i * 2);
    RecordOrder order;
    order.Assign(sorted);
    // Rows 0 to 4999 hold 0 to 9998, so 9999 lands at row 5000 and moves 10000 to row 5001.
    order.Insert(5000, 9999);  // between 9998 and 10000
    EXPECT_EQ(order.PartitionPoint([](std::uint32_t r) { return r < 9999; }), 5000u);
    EXPECT_EQ(order.PartitionPoint([](std::uint32_t r) { return r < 10000; }), 5001u);
    // The largest value is 19998, so the predicate holds for all 10001 rows and the result is the
    // size, one past the last row.
    EXPECT_EQ(order.PartitionPoint([](std::uint32_t r) { return r <= 20000; }), 10001u);
}

}  // namespace
}  // namespace kalv::dbase::test

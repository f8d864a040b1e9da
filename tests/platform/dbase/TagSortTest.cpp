// The order a tag builds against a plain sort by (key, record number), on keys made to catch
// the ways a sort through packed key bytes can go wrong: keys that first differ late or only in
// their last byte, that differ over more bytes than one entry holds (next to each other or far
// apart), long and one-byte keys, bytes above 0x7F, many equal keys, deleted records;
// negative, zero, fractional and huge numbers; counts on both sides of the one where several
// threads share the work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/dbase/Tag.h"

namespace kalv::dbase::test {
namespace {

enum class Keys { kDigits, kLateDigits, kAllBytes, kFewValues, kSame, kSharedPrefix, kScattered };

struct TextCase {
    const char* name;
    std::size_t length;
    Keys keys;
    std::uint32_t count;
};

std::string TextKey(const TextCase& c, std::mt19937& random) {
    std::string key(c.length, ' ');
    auto digit = [&] { return static_cast<char>('0' + random() % 10); };
    switch (c.keys) {
        case Keys::kDigits:  // identifiers: digits over the whole key but for a blank
            for (std::size_t i = 0; i + 1 < c.length || (c.length == 1 && i < 1); ++i)
                key[i] = digit();
            break;
        case Keys::kLateDigits:  // the same first bytes, digits near the end only
            for (std::size_t i = 0; i < c.length; ++i) key[i] = 'A';
            for (std::size_t i = c.length > 3 ? c.length - 3 : 0; i < c.length; ++i)
                key[i] = digit();
            break;
        case Keys::kAllBytes:  // any byte, those above 0x7F included
            for (char& b : key) b = static_cast<char>(random() % 256);
            break;
        case Keys::kFewValues:  // three keys, each held by many records
            key.assign(c.length, static_cast<char>("a\xE0z"[random() % 3]));
            break;
        case Keys::kSame:
            break;
        case Keys::kScattered:  // a few bytes far apart differ, the rest are the same everywhere
            for (std::size_t i = 0; i < c.length; ++i) key[i] = i % 5 == 0 ? digit() : '0';
            break;
        case Keys::kSharedPrefix:  // a long shared start, differing over more than 12 bytes
            for (std::size_t i = 0; i < c.length; ++i)
                key[i] = i < c.length / 4 ? 'K' : (random() % 4 == 0 ? digit() : '5');
            break;
    }
    return key;
}

// The rows of the tag's order, and the plain sort's of the same records.
void ExpectPlainOrder(const Tag& tag, std::uint32_t count, const std::vector<bool>& deleted) {
    std::vector<std::uint32_t> expected;
    for (std::uint32_t r = 0; r < count; ++r)
        if (!deleted[r])
            expected.push_back(r);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return tag.Less(a, b); });
    std::vector<std::uint32_t> built;
    tag.Order().ForEach(0, tag.Order().Size(), [&](std::uint32_t r) { built.push_back(r); });
    ASSERT_EQ(built.size(), expected.size());
    for (std::size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i], expected[i]) << "row " << i;
}

std::vector<bool> SomeDeleted(std::uint32_t count, std::mt19937& random) {
    std::vector<bool> deleted(count);
    for (std::uint32_t r = 0; r < count; ++r) deleted[r] = random() % 10 == 0;
    return deleted;
}

TEST(TagSort, TextKeysInThePlainOrder) {
    const TextCase cases[] = {
        // Above the count where threads share the work.
        {"identifiers, many records", 16, Keys::kDigits, 70000},
        {"differing only near the end", 16, Keys::kLateDigits, 70000},
        {"long keys", 64, Keys::kSharedPrefix, 70000},
        {"a few bytes far apart", 16, Keys::kScattered, 70000},
        // Below it.
        {"identifiers, few records", 16, Keys::kDigits, 3000},
        {"short keys", 5, Keys::kDigits, 20000},
        {"one-byte keys", 1, Keys::kAllBytes, 10000},
        {"bytes above 0x7F", 13, Keys::kAllBytes, 20000},
        {"longer than 16, differing over 30 bytes", 40, Keys::kSharedPrefix, 20000},
        {"twelve bytes exactly", 12, Keys::kAllBytes, 20000},
        {"few values", 10, Keys::kFewValues, 20000},
        {"all the same", 16, Keys::kSame, 20000},
        {"twelve bytes far apart", 56, Keys::kScattered, 20000},
        {"thirteen bytes far apart", 61, Keys::kScattered, 20000},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(static_cast<unsigned>(c.count + c.length));
        Tag tag(Tag::Kind::kText, c.length);
        for (std::uint32_t r = 0; r < c.count; ++r) tag.SetText(r, TextKey(c, random));
        const auto deleted = SomeDeleted(c.count, random);
        tag.Build(c.count, [&](std::uint32_t r) { return !deleted[r]; });
        ExpectPlainOrder(tag, c.count, deleted);
    }
}

TEST(TagSort, NumberKeysInThePlainOrder) {
    struct NumberCase {
        const char* name;
        std::uint32_t count;
        double (*value)(std::mt19937&);
    };
    const NumberCase cases[] = {
        {"whole numbers", 70000, [](std::mt19937& r) { return double(r() % 100000); }},
        {"negative and positive fractions", 80000,
         [](std::mt19937& r) { return (double(r() % 2000001) - 1000000.0) / 100.0; }},
        {"zero and minus zero", 20000, [](std::mt19937& r) { return r() % 2 == 0 ? 0.0 : -0.0; }},
        {"huge and tiny", 70000,
         [](std::mt19937& r) {
             const double v[] = {1e300, -1e300, 1e-300, -1e-300, 0.0, 123456789012345.0};
             return v[r() % 6];
         }},
        {"few records", 500, [](std::mt19937& r) { return double(r() % 50) - 25; }},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(c.count);
        Tag tag(Tag::Kind::kNumber, 20);
        for (std::uint32_t r = 0; r < c.count; ++r) tag.SetNumber(r, c.value(random));
        const auto deleted = SomeDeleted(c.count, random);
        tag.Build(c.count, [&](std::uint32_t r) { return !deleted[r]; });
        ExpectPlainOrder(tag, c.count, deleted);
    }
}

// A tag built with its keys set ahead (ResizeKeys) serves look-ups and inserts like one whose
// keys grew one at a time.
TEST(TagSort, KeysSetAheadServeLookUpsAndInserts) {
    const std::uint32_t count = 100000;
    Tag tag(Tag::Kind::kText, 16);
    tag.ResizeKeys(count);
    std::mt19937 random(9);
    for (std::uint32_t r = 0; r < count; ++r) {
        char key[17];
        std::snprintf(key, sizeof key, "%015u ", static_cast<unsigned>(random() % 5000000));
        tag.SetText(r, key);
    }
    tag.Build(count, [](std::uint32_t) { return true; });
    ExpectPlainOrder(tag, count, std::vector<bool>(count));
    tag.SetText(count, "000000000000000 ");
    EXPECT_EQ(tag.Add(count), 0u);
    const SearchKey key = tag.KeyOf(12345);
    const std::size_t row = tag.LowerBound(key);
    ASSERT_LT(row, tag.Order().Size());
    EXPECT_EQ(tag.CompareTo(tag.Order().At(row), key), 0);
}

}  // namespace
}  // namespace kalv::dbase::test

/*
 * Checks in-place and copying text helpers that work on single CP1251 bytes: trimming, conversion
 * to KOI8-R, and case changes. The byte maps are run over all 256 values against tables built
 * here, so bytes that must stay unchanged are checked as well as letters. String tests then cover
 * empty input, embedded zeros and mixed alphabets.
 */
#include "util/TextUtils.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <map>

#include "util/CodePage.h"

namespace kalv {
namespace {

// Taking int lets callers write values such as 0xCF, which would be a narrowing error in a list of
// signed char.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

TEST(TextUtils, TrimmingRemovesSpacesOnlyAtTheEnds) {
    struct Case {
        std::string in, right, left, both;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"     ", "", "", ""},
        {"  a  b  ", "  a  b", "a  b  ", "a  b"},
        {"ab", "ab", "ab", "ab"},
        {"  a\t", "  a\t", "a\t", "a\t"},          // a tab is not a blank
        {" a \t  ", " a \t", "a \t  ", "a \t"},
        {"\xA0" "a\xA0", "\xA0" "a\xA0", "\xA0" "a\xA0", "\xA0" "a\xA0"},  // no-break space
        {" \r\n", " \r\n", "\r\n", "\r\n"},
    };
    for (const auto& c : cases) {
        // The three trimmers edit their argument, so each gets its own copy; Trimmed returns its
        // result and can take the input itself.
        std::string r = c.in, l = c.in, b = c.in;
        TrimRightBlanks(r);
        TrimLeftBlanks(l);
        TrimBlanks(b);
        EXPECT_EQ(r, c.right) << '"' << c.in << '"';
        EXPECT_EQ(l, c.left) << '"' << c.in << '"';
        EXPECT_EQ(b, c.both) << '"' << c.in << '"';
        EXPECT_EQ(Trimmed(c.in), c.both);
    }
}

// The pairs of the koi8-r letter map, capitals; a small letter is its capital + 0x20 and goes
// to its capital's byte - 0x20.
const std::map<int, int> kKoi8RCapitals = {
    {0xC0, 0xE1}, {0xC1, 0xE2}, {0xC2, 0xF7}, {0xC3, 0xE7}, {0xC4, 0xE4}, {0xC5, 0xE5},
    {0xC6, 0xF6}, {0xC7, 0xFA}, {0xC8, 0xE9}, {0xC9, 0xEA}, {0xCA, 0xEB}, {0xCB, 0xEC},
    {0xCC, 0xED}, {0xCD, 0xEE}, {0xCE, 0xEF}, {0xCF, 0xF0}, {0xD0, 0xF2}, {0xD1, 0xF3},
    {0xD2, 0xF4}, {0xD3, 0xF5}, {0xD4, 0xE6}, {0xD5, 0xE8}, {0xD6, 0xE3}, {0xD7, 0xFE},
    {0xD8, 0xFB}, {0xD9, 0xFD}, {0xDA, 0xFF}, {0xDB, 0xF9}, {0xDC, 0xF8}, {0xDD, 0xFC},
    {0xDE, 0xE0}, {0xDF, 0xF1},
};

TEST(TextUtils, Koi8RMapOfAll256Bytes) {
    for (int b = 0; b < 256; ++b) {
        int expected = b;
        if (b >= 0xC0 && b <= 0xDF) expected = kKoi8RCapitals.at(b);
        // Small letters reuse the capital table: 0xE0 looks up 0xC0, finds 0xE1 and expects 0xC1.
        if (b >= 0xE0) expected = kKoi8RCapitals.at(b - 0x20) - 0x20;
        // Where char is signed, 0xC0 would compare as -64, so the result goes through unsigned
        // char first.
        EXPECT_EQ(static_cast<unsigned char>(CharToKoi8R(static_cast<char>(b))), expected)
            << "byte " << b;
    }
}

TEST(TextUtils, Koi8RMapAgreesWithTheSystemConverterForTheRussianLetters) {
    // iconv_open takes the target encoding first, then the source.
    iconv_t cd = iconv_open("KOI8-R", "CP1251");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // The range leaves out 0xA8 and 0xB8: KOI8-R has its own places for yo, but this map keeps
    // those bytes as they are, so the two would disagree.
    for (int b = 0xC0; b <= 0xFF; ++b) {
        // iconv advances the pointers and counts down the sizes, so all of them are set afresh for
        // each byte.
        char in = static_cast<char>(b), out = 0;
        char* pin = &in;
        char* pout = &out;
        size_t nin = 1, nout = 1;
        ASSERT_NE(iconv(cd, &pin, &nin, &pout, &nout), static_cast<size_t>(-1));
        EXPECT_EQ(CharToKoi8R(in), out) << "byte " << b;
    }
    iconv_close(cd);
}

TEST(TextUtils, StrToKoi8RKeepsLengthAndLeavesYoAlone) {
    struct Case {
        std::string in, out;
    };
    // In the last row 0xE1 becomes 0xC2, and a second conversion would turn that into 0xF7. The
    // row with a zero byte gives its length explicitly, since a plain literal would stop at the
    // zero.
    const Case cases[] = {
        {Bytes({0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0x2C, 0x20, 0xEC, 0xE8, 0xF0, 0x21}),
         Bytes({0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4, 0x2C, 0x20, 0xCD, 0xC9, 0xD2, 0x21})},
        {Bytes({0xA8, 0xEB, 0xEA, 0xE0}), Bytes({0xA8, 0xCC, 0xCB, 0xC1})},
        {"", ""},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // A pure function of each byte: converted bytes are not converted again.
        {Bytes({0xE1, 0xC2}), Bytes({0xC2, 0xF7})},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        StrToKoi8R(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(TextUtils, CaseMapsOfAll256Bytes) {
    std::map<int, int> up;  // the 59 pairs, small to capital
    for (int b = 'a'; b <= 'z'; ++b) up[b] = b - 0x20;
    for (int b = 0xE0; b <= 0xFF; ++b) up[b] = b - 0x20;
    up[0xB8] = 0xA8;
    // 26 Latin pairs, 32 Russian ones and yo make 59; a smaller size would mean that two ranges
    // overlap.
    ASSERT_EQ(up.size(), 59u);
    std::map<int, int> down;
    // No two small letters share a capital, so turning the map round loses no pair.
    for (auto [small, capital] : up) down[capital] = small;

    for (int b = 0; b < 256; ++b) {
        char u = static_cast<char>(b), l = static_cast<char>(b);
        UpCaseChar1251(u);
        LoCaseChar1251(l);
        // The count check comes first so that operator[] reads only existing keys and never
        // inserts a zero entry.
        EXPECT_EQ(static_cast<unsigned char>(u), up.count(b) ? up[b] : b) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(l), down.count(b) ? down[b] : b) << "byte " << b;
    }
}

TEST(TextUtils, CaseOfStrings) {
    // Ў and ї are outside the 59 pairs, so Ў stays capital under LoCase1251 and ї stays small
    // under UpCase1251.
    std::string s("ёжикabc Ўї"_w);
    UpCase1251(s);
    EXPECT_EQ(s, "ЁЖИКABC Ўї"_w);
    LoCase1251(s);
    EXPECT_EQ(s, "ёжикabc Ўї"_w);
    std::string t("ЁЖИК ABC Ў Ї"_w);
    LoCase1251(t);
    EXPECT_EQ(t, "ёжик abc Ў Ї"_w);
    EXPECT_EQ(UpCased1251("Прайс-Лист 1"_w), "ПРАЙС-ЛИСТ 1"_w);
    EXPECT_EQ(LoCased1251("G12.HTM"), "g12.htm");
    std::string empty;
    UpCase1251(empty);
    LoCase1251(empty);
    EXPECT_EQ(empty, "");
}

TEST(TextUtils, EqualsIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoringCase1251("Font_HEAD", "font_head"));
    EXPECT_TRUE(EqualsIgnoringCase1251("Ёлка"_w, "ёЛКА"_w));
    // The Latin letters match here, so the result is false only because Ў and ў are not treated as
    // a pair.
    EXPECT_FALSE(EqualsIgnoringCase1251("Ўa"_w, "ўA"_w));
    EXPECT_FALSE(EqualsIgnoringCase1251("abc", "abcd"));
}

}  // namespace
}  // namespace kalv

/*
 * Checks the conversions between UTF-8, windows-1251 and cp866, both on known bytes and by
 * converting there and back.
 */
#include "util/CodePage.h"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(CodePage, LiteralBecomesWindows1251AtCompileTime) {
    constexpr std::string_view s = "Готово !"_w;
    // Six Cyrillic letters take two bytes each in UTF-8 but one here, which with the space and "!"
    // makes 8.
    static_assert(s.size() == 8);
    EXPECT_EQ(s, "\xC3\xEE\xF2\xEE\xE2\xEE !");
    EXPECT_EQ("Ёё№«»"_w, "\xA8\xB8\xB9\xAB\xBB");
    EXPECT_EQ(""_w, "");
}

TEST(CodePage, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    // This includes 0x98, which windows-1251 leaves unassigned, so it too needs a reversible form.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
}

TEST(CodePage, Utf8WithoutWindows1251FormBecomesQuestionMark) {
    struct Case {
        std::string utf8;
        std::string cp1251;
    };
    // A valid character without a counterpart gives one "?" whatever its length, while the
    // surrogate gives one for each of its three bytes.
    const Case cases[] = {
        {"Привет", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"日本", "??"},
        {"a\xC3\x28" "b", "a?(b"},       // malformed sequence
        {"\xF0\x9F\x98\x80", "?"},       // emoji
        {"\xE2\x84\x96", "\xB9"},        // numero sign
        {"\xED\xA0\x80", "???"},         // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(CodePage, Cp866ConvertsRussianLetters) {
    // "Ёж" in cp866 is F0 A6.
    EXPECT_EQ(Cp866ToCp1251("\xF0\xA6"), "\xA8\xE6");
    EXPECT_EQ(Cp1251ToCp866("\xA8\xE6"), "\xF0\xA6");
    std::string letters;
    for (int b = 0xC0; b <= 0xFF; ++b) letters += static_cast<char>(b);
    EXPECT_EQ(Cp866ToCp1251(Cp1251ToCp866(letters)), letters);
}

}  // namespace
}  // namespace kalv

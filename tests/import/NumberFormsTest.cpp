/*
 * Checks the parsers for whole and decimal numbers and the formatter that writes a decimal text
 * with a fixed count of decimals. The parsers take the entire text or nothing: blanks, trailing
 * characters or a second sign refuse it. The formatter is given the text and not the parsed
 * double, so digits that a double cannot carry still count, and it is called only with texts that
 * ParseDecimalNumber has accepted.
 */
#include "import/NumberForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kalv {
namespace {

constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

// Hexadecimal digits fill 32 bits and are read as two's complement: $80000000 is the minimum and
// $FFFFFFFF is -1, which a leading minus turns into 1. Leading zeros do not count against the
// size, as $000000001F shows.
TEST(ParseWholeNumber, ValidForms) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"0", 0},
        {"-0", 0},
        {"+0", 0},
        {"5", 5},
        {"+5", 5},
        {"-5", -5},
        {"00012", 12},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"$1F", 31},
        {"$1f", 31},
        {"$aBc", 0xABC},
        {"-$1F", -31},
        {"+$1F", 31},
        {"$0", 0},
        {"$7FFFFFFF", kMax},
        {"$80000000", kMin},
        {"$FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"$000000001F", 31},
    };
    for (const auto& c : cases) {
        const auto value = ParseWholeNumber(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

// Decimal digits do not wrap as hexadecimal ones do: 2147483648 is refused although $80000000 is
// valid. The sign goes before the "$", so "-$1F" is a number and "$-5" is not.
TEST(ParseWholeNumber, InvalidForms) {
    const char* cases[] = {
        "", "+", "-", "$", "+$", "-$", "x5", "5x", " 5", "5 ", "1 2", "1.0", "1,0", "1e2",
        "2147483648", "-2147483649", "99999999999999999999", "$100000000", "$FFFFFFFFF", "$G",
        "$1G", "++5", "+-5", "$-5", "$ 1", "0x1F", "\t5",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseWholeNumber(text).has_value()) << text;
}

// Values are compared exactly, so "0.1" must give the very double the compiler makes of 0.1. A
// zero passes with either sign, because -0.0 equals 0.0. A value too small for a double becomes 0
// and is not refused.
TEST(ParseDecimalNumber, ValidForms) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.50", 1.5},
        {"1", 1},
        {"-1.25", -1.25},
        {"+1.25", 1.25},
        {".5", 0.5},
        {"5.", 5},
        {"-.5", -0.5},
        {"0", 0},
        {"-0", 0},
        {"1e3", 1000},
        {"1E3", 1000},
        {"1E+2", 100},
        {"1E-2", 0.01},
        {"2.5e-1", 0.25},
        {"1.e1", 10},
        {".5E1", 5},
        {"1E$2", 100},   // the power is a whole number, hexadecimal included
        {"1E-$1", 0.1},
        {"1E0", 1},
        {"123456789012.34", 123456789012.34},
        {"0.1", 0.1},
        {"1E-400", 0},
        {"0E2147483647", 0},
    };
    for (const auto& c : cases) {
        const auto value = ParseDecimalNumber(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(*value, c.value) << c.text;
    }
}

// Too large a value still counts as a number, so a caller must be ready for infinity. The power
// itself has to fit 32 bits: "1E2147483647" is infinite, but "1e99999999999" is refused.
TEST(ParseDecimalNumber, BeyondTheRangeOfDoubleIsInfinite) {
    for (const char* text : {"1E400", "1E2147483647", "-1E400"}) {
        const auto value = ParseDecimalNumber(text);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isinf(*value)) << text;
    }
}

// Hexadecimal is accepted in the power only: "1E$2" is 100, while "$1F" is no decimal number.
TEST(ParseDecimalNumber, InvalidForms) {
    const char* cases[] = {
        "", "+", "-", ".", "-.", "1,50", ",5", "1.5.2", " 1.5", "1.5 ", "1 .5", "e5", ".e1",
        "1e", "1E+", "1E-", "1e1.5", "1e 5", "1e99999999999", "x1", "1x", "1..5", "$1F", "1E$",
        "inf", "nan", "0x10", "1d5", "\t1",
    };
    for (const char* text : cases) EXPECT_FALSE(ParseDecimalNumber(text).has_value()) << text;
}

// The third argument, 15, limits the whole digits, and the limit applies after rounding:
// 999999999999999.99995 carries to 1000000000000000, which has 16, and gives nullopt. Rounding
// goes by magnitude, so -0.00005 becomes -0.0001, while -0.00004 becomes 0.0000 and loses its
// minus.
TEST(FixedDecimalText, TheExactValueRoundedHalfAwayFromZero) {
    struct Case {
        const char* text;
        int decimals;
        std::optional<std::string> fixed;
    };
    const Case cases[] = {
        {"1.5e2", 4, "150.0000"},
        {"-0.00004", 4, "0.0000"},
        {"-0.00005", 4, "-0.0001"},
        {"0.99995", 4, "1.0000"},
        {"9.99995", 4, "10.0000"},
        {"999999999999999.99995", 4, std::nullopt},  // rounds to 16 whole digits
        {"999999999999999.9999", 4, "999999999999999.9999"},
        {"000123.4500", 2, "123.45"},
        {"123.455", 2, "123.46"},
        {"-123.454", 2, "-123.45"},
        {"5", 0, "5"},
        {"4.5", 0, "5"},
        {"-4.5", 0, "-5"},
        {"0", 4, "0.0000"},
        {"0E40", 4, "0.0000"},
        {"-000.000e2147483647", 4, "0.0000"},
        {"-0", 4, "0.0000"},
        {".5", 4, "0.5000"},
        {"5.", 4, "5.0000"},
        {"+12E-2", 4, "0.1200"},
        {"1e15", 4, std::nullopt},
        {"1e14", 4, "100000000000000.0000"},
        {"1e2147483647", 4, std::nullopt},
        {"1e-2147483648", 4, "0.0000"},
        {"12345678901234567890123456789E-20", 4, "123456789.0123"},
        {"$10", 4, std::nullopt},  // not a decimal text: never asked (REQUIRES), here no digits
    };
    for (const Case& c : cases) {
        // Keeps the formatter's precondition. Infinite values do pass, so 1e2147483647 has to be
        // turned down by the formatter itself.
        if (!ParseDecimalNumber(c.text)) continue;
        EXPECT_EQ(FixedDecimalText(c.text, c.decimals, 15), c.fixed) << c.text;
    }
}

}  // namespace
}  // namespace kalv

/*
 * Checks two parsers of 32-bit integers, a lenient one that also reads hexadecimal and a strict
 * one for signed decimals. Both give an empty optional for text they refuse, so a refusal can't be
 * mistaken for 0.
 */
#include "util/IntegerText.h"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(IntegerText, ParsesDecimalAndHexadecimal) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF wraps to -1, while decimal 2147483648 is
    // refused as out of range. Leading spaces are accepted, trailing ones are not.
    const Case cases[] = {
        {"0", 0},           {"15", 15},          {"-1", -1},           {"+7", 7},
        {"  12", 12},       {"0x10", 16},        {"0X1f", 31},         {"$10", 16},
        {"-0x10", -16},     {"0xFFFFFFFF", -1},  {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},            {"0x100000000", std::nullopt},
        {"", std::nullopt}, {" ", std::nullopt}, {"yes", std::nullopt}, {"12 ", std::nullopt},
        {"1.5", std::nullopt}, {"0x", std::nullopt}, {"-", std::nullopt}, {"12abc", std::nullopt},
        {"0x1G", std::nullopt}, {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntegerText, SignedDecimalTakesASignAndDecimalDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Here spaces are refused on either side. The smallest value has a magnitude one above the
    // largest, so the range check must take the sign into account.
    const Case cases[] = {
        {"0", 0},           {"-0", 0},           {"+7", 7},             {"-3", -3},
        {"007", 7},         {"2147483647", 2147483647},                 {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},            {"-2147483649", std::nullopt},
        {"$10", std::nullopt},                   {"0x10", std::nullopt}, {"1e3", std::nullopt},
        {" 7", std::nullopt}, {"7 ", std::nullopt}, {"7 8", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt}, {"+-7", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSignedDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace kalv

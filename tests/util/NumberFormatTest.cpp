/*
 * Checks the general number format, which writes up to 15 significant digits and turns to
 * scientific form for very large and very small values. A table fixes the expected texts. The
 * later tests compare the quick way with FormatGeneralByDigits, which serves as the reference, on
 * chosen and on random doubles.
 */
#include "util/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kalv {
namespace {

TEST(NumberFormat, GeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounding to 15 digits comes before the choice of form: 999999999999999.9 becomes 1E15 and is
    // then too long for fixed form, while 999999999999999 still fits. Trailing zeros are dropped,
    // and negative zero loses its sign.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1, "-1"},
        {12.5, "12,5"},
        {12.50, "12,5"},
        {100.00, "100"},
        {0.5, "0,5"},
        {-0.5, "-0,5"},
        {10001, "10001"},
        {30025, "30025"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456.789, "123456,789"},
        {999999999999999, "999999999999999"},      // 15 integer digits: fixed
        {999999999999999.9, "1E15"},               // rounds to 16 digits
        {1e15, "1E15"},
        {-1e15, "-1E15"},
        {1234567890123456, "1,23456789012346E15"},
        {123456789012345678901.0, "1,23456789012346E20"},
        {1.5e300, "1,5E300"},
        {0.0001, "0,0001"},                         // not below 0.0001: fixed
        {0.00012345, "0,00012345"},
        {0.0000999, "9,99E-5"},
        {0.00001, "1E-5"},
        {0.000015, "1,5E-5"},
        {-0.000015, "-1,5E-5"},
        {1e-300, "1E-300"},
        {9.999999999999999, "10"},
        {0.99999999999999999, "1"},
        {1.000000000000001, "1"},                   // 16th digit rounded away
        {1.00000000000001, "1,00000000000001"},     // 15 digits: kept
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, ','), c.text) << c.value;
}

TEST(NumberFormat, SeparatorComesFromTheCaller) {
    EXPECT_EQ(FormatGeneral(12.5, '.'), "12.5");
    EXPECT_EQ(FormatGeneral(1.5e-5, '.'), "1.5E-5");
    // A whole number carries no separator.
    EXPECT_EQ(FormatGeneral(100, '.'), "100");
}

// The quick way for short decimals must write what the decimal conversion writes.
void ExpectSameAsByDigits(double value) {
    char buffer[kGeneralTextMax];
    const std::string reference = FormatGeneralByDigits(value, ',');
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to its next value. The
    // hexfloat output shows the exact double, which decimal digits could blur.
    ASSERT_EQ(FormatGeneralTo(buffer, value, ','), reference) << std::hexfloat << value;
    ASSERT_EQ(FormatGeneral(value, ','), reference) << std::hexfloat << value;
}

// A value and its neighbouring doubles, with either sign.
void ExpectSameAround(double value) {
    // The second neighbour is taken towards 1e300, not infinity, so the largest double steps down
    // and stays finite, and 1e300 itself is simply tried again.
    for (double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
        ExpectSameAsByDigits(v);
        ExpectSameAsByDigits(-v);
    }
}

TEST(NumberFormat, QuickWayAgreesOnTrickyValues) {
    // These lie where a shortcut is likely to slip: around 0.0001 and 1e15, where the form
    // changes, near 2^53 = 9007199254740992, where doubles stop holding every integer, and at
    // decimals such as 2.675 that have no exact double.
    const double values[] = {
        0.0001, 0.00010000000000000001, 0.000099999999999999991, 0.00015, 0.000123456,
        0.001, 0.01, 0.1, 0.3, 0.1 + 0.2, 0.7, 0.25, 0.125, 0.0625, 1.0 / 3, 2.0 / 3,
        1, 9, 10, 99.99, 100, 123.45, 1234.5678, 0.999999, 9.999999, 999999.999999,
        99999999.999999, 999999999.999999, 123456789012.345, 999999999999.999,
        99999999999999.9, 999999999999999, 999999999999999.9, 1e15, 1e15 - 0.5, 1e15 - 1,
        9007199254740991.0, 9007199254740992.0, 4503599627370495.5, 1e-5, 1.5e-5, 5e-7,
        123456.7890123, 0.1234567, 1.0000001, 1.000001, 1.00000000000001, 1.000000000000001,
        9.999999999999999, 9.99999999999999, 0.99999999999999999, 1e14 + 0.5, 1e14 + 0.25,
        1e9 + 0.000001, 1e8 + 0.000001, 4.35, 2.675, 1.005, 0.015, 1.45, 8.675, 1e300,
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::epsilon(),
    };
    for (const double v : values) ExpectSameAround(v);
}

TEST(NumberFormat, QuickWayAgreesOnRandomValues) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(20241220);
    constexpr double kScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    for (int i = 0; i < 40000; ++i) {
        // A decimal of up to 16 digits with 0..7 decimals, as prices and codes are.
        const int digits = 1 + static_cast<int>(random() % 16);
        // With 3 digits the limit is 1000 and r runs from 0 to 999.
        const std::uint64_t limit = static_cast<std::uint64_t>(std::pow(10.0, digits));
        const auto r = static_cast<double>(random() % limit);
        // For example, r = 12345 with scale 1e2 tests 123.45 and its neighbours.
        ExpectSameAround(r / kScales[random() % 8]);
        // Any double, from its bits.
        const std::uint64_t bits = random();
        // Random bits also produce infinities, NaNs and denormals. Comparing texts works for NaN
        // too, where comparing values would not.
        double any;
        std::memcpy(&any, &bits, sizeof any);
        ExpectSameAsByDigits(any);
        // Values near the ends of the quick way's range.
        ExpectSameAsByDigits(std::ldexp(static_cast<double>(random() >> 11), -53 - static_cast<int>(random() % 20)));
        // Dividing by 2^53 spreads the values evenly from 0 up to about 1e15, the upper end of
        // fixed form.
        ExpectSameAsByDigits(1e15 * static_cast<double>(random() >> 11) / 9007199254740992.0);
    }
}

}  // namespace
}  // namespace kalv

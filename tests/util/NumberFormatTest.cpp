#include "util/NumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace kalv {
namespace {

TEST(NumberFormat, GeneralFormat) {
    struct Case {
        double value;
        const char* text;
    };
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
    EXPECT_EQ(FormatGeneral(100, '.'), "100");
}

}  // namespace
}  // namespace kalv

#include "util/GroupedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kalv {
namespace {

TEST(GroupedNumberTest, FixedDecimalsWithTheWholePartGroupedByThree) {
    const struct {
        double value;
        int decimals;
        const char* expected;  // "_" stands for the no-break space
    } cases[] = {
        {1250, 2, "1_250,00"},
        {1250, 0, "1_250"},
        {12.5, 2, "12,50"},
        {12.345, 2, "12,35"},       // half up on the digits the general format shows
        {12.344999, 2, "12,34"},
        {0.5, 0, "1"},
        {0.49, 0, "0"},
        {0.004, 2, "0,00"},
        {-0.004, 2, "0,00"},        // no "-" before a zero
        {-1234567.891, 1, "-1_234_567,9"},
        {999.995, 2, "1_000,00"},   // the carry makes a new group
        {999999.5, 0, "1_000_000"},
        {100, 4, "100,0000"},
        {0.00012, 4, "0,0001"},     // the general format's scientific form, read back
        {0.00015, 4, "0,0002"},
        {1e15, 0, "1_000_000_000_000_000"},
        {1.5e20, 1, "150_000_000_000_000_000_000,0"},
        {0, 3, "0,000"},
        {123, 1, "123,0"},
        {1234, 3, "1_234,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatFixedGrouped(c.value, c.decimals, ',', "_"), c.expected);
    }
    EXPECT_EQ(FormatFixedGrouped(1250, 2, '.'), "1\xA0" "250.00") << "the no-break space of windows-1251";
}

TEST(GroupedNumberTest, NotANumberAndInfinitiesKeepTheGeneralText) {
    EXPECT_EQ(FormatFixedGrouped(std::numeric_limits<double>::quiet_NaN(), 2, ','), "NAN");
    EXPECT_EQ(FormatFixedGrouped(std::numeric_limits<double>::infinity(), 2, ','), "INF");
    EXPECT_EQ(FormatFixedGrouped(-std::numeric_limits<double>::infinity(), 0, ','), "-INF");
}

}  // namespace
}  // namespace kalv

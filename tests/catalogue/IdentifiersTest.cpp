#include "catalogue/Identifiers.h"

#include <gtest/gtest.h>

#include <climits>

namespace kalv {
namespace {

struct SubgroupIdCase {
    std::int32_t subgroup_code, group_code, id;
};

TEST(MakeSubgroupId, GroupTimesTenThousandPlusCode) {
    const SubgroupIdCase cases[] = {
        {3, 12, 120003},
        {0, 0, 0},
        {9999, 0, 9999},
        {10005, 12, 130005},  // falls into the next group's range
        {-1, 12, 119999},     // falls into the previous group's range
        {0, 99999, 999990000},
        {5, -2, -19995},
        // 32-bit wrap: 214749 * 10000 = 2147490000 is past INT32_MAX by 6353.
        {0, 214749, static_cast<std::int32_t>(2147490000u)},
        {INT32_MAX, 1, static_cast<std::int32_t>(10000u + 2147483647u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeSubgroupId(c.subgroup_code, c.group_code), c.id)
            << c.group_code << " " << c.subgroup_code;
}

struct ItemIdCase {
    std::int32_t item_code, subgroup_id;
    const char* id;
};

TEST(MakeItemId, PaddedToNineAndSixCharacters) {
    const ItemIdCase cases[] = {
        {7, 120003, "000120003000007"},
        {0, 0, "000000000000000"},
        {999999, 999999999, "999999999999999"},
        {1234567, 120003, "0001200031234567"},  // seven digits: 16 characters, not cut
        {5, 1234567890, "1234567890000005"},    // ten-digit subgroup identifier, not cut
        {-5, 120003, "0001200030000-5"},        // zeros in front of the minus sign
        {3, -7, "0000000-7000003"},
        {INT32_MIN, INT32_MIN, "-2147483648-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeItemId(c.item_code, c.subgroup_id), c.id);
}

TEST(NextCode, OneAboveInWrapping32BitArithmetic) {
    const struct {
        std::int32_t last;
        std::int32_t next;
    } cases[] = {{0, 1}, {9, 10}, {-5, -4}, {999999, 1000000}, {2147483647, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(NextCode(c.last), c.next) << c.last;
}

}  // namespace
}  // namespace kalv

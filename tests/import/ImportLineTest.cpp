#include "import/ImportLine.h"

#include <gtest/gtest.h>

#include <string>

#include "util/CodePage.h"

namespace kalv {
namespace {

std::string W(std::string_view cp1251) { return std::string(cp1251); }

TEST(ClassifyImportLine, DecidedBeforeTrimming) {
    EXPECT_EQ(ClassifyImportLine(""), ImportLineKind::Empty);
    EXPECT_EQ(ClassifyImportLine("*"), ImportLineKind::Comment);
    EXPECT_EQ(ClassifyImportLine("* comment | 1 | 2"), ImportLineKind::Comment);
    EXPECT_EQ(ClassifyImportLine(" *"), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("\t*"), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("   "), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("5|a|1|b|c"), ImportLineKind::Item);
}

TEST(ParseItemLine, CorrectLines) {
    const std::string name70(70, 'n');
    const std::string note70(70, 'p');
    const struct {
        std::string line;
        ImportItem item;
    } cases[] = {
        {W("5|Болт М8|1.50|шт|оцинкованный"_w),
         {5, W("Болт М8"_w), 1.5, W("шт"_w), W("оцинкованный"_w)}},
        {W("5||Болт|1.50|шт|М8"_w), {5, W("Болт"_w), 1.5, W("шт"_w), W("М8"_w)}},
        {W("5| |1.50|шт|М8"_w), {5, "", 1.5, W("шт"_w), W("М8"_w)}},
        {"$1F|a|1|b|c", {31, "a", 1, "b", "c"}},
        {"-0|a|1|b|c", {0, "a", 1, "b", "c"}},
        {"$FFFFFFFF|a|1|b|c", {-1, "a", 1, "b", "c"}},
        {"-2147483648|a|1|b|c", {-2147483648, "a", 1, "b", "c"}},
        {"5|" + name70 + "|1|b|c", {5, std::string(64, 'n'), 1, "b", "c"}},
        {"5|a|1|abcdefghij|c", {5, "a", 1, "abcdefgh", "c"}},
        {"5|a|1|b|" + note70, {5, "a", 1, "b", std::string(64, 'p')}},
        {"  5 | a b |  1.5e2 | kg |  c  ", {5, "a b", 150, "kg", "c"}},
        {"|5|a|1|b|c|", {5, "a", 1, "b", "c"}},
        {"5|a|1|b|c|extra|more", {5, "a", 1, "b", "c"}},
        {"5|\ta\t|.5|b|c\t", {5, "\ta\t", 0.5, "b", "c\t"}},
        {"5|a| 2. |b|c", {5, "a", 2, "b", "c"}},
    };
    for (const auto& c : cases) {
        const auto item = ParseItemLine(c.line);
        ASSERT_TRUE(item.has_value()) << c.line;
        EXPECT_EQ(*item, c.item) << c.line;
    }
}

TEST(ParseItemLine, IncorrectLines) {
    const std::string cases[] = {
        W("5|Болт|1.50|шт|"_w),    // no fifth field
        W("5|Болт|1.50|шт"_w),     // no fifth field
        W("5|Болт|1,50|шт|М8"_w),  // comma in the price
        W("x5|Болт|1.50|шт|М8"_w), // the code is not a number
        "     ",                    // blanks only
        " *|a|1|b|c",               // not a comment: its first field is not a number
        "*5|a|1|b|c",
        "2147483648|a|1|b|c",       // a decimal code beyond the 32-bit range
        "5 1|a|1|b|c",              // a blank inside the code
        "5||||",
        "5|a|b|c|d",                // field 3 is not a number
        "5|a||1|b",                 // empty field not counted: the price is "b"
        "",
        "|||||",
    };
    for (const auto& line : cases) EXPECT_FALSE(ParseItemLine(line).has_value()) << line;
}

}  // namespace
}  // namespace kalv

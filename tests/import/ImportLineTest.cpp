/*
 * Checks how one line of an import file is classified and turned into an item. Tables give the
 * exact item, or the refusal, for chosen lines. ParseItemLine is then compared over 60,000
 * generated lines with a reference that applies the field and number routines one step at a time,
 * so a change to either side that alters a result shows up as a disagreement.
 */
#include "import/ImportLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "import/CharSet.h"
#include "import/FieldSplit.h"
#include "import/NumberForms.h"
#include "util/CodePage.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

// Makes a std::string of a literal that is already windows-1251; no bytes are converted.
std::string W(std::string_view cp1251) { return std::string(cp1251); }

// The first byte decides: a "*" there makes a comment, and only a line of no bytes is empty. A
// line of blanks is therefore an Item, which ParseItemLine then refuses.
TEST(ClassifyImportLine, DecidedBeforeTrimming) {
    EXPECT_EQ(ClassifyImportLine(""), ImportLineKind::Empty);
    EXPECT_EQ(ClassifyImportLine("*"), ImportLineKind::Comment);
    EXPECT_EQ(ClassifyImportLine("* comment | 1 | 2"), ImportLineKind::Comment);
    EXPECT_EQ(ClassifyImportLine(" *"), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("\t*"), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("   "), ImportLineKind::Item);
    EXPECT_EQ(ClassifyImportLine("5|a|1|b|c"), ImportLineKind::Item);
}

// The last member of an item is the price text as it stood in the line, beside the parsed value:
// "1.50" and 1.5. Bars in a row are one separator, so "5||Болт|1.50|шт|М8" still has Болт as its
// name, while the blank between bars in "5| |1.50|шт|М8" is an empty name. Fields after the fifth
// are ignored.
TEST(ParseItemLine, CorrectLines) {
    const std::string name70(70, 'n');
    const std::string note70(70, 'p');
    const struct {
        std::string line;
        ImportItem item;
    } cases[] = {
        {W("5|Болт М8|1.50|шт|оцинкованный"_w),
         {5, W("Болт М8"_w), 1.5, W("шт"_w), W("оцинкованный"_w), "1.50"}},
        {W("5||Болт|1.50|шт|М8"_w), {5, W("Болт"_w), 1.5, W("шт"_w), W("М8"_w), "1.50"}},
        {W("5| |1.50|шт|М8"_w), {5, "", 1.5, W("шт"_w), W("М8"_w), "1.50"}},
        {"$1F|a|1|b|c", {31, "a", 1, "b", "c", "1"}},
        {"-0|a|1|b|c", {0, "a", 1, "b", "c", "1"}},
        {"$FFFFFFFF|a|1|b|c", {-1, "a", 1, "b", "c", "1"}},
        {"-2147483648|a|1|b|c", {-2147483648, "a", 1, "b", "c", "1"}},
        {"5|" + name70 + "|1|b|c", {5, std::string(64, 'n'), 1, "b", "c", "1"}},
        {"5|a|1|abcdefghij|c", {5, "a", 1, "abcdefgh", "c", "1"}},
        {"5|a|1|b|" + note70, {5, "a", 1, "b", std::string(64, 'p'), "1"}},
        {"  5 | a b |  1.5e2 | kg |  c  ", {5, "a b", 150, "kg", "c", "1.5e2"}},
        {"|5|a|1|b|c|", {5, "a", 1, "b", "c", "1"}},
        {"5|a|1|b|c|extra|more", {5, "a", 1, "b", "c", "1"}},
        {"5|\ta\t|.5|b|c\t", {5, "\ta\t", 0.5, "b", "c\t", ".5"}},
        {"5|a| 2. |b|c", {5, "a", 2, "b", "c", "2."}},
    };
    for (const auto& c : cases) {
        const auto item = ParseItemLine(c.line);
        ASSERT_TRUE(item.has_value()) << c.line;
        EXPECT_EQ(*item, c.item) << c.line;
    }
}

// Bars at the end add no fields, so "5||||" has one field, and a line ending right after the
// unit's bar has four.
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

// The item of a line by the routines themselves: the line trimmed, then GetNthField for each of
// the five fields, the numbers parsed and the texts cut to their widths.
std::optional<ImportItem> ItemByTheRoutines(std::string_view line) {
    // The cut comes before the trimming, so leading blanks use up part of the capacity and bytes
    // beyond it do not move up when the blanks go.
    std::string w = Capped(line);
    TrimBlanks(w);
    if (w.empty()) return std::nullopt;
    std::string fields[5];
    // Fields are numbered from 1 and the array from 0; number 0 would ask for the whole text. The
    // first missing field refuses the line.
    for (std::uint8_t n = 1; n <= 5; ++n)
        if (!GetNthField(ImportSeparators, w, n, fields[n - 1])) return std::nullopt;
    const auto code = ParseWholeNumber(fields[0]);
    const auto price = ParseDecimalNumber(fields[2]);
    if (!code || !price) return std::nullopt;
    // Texts are cut only after both numbers have parsed. A text that is too long is shortened and
    // never refuses the line.
    CutToCapacity(fields[1], kImportNameWidth);
    CutToCapacity(fields[3], kImportUnitWidth);
    CutToCapacity(fields[4], kImportNoteWidth);
    return ImportItem{*code, fields[1], *price, fields[3], fields[4], fields[2]};
}

TEST(ParseItemLine, AgreesWithTheFieldRoutinesOnRandomLines) {
    // The fixed seed repeats the same lines on each run, so a failure can be reproduced.
    std::mt19937 random(5);
    // Bars and blanks are repeated to come up more often. The "\xC0\xFF" bytes bring in values
    // beyond ASCII.
    const std::string alphabet = std::string("||||    \t0123456789.-+$ABFabfex,*") + "\xC0\xFF";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    // Up to 300 bytes, so that some lines pass the 255 bytes the field routines see.
    std::uniform_int_distribution<int> length_of(0, 300);
    int correct = 0;
    for (int n = 0; n < 60000; ++n) {
        std::string line;
        if (random() % 2 == 0) {
            const int length = length_of(random);
            for (int i = 0; i < length; ++i) line += alphabet[pick(random)];
        } else {  // five fields of plausible shapes, separated by runs of bars and blanks
            // Codes run from -100 to 1899. Names and notes reach 79 characters and units 11, past
            // their widths of 64 and 8. An empty part with no blanks around it joins the bars on
            // both sides into one separator and shifts the later fields down.
            const std::string parts[] = {std::to_string(static_cast<int>(random() % 2000) - 100),
                                         std::string(random() % 80, 'n'),
                                         std::to_string(random() % 1000) + "." +
                                             std::to_string(random() % 100),
                                         std::string(random() % 12, 'u'),
                                         std::string(random() % 80, 'p')};
            for (const std::string& part : parts) {
                line += std::string(random() % 3, ' ') + part + std::string(random() % 3, ' ');
                line += std::string(1 + random() % 2, '|');
            }
            if (random() % 3 == 0) line.pop_back();
        }
        const auto expected = ItemByTheRoutines(line);
        const auto item = ParseItemLine(line);
        ASSERT_EQ(item.has_value(), expected.has_value()) << line;
        if (expected) {
            ASSERT_EQ(*item, *expected) << line;
            ++correct;
        }
    }
    // Keeps the comparison from passing on refusals alone: more than 10,000 of the lines must have
    // given an item.
    EXPECT_GT(correct, 10000);
}

}  // namespace
}  // namespace kalv

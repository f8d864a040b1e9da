#include "import/ImportText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/CodePage.h"

namespace kalv {
namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    ImportLineReader reader(text);
    while (!reader.AtEnd()) lines.emplace_back(reader.ReadLine());
    return lines;
}

using Lines_ = std::vector<std::string>;

TEST(ImportLineReader, LineEnds) {
    const struct {
        std::string text;
        Lines_ lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r\r", {"", ""}},
        {"a\r\n\n", {"a", ""}},
        {"a\tb\x01\xFF\r", {"a\tb\x01\xFF"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(ImportLineReader, OnlyTheFirst255BytesOfALine) {
    const std::string b255(255, 'b');
    const struct {
        std::string text;
        Lines_ lines;
    } cases[] = {
        {b255 + "\r\nz", {b255, "z"}},
        {b255 + "c\r\nz", {b255, "z"}},
        {std::string(300, 'b') + "\nz\r", {b255, "z"}},
        {std::string(1000, 'b'), {b255}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.lines);
}

TEST(DecodeImportText, CtrlZEndsTheFile) {
    EXPECT_EQ(DecodeImportText("a\r\nb\x1A" "c\r\nd"), "a\r\nb");
    EXPECT_EQ(DecodeImportText("\x1A" "abc"), "");
    EXPECT_EQ(DecodeImportText("abc\x1A"), "abc");
}

TEST(DecodeImportText, Windows1251AndUtf8) {
    const std::string cp1251("5|Болт М8|1.50|шт|оцинкованный\r\n"_w);
    const std::string utf8 = "5|Болт М8|1.50|шт|оцинкованный\r\n";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"plain ascii\r\n", "plain ascii\r\n"},
        {cp1251, cp1251},                   // not valid UTF-8: taken as it is
        {utf8, cp1251},                     // valid UTF-8 with Russian letters: converted
        {"\xEF\xBB\xBF" + utf8, cp1251},    // byte-order mark dropped
        {"\xEF\xBB\xBFplain", "plain"},
        {"\xEF\xBB\xBF", ""},
        {"1|\xE4\xB8\xAD|1|x|y", "1|?|1|x|y"},           // a character without a windows-1251 form
        {"\xEF\xBB\xBF" "a\xFF" "b", "a?b"},             // marked UTF-8 with a bad byte
        {utf8 + "\x1A\xFF\xFE", cp1251},                // only the bytes before Ctrl+Z decide
        {"\xE2\x82\xAC", "\x88"},                       // the euro sign has a windows-1251 form
        // The first non-ASCII byte anywhere decides, however far in.
        {"0123456789abcdef\xE2\x82\xAC", "0123456789abcdef\x88"},
        {"01234567\xE2\x82\xAC", "01234567\x88"},
        {"0123456789abcdefgh", "0123456789abcdefgh"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeImportText(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace kalv

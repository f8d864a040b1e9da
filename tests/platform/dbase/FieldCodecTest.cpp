// The text reads of stored values (blank trimming, NumberText) against straightforward
// versions of the same rules, on many random values of the shapes stored fields take.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/dbase/FieldCodec.h"

namespace kalv::dbase::test {
namespace {

std::string_view PlainTrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

std::string_view PlainTrim(std::string_view s) {
    s = PlainTrimRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The rules of NumberText written out with the library's searches.
std::string PlainNumberText(std::string_view raw, char separator) {
    std::string_view v = PlainTrim(raw);
    if (v.empty() || v.front() == '*')
        return {};
    const auto point = v.find('.');
    if (point == std::string_view::npos)
        return std::string(v);
    if (v.find_first_of("eE") != std::string_view::npos) {
        std::string s(v);
        s[point] = separator;
        return s;
    }
    while (v.size() > point + 1 && v.back() == '0') v.remove_suffix(1);
    if (v.size() == point + 1)
        v.remove_suffix(1);
    const bool negative = !v.empty() && v.front() == '-';
    const std::string_view digits = negative ? v.substr(1) : v;
    if (digits.empty() || digits.find_first_not_of("0.") == std::string_view::npos)
        return "0";
    std::string s = negative ? "-" : "";
    if (digits.front() == '.')
        s += '0';
    s += digits;
    if (const auto p = s.find('.'); p != std::string::npos)
        s[p] = separator;
    return s;
}

TEST(FieldCodec, TrimsAndNumberTextsAgreeWithThePlainRulesOnRandomValues) {
    std::mt19937 random(11);
    const std::string alphabet = std::string("  0123456789.-*eEx") + '\0';
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length_of(0, 40);
    std::uniform_int_distribution<int> shape_of(0, 3);
    std::string scratch;
    for (int n = 0; n < 300000; ++n) {
        const auto length = static_cast<std::size_t>(length_of(random));
        std::string raw;
        switch (shape_of(random)) {
            case 0:  // any bytes of the alphabet
                for (std::size_t i = 0; i < length; ++i) raw += alphabet[pick(random)];
                break;
            case 1: {  // a stored number: blanks, sign, digits, point, digits (zeros often)
                std::string v = random() % 4 == 0 ? "-" : "";
                const int whole = static_cast<int>(random() % 8);
                for (int i = 0; i < whole; ++i) v += static_cast<char>('0' + random() % 10);
                if (random() % 3 != 0) {
                    v += '.';
                    const int fraction = static_cast<int>(random() % 6);
                    for (int i = 0; i < fraction; ++i)
                        v += random() % 2 == 0 ? '0' : static_cast<char>('0' + random() % 10);
                }
                raw = std::string(length > v.size() ? length - v.size() : 0, ' ') + v;
                break;
            }
            default:  // text padded with blanks, sometimes NULs, a blank inside
                raw = std::string(length / 2, 'a');
                if (!raw.empty() && random() % 2 == 0)
                    raw[raw.size() / 2] = ' ';
                raw.insert(0, random() % 3 == 0 ? 9 : 0, ' ');
                raw += std::string(length - length / 2, random() % 5 == 0 ? '\0' : ' ');
                if (random() % 4 == 0)
                    raw += ' ';
                break;
        }
        SCOPED_TRACE("[" + raw + "]");
        ASSERT_EQ(TrimBlanksRight(raw), PlainTrimRight(raw));
        ASSERT_EQ(TrimBlanks(raw), PlainTrim(raw));
        for (const char separator : {',', '.'}) {
            const std::string expected = PlainNumberText(raw, separator);
            ASSERT_EQ(NumberText(raw, separator, scratch), expected);
            ASSERT_EQ(NumberText(raw, separator), expected);
        }
    }
}

}  // namespace
}  // namespace kalv::dbase::test

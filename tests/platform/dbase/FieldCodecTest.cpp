// The text reads of stored values (blank trimming, NumberText, and their readers of mapped
// records) and the parse of stored numbers against straightforward versions of the same rules,
// on many random values of the shapes stored fields take.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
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

std::optional<double> PlainStoredNumber(std::string_view raw);

// Whether a stored value is not a number: not blank, not starred, and not a number by the plain
// rules.
bool PlainNotANumber(std::string_view raw) {
    const std::string_view v = PlainTrim(raw);
    return !v.empty() && v.front() != '*' && !PlainStoredNumber(raw);
}

// The rules of NumberText written out with the library's searches (empty for a value that is
// not a number).
std::string PlainNumberText(std::string_view raw, char separator) {
    std::string_view v = PlainTrim(raw);
    if (v.empty() || v.front() == '*' || PlainNotANumber(raw))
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

// The rules of ParseStoredNumber written out: the trimmed text as a decimal number (a leading
// "+" and a point without digits before it allowed), nothing for blanks or a "*".
std::optional<double> PlainStoredNumber(std::string_view raw) {
    const std::string_view v = PlainTrim(raw);
    if (v.empty() || v.front() == '*')
        return std::nullopt;
    std::string s(v);
    if (s.front() == '+')
        s.erase(0, 1);
    if (!s.empty() && s.front() == '-' && v.front() == '+')
        return std::nullopt;  // "+-3"

    if (!s.empty() && s.front() == '.')
        s.insert(0, "0");
    if (s.size() > 1 && s[0] == '-' && s[1] == '.')
        s.insert(1, "0");
    double value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TEST(FieldCodec, TrimsAndNumberTextsAgreeWithThePlainRulesOnRandomValues) {
    std::mt19937 random(11);
    const std::string alphabet = std::string("  0123456789.-*eEx") + '\0';
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length_of(0, 40);
    std::uniform_int_distribution<int> shape_of(0, 4);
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
            case 4:  // bytes of any value
                for (std::size_t i = 0; i < length; ++i) raw += static_cast<char>(random() % 256);
                break;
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
        ASSERT_EQ(ParseStoredNumber(raw), PlainStoredNumber(raw));
        // The readers of mapped records, on the value placed after bytes of any kind.
        std::string record;
        for (std::size_t i = 0; i < kMappedReadBehind + random() % 8; ++i)
            record += alphabet[pick(random)];
        const std::size_t at = record.size();
        record += raw;
        const char* field = record.data() + at;
        const std::string_view text = MappedText(field, raw.size());
        ASSERT_EQ(text, PlainTrimRight(raw));
        ASSERT_EQ(text.data(), field);
        char number_text[kNumberTextSize];
        for (const char separator : {',', '.'}) {
            const std::string expected = PlainNumberText(raw, separator);
            const bool not_a_number = PlainNotANumber(raw);
            ASSERT_EQ(NumberText(raw, separator, scratch), expected);
            ASSERT_EQ(IsNotANumber(NumberText(raw, separator, scratch)), not_a_number);
            ASSERT_EQ(NumberText(raw, separator), expected);
            if (!raw.empty() && raw.size() <= 32) {
                const std::string_view mapped =
                    MappedNumberText(field, raw.size(), separator, number_text);
                ASSERT_EQ(mapped, expected);
                ASSERT_EQ(IsNotANumber(mapped), not_a_number);
            }
        }
    }
}

// A mapped field may be read behind its start but never past its end: fields that end at the
// last byte before a page that cannot be read, of every length, read right (a read past them
// would fault). Long texts are trimmed 32 bytes at a time.
TEST(FieldCodec, MappedReadersStopAtTheFieldsEnd) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    char* bytes = static_cast<char*>(m);
    ASSERT_EQ(mprotect(bytes + page, page, PROT_NONE), 0);
    char* end = bytes + page;
    char number_text[kNumberTextSize];
    for (std::size_t length = 1; length <= 254; ++length) {
        SCOPED_TRACE(length);
        std::memset(bytes, 'x', page);
        char* field = end - length;
        std::memset(field, ' ', length);
        field[0] = 'a';
        EXPECT_EQ(MappedText(field, length), "a");
        field[length - 1] = 'z';
        EXPECT_EQ(MappedText(field, length).size(), length);
        if (length <= 32) {
            std::memset(field, ' ', length);
            field[length - 1] = '5';
            EXPECT_EQ(MappedNumberText(field, length, ',', number_text), "5");
            if (length >= 3) {
                std::memcpy(field + length - 3, "2.5", 3);
                EXPECT_EQ(MappedNumberText(field, length, ',', number_text), "2,5");
            }
        }
    }
    munmap(m, 2 * page);
}

}  // namespace
}  // namespace kalv::dbase::test

/*
 * Reads the whole and decimal numbers of an import line and turns a decimal text into fixed-point
 * digits without passing through binary floating point. Both parsers reject a text on the first
 * character that does not fit, and the exponent of a decimal number goes through the whole-number
 * parser, "$" form included. FixedDecimalText works on a digit string and a decimal point
 * position, does no checking of its own and so depends on ParseDecimalNumber having accepted the
 * text first.
 */
#include "import/NumberForms.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>

#include <locale.h>

namespace kalv {

namespace {

// The "C" locale, so that the point is the separator whatever the program's locale says.
locale_t CLocale() {
    // Created on the first call and kept for the life of the program, so it is never freed.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c_locale;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::int32_t> ParseHex(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int d = HexValue(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
        // Testing after each digit keeps value below 2^36, so a text of any length cannot overflow
        // it, and leading zeros do no harm.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(value);
    // Unsigned negation wraps without undefined behaviour: "-$1" gives 0xFFFFFFFF, which is -1,
    // and "-$80000000" stays -2147483648.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}

std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // The negative side reaches one further, so "-2147483648" is accepted while "2147483648" is
    // not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (!text.empty() && text[0] == '$') return ParseHex(text.substr(1), negative);
    return ParseDecimal(text, negative);
}

std::optional<double> ParseDecimalNumber(std::string_view text) {
    // The mantissa is checked here and handed to the converter in its plain form; the power of
    // ten is the whole-number form and is added to the exponent.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass and "." does
    // not.
    if (digits == 0) return std::nullopt;
    const std::string_view mantissa = text.substr(0, i);
    std::int64_t power = 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        const auto exponent = ParseWholeNumber(text.substr(i + 1));
        if (!exponent) return std::nullopt;
        power = *exponent;
    } else if (i != text.size()) {
        return std::nullopt;
    } else {
        // Most prices have no power of ten: the text itself, without a "+", converted exactly
        // (the nearest double, as strtod gives it); anything out of range goes the long way.
        const std::string_view plain = mantissa.front() == '+' ? mantissa.substr(1) : mantissa;
        double value = 0;
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (error == std::errc() && end == plain.data() + plain.size()) return value;
    }
    // The power is written out again in decimal because strtod does not know the "$" form: "2e$A"
    // becomes "2e10".
    std::string plain(mantissa);
    plain += 'e';
    plain += std::to_string(power);
    return strtod_l(plain.c_str(), nullptr, CLocale());
}

std::optional<std::string> FixedDecimalText(std::string_view text, int decimals,
                                            int max_whole_digits) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // The value is 0.digits times ten to the power point.
    std::string digits;
    std::int64_t point = 0;
    std::size_t i = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) digits += text[i];
    // For "12.5e1" the digits become "125" and point is 2, then 3 with the exponent: 0.125 times
    // 10^3 is 125.
    point = static_cast<std::int64_t>(digits.size());
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) digits += text[i];
    // In a valid text only the "E" and its whole number can be left here.
    if (i < text.size()) point += ParseWholeNumber(text.substr(i + 1)).value_or(0);
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits.clear();  // zero, whatever its power of ten
        point = 0;
    } else {
        // Dropping leading zeros moves the point with them: "0.05" goes from "005" with point 1 to
        // "5" with point -1.
        digits.erase(0, first);
        point -= static_cast<std::int64_t>(first);
    }
    // This has to come before the padding below, or "1e2000000000" would ask for a string of two
    // billion digits.
    if (point > max_whole_digits) return std::nullopt;

    // The digits down to the last fraction digit kept, rounded on the next one.
    const std::int64_t keep = point + decimals;
    std::string kept;
    // A negative keep means the value is below a tenth of the last place kept, so it rounds to
    // zero and kept stays empty.
    if (!digits.empty() && keep >= 0) {
        const auto n = static_cast<std::size_t>(keep);
        if (digits.size() < n + 1) digits.resize(n + 1, '0');
        kept = digits.substr(0, n);
        if (digits[n] >= '5') {
            // A run of nines carries leftwards: "9.99996" to 4 decimals keeps "99999", which turns
            // to "00000", gains a "1" and gives "10.0000".
            std::size_t at = kept.size();
            while (at > 0 && kept[at - 1] == '9') kept[--at] = '0';
            if (at == 0) {
                kept.insert(kept.begin(), '1');
                ++point;
            } else {
                ++kept[at - 1];
            }
        }
    }
    // Asked again because the carry may have added a whole digit.
    if (point > max_whole_digits) return std::nullopt;
    std::string whole, fraction;
    if (kept.empty()) {
        whole = "0";
        fraction.assign(static_cast<std::size_t>(decimals), '0');
    } else if (point > 0) {
        whole = kept.substr(0, static_cast<std::size_t>(point));
        fraction = kept.substr(static_cast<std::size_t>(point));
    } else {
        whole = "0";
        // kept holds point + decimals digits, so -point zeros in front fill the fraction exactly:
        // "0.00006" to 4 decimals has kept "1" and point -3, giving "0.0001".
        fraction = std::string(static_cast<std::size_t>(-point), '0') + kept;
    }
    std::string result;
    // The sign depends on the rounded digits, so a negative value that rounds to zero gets no "-".
    if (negative && kept.find_first_not_of('0') != std::string::npos) result += '-';
    result += whole;
    if (decimals > 0) {
        result += '.';
        result += fraction;
    }
    return result;
}

}  // namespace kalv

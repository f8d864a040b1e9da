#include "platform/dbase/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "util/DateText.h"

namespace kalv::dbase {


std::optional<double> ParseStoredNumber(std::string_view raw, bool* bad) {
    if (bad != nullptr)
        *bad = false;
    raw = TrimBlanks(raw);
    if (raw.empty() || raw.front() == '*')
        return std::nullopt;
    // Whole numbers (most stored values) without the floating-point parser.
    if (raw.size() <= 15) {
        std::size_t i = raw.front() == '-' ? 1 : 0;
        std::int64_t whole = 0;
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
            whole = whole * 10 + (raw[i++] - '0');
        if (i == raw.size() && (raw.front() != '-' || raw.size() > 1))
            return static_cast<double>(raw.front() == '-' ? -whole : whole);
    }
    if (raw.front() == '+')
        raw.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) {
        // "-.5" and ".5" are written by some programs.
        std::string fixed(raw);
        if (!fixed.empty() && fixed.front() == '.')
            fixed.insert(fixed.begin(), '0');
        if (fixed.size() > 1 && fixed[0] == '-' && fixed[1] == '.')
            fixed.insert(fixed.begin() + 1, '0');
        const auto r = std::from_chars(fixed.data(), fixed.data() + fixed.size(), value);
        if (r.ec != std::errc() || r.ptr != fixed.data() + fixed.size() || !std::isfinite(value)) {
            if (bad != nullptr)
                *bad = true;
            return std::nullopt;
        }
    }
    if (!std::isfinite(value)) {
        if (bad != nullptr)
            *bad = true;
        return std::nullopt;
    }
    return value;
}

namespace {
std::optional<std::string> RightAligned(std::string s, int length) {
    if (static_cast<int>(s.size()) > length)
        return std::nullopt;
    s.insert(0, static_cast<std::size_t>(length) - s.size(), ' ');
    return s;
}
}  // namespace

std::optional<std::string> FormatNumber(double value, int length, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e300)
        return std::nullopt;
    // std::to_chars with a precision gives the bytes of printf's "%.*f", without the locale.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return std::nullopt;
    std::string s(buffer, end);
    if (s == "-0" ||
        (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);  // no negative zero
    return RightAligned(std::move(s), length);
}

std::optional<std::string> FormatInteger(std::int64_t value, int length, int decimals) {
    std::string s = std::to_string(value);
    if (decimals > 0) {
        s += '.';
        s.append(static_cast<std::size_t>(decimals), '0');
    }
    return RightAligned(std::move(s), length);
}

std::optional<double> ParseTypedNumber(std::string_view text, char decimal_separator) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    std::string s(text);
    for (char& c : s)
        if (c == decimal_separator)
            c = '.';
    if (s.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return std::nullopt;
    bool bad = false;
    const auto v = ParseStoredNumber(s, &bad);
    if (bad)
        return std::nullopt;
    return v;
}

std::string_view NumberText(std::string_view raw, char decimal_separator, std::string& scratch) {
    std::string_view v = TrimBlanks(raw);
    if (v.empty() || v.front() == '*')
        return {};
    // One pass for the point and an exponent (values are short: no library searches).
    std::size_t point = std::string_view::npos;
    bool exponent = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '.') {
            if (point == std::string_view::npos)
                point = i;
        } else if (c == 'e' || c == 'E') {
            exponent = true;
        }
    }
    if (point == std::string_view::npos)
        return v;
    if (exponent) {
        scratch.assign(v);
        scratch[point] = decimal_separator;
        return scratch;
    }
    // Drop the trailing zeros of the fraction, and the point when nothing is left after it.
    while (v.size() > point + 1 && v.back() == '0') v.remove_suffix(1);
    if (v.size() == point + 1)
        v.remove_suffix(1);
    const bool negative = !v.empty() && v.front() == '-';
    const std::string_view digits = negative ? v.substr(1) : v;
    bool zero = true;
    for (const char c : digits)
        if (c != '0' && c != '.') {
            zero = false;
            break;
        }
    if (zero)
        return "0";
    const bool has_point = v.size() > point;
    if (digits.front() != '.') {
        if (!has_point || decimal_separator == '.')
            return v;  // the stored bytes as they are
        scratch.assign(v);
        scratch[point] = decimal_separator;
        return scratch;
    }
    scratch.clear();  // ".5" and "-.5" read "0,5" and "-0,5"
    if (negative)
        scratch += '-';
    scratch += '0';
    scratch += digits;
    scratch[point + 1] = decimal_separator;
    return scratch;
}

std::string NumberText(std::string_view raw, char decimal_separator) {
    std::string scratch;
    return std::string(NumberText(raw, decimal_separator, scratch));
}

Date ParseStoredDate(std::string_view raw) {
    if (raw.size() != 8)
        return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (raw[i] < '0' || raw[i] > '9')
            return {};
        v[i] = raw[i] - '0';
    }
    Date d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    return IsValidDate(d) ? d : Date{};
}

std::string FormatStoredDate(const Date& date) {
    if (date.IsEmpty())
        return std::string(8, ' ');
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
    return buffer;
}

}  // namespace kalv::dbase

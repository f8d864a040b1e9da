#include "platform/dbase/FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "util/DateText.h"

namespace kalv::dbase {

std::string_view TrimBlanksRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

std::string_view TrimBlanks(std::string_view s) {
    s = TrimBlanksRight(s);
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

std::optional<double> ParseStoredNumber(std::string_view raw, bool* bad) {
    if (bad != nullptr) *bad = false;
    raw = TrimBlanks(raw);
    if (raw.empty() || raw.front() == '*') return std::nullopt;
    if (raw.front() == '+') raw.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) {
        // "-.5" and ".5" are written by some programs.
        std::string fixed(raw);
        if (!fixed.empty() && fixed.front() == '.') fixed.insert(0, "0");
        if (fixed.size() > 1 && fixed[0] == '-' && fixed[1] == '.') fixed.insert(1, "0");
        const auto r = std::from_chars(fixed.data(), fixed.data() + fixed.size(), value);
        if (r.ec != std::errc() || r.ptr != fixed.data() + fixed.size() || !std::isfinite(value)) {
            if (bad != nullptr) *bad = true;
            return std::nullopt;
        }
    }
    if (!std::isfinite(value)) {
        if (bad != nullptr) *bad = true;
        return std::nullopt;
    }
    return value;
}

namespace {
std::optional<std::string> RightAligned(std::string s, int length) {
    if (static_cast<int>(s.size()) > length) return std::nullopt;
    s.insert(0, static_cast<std::size_t>(length) - s.size(), ' ');
    return s;
}
}  // namespace

std::optional<std::string> FormatNumber(double value, int length, int decimals) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e300) return std::nullopt;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    if (s == "-0" || (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);  // no negative zero
    return RightAligned(std::move(s), length);
}

std::optional<std::string> FormatInteger(std::int64_t value, int length, int decimals) {
    std::string s = std::to_string(value);
    if (decimals > 0) s += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return RightAligned(std::move(s), length);
}

std::optional<double> ParseTypedNumber(std::string_view text, char decimal_separator) {
    text = TrimBlanks(text);
    if (text.empty()) return std::nullopt;
    std::string s(text);
    for (char& c : s)
        if (c == decimal_separator) c = '.';
    if (s.find_first_not_of("+-.0123456789eE") != std::string::npos) return std::nullopt;
    bool bad = false;
    const auto v = ParseStoredNumber(s, &bad);
    if (bad) return std::nullopt;
    return v;
}

std::string NumberText(std::string_view raw, char decimal_separator) {
    std::string s(TrimBlanks(raw));
    if (s.empty() || s.front() == '*') return {};
    const auto point = s.find('.');
    if (point != std::string::npos && s.find_first_of("eE") == std::string::npos) {
        while (s.size() > point + 1 && s.back() == '0') s.pop_back();
        if (s.size() == point + 1) s.pop_back();
        if (s.empty() || s == "-") s = "0";
        if (s == "-0") s = "0";
        const auto p = s.find('.');
        if (p != std::string::npos) {
            if (p == 0) s.insert(0, "0");
            else if (p == 1 && s[0] == '-') s.insert(1, "0");
        }
    }
    for (char& c : s)
        if (c == '.') c = decimal_separator;
    return s;
}

Date ParseStoredDate(std::string_view raw) {
    if (raw.size() != 8) return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (raw[i] < '0' || raw[i] > '9') return {};
        v[i] = raw[i] - '0';
    }
    Date d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    return IsValidDate(d) ? d : Date{};
}

std::string FormatStoredDate(const Date& date) {
    if (date.IsEmpty()) return std::string(8, ' ');
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
    return buffer;
}

}  // namespace kalv::dbase

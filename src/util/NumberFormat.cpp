#include "util/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kalv {
namespace {

constexpr int kPrecision = 15;

// The significant digits of |value| (no trailing zeros) and the position of the decimal point
// relative to the first digit: value = 0.d1d2d3... x 10^point.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal ToDecimal(double magnitude) {
    char buffer[64];
    // d.ddddddddddddddddde±XX, the same correctly rounded digits as "%.17e", many times faster.
    *std::to_chars(buffer, buffer + sizeof buffer - 1, magnitude, std::chars_format::scientific, 17)
         .ptr = '\0';
    std::string digits;
    const char* p = buffer;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    Decimal d;
    d.point = std::atoi(p + 1) + 1;
    // Half up from 18 to 15 digits.
    const bool up = digits[kPrecision] >= '5';
    digits.resize(kPrecision);
    if (up) {
        int i = kPrecision - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++d.point;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    d.digits = digits;
    return d;
}

constexpr double kPowersOf10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr std::uint64_t kIntegerPowersOf10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int kQuickDecimals = 6;

// The text of a value that is exactly the double nearest to r / 10^k, where r < 10^15 and the
// decimal is not below 0.0001: the decimal itself with its trailing zeros dropped. The 18-digit
// conversion of such a value lies within 0.12 units of the decimal's 15th significant digit (an
// error of at most 2^-53 relative plus half a unit of the 18th digit), so rounding it half up
// to 15 digits gives the decimal back: both ways write the same text.
char* WriteScaled(char* out, std::uint64_t r, int k, char decimal_separator) {
    const std::uint64_t scale = kIntegerPowersOf10[k];
    out = std::to_chars(out, out + 20, r / scale).ptr;
    std::uint64_t fraction = r % scale;
    if (fraction == 0) return out;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --k;
    }
    *out++ = decimal_separator;
    char* const end = out + k;
    for (char* p = end; p != out; fraction /= 10) *--p = static_cast<char>('0' + fraction % 10);
    return end;
}

// The quick way: the end of the text written, or nullptr when value is not such a decimal.
char* WriteQuick(char* out, double value, char decimal_separator) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return nullptr;
    for (int k = 0; k <= kQuickDecimals; ++k) {
        const double scaled = std::nearbyint(magnitude * kPowersOf10[k]);
        if (scaled >= 1e15) return nullptr;
        // r and 10^k are exact doubles, so the quotient is the double nearest to r / 10^k.
        if (scaled / kPowersOf10[k] != magnitude) continue;
        const auto r = static_cast<std::uint64_t>(scaled);
        if (k > 4 && r < kIntegerPowersOf10[k - 4]) return nullptr;  // below 0.0001
        if (value < 0) *out++ = '-';
        return WriteScaled(out, r, k, decimal_separator);
    }
    return nullptr;
}

}  // namespace

std::string_view FormatGeneralTo(char* out, double value, char decimal_separator) {
    if (char* end = WriteQuick(out, value, decimal_separator))
        return {out, static_cast<std::size_t>(end - out)};
    if (value == 0) {  // 0 and -0
        *out = '0';
        return {out, 1};
    }
    const std::string text = FormatGeneralByDigits(value, decimal_separator);
    text.copy(out, kGeneralTextMax);
    return {out, std::min(text.size(), kGeneralTextMax)};
}

std::string FormatGeneral(double value, char decimal_separator) {
    char buffer[kGeneralTextMax];
    return std::string(FormatGeneralTo(buffer, value, decimal_separator));
}

std::string FormatGeneralByDigits(double value, char decimal_separator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    const Decimal d = ToDecimal(std::fabs(value));
    std::string out = value < 0 ? "-" : "";
    if (d.point > kPrecision || d.point < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += decimal_separator;
            out.append(d.digits, 1);
        }
        out += 'E';
        out += std::to_string(d.point - 1);
    } else if (d.point <= 0) {
        out += '0';
        out += decimal_separator;
        out.append(static_cast<std::size_t>(-d.point), '0');
        out += d.digits;
    } else {
        const auto integer_digits = static_cast<std::size_t>(d.point);
        if (d.digits.size() <= integer_digits) {
            out += d.digits;
            out.append(integer_digits - d.digits.size(), '0');
        } else {
            out.append(d.digits, 0, integer_digits);
            out += decimal_separator;
            out.append(d.digits, integer_digits);
        }
    }
    return out;
}

}  // namespace kalv

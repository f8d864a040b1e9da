#include "util/NumberFormat.h"

#include <charconv>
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

}  // namespace

std::string FormatGeneral(double value, char decimal_separator) {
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

/*
 * Rounds and groups decimal text instead of the double, so the result follows the digits
 * FormatGeneral prints. That text becomes a digit string and a point position, is cut to the
 * wanted decimals plus one, and is rounded by carrying through the characters. Sign, groups and
 * separator come last, because only the rounded digits tell whether anything but zeros is left.
 */
#include "util/GroupedNumber.h"

#include <cstdlib>

#include "util/NumberFormat.h"

namespace kalv {

std::string FormatFixedGrouped(double value, int decimals, char decimal_separator,
                               std::string_view group_separator) {
    const std::string general = FormatGeneral(value, '.');
    if (general.find_first_of("NI") != std::string::npos) return general;  // NAN, INF, -INF
    // The general text as its decimal digits and the place of the point among them.
    std::string_view text = general;
    const bool negative = text.starts_with('-');
    if (negative) text.remove_prefix(1);
    int exponent = 0;
    if (const std::size_t e = text.find('E'); e != std::string_view::npos) {
        exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
        text = text.substr(0, e);
    }
    std::string digits;
    int point = 0;  // digits before the point
    bool seen_point = false;
    for (const char c : text) {
        if (c == '.') {
            seen_point = true;
            continue;
        }
        digits += c;
        if (!seen_point) ++point;
    }
    // The point may end up before the first digit or past the last: "1.5E-5" gives digits "15" and
    // point 1 - 5 = -4, and the loops below fill the gap with zeros.
    point += exponent;
    // Whole part and decimals as digits, padded with zeros; one more decimal decides the rounding.
    std::string whole, fraction;
    for (int i = 0; i < point; ++i) whole += i < static_cast<int>(digits.size()) ? digits[i] : '0';
    for (int i = point; i < point + decimals + 1; ++i)
        fraction += (i >= 0 && i < static_cast<int>(digits.size())) ? digits[i] : '0';
    if (whole.empty()) whole = "0";
    const bool round_up = fraction.back() >= '5';
    fraction.pop_back();
    std::string number = whole + fraction;
    if (round_up) {
        // Whole part and decimals carry as one number: 9.995 with two decimals holds "999", turns
        // into "000" and gets a leading 1, so "1000" is shown as 10 and 00.
        std::size_t i = number.size();
        while (i > 0) {
            --i;
            if (number[i] == '9') {
                number[i] = '0';
                continue;
            }
            ++number[i];
            break;
        }
        // i is also 0 when the first digit was merely raised, but that digit is then not '0'.
        if (i == 0 && number[0] == '0') number.insert(number.begin(), '1');
    }
    const std::size_t whole_digits = number.size() - static_cast<std::size_t>(decimals);
    std::string out;
    if (negative && number.find_first_not_of('0') != std::string::npos) out += '-';
    for (std::size_t i = 0; i < whole_digits; ++i) {
        if (i > 0 && (whole_digits - i) % 3 == 0) out += group_separator;
        out += number[i];
    }
    if (decimals > 0) {
        out += decimal_separator;
        out.append(number, whole_digits, std::string::npos);
    }
    return out;
}

}  // namespace kalv

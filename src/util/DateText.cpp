/*
 * Writes dates by the short date pattern of the regional settings and reads them back. Formatting
 * walks the pattern directly and does not check that the date exists. Parsing takes only the order
 * of day, month and year from the pattern, splits the text into three numbers, assigns them in
 * that order and lets IsValidDate decide at the end.
 */
#include "util/DateText.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace kalv {
namespace {

// One piece of a short date pattern: a date part with its width, or a literal text.
struct Piece {
    char part = 0;  // 'd', 'M', 'y', or 0 for a literal
    int count = 0;
    std::string literal;
};

// A run of the same date letter is one piece, and neighbouring literal characters are merged into
// one. "dd/MM/yyyy" with separator "." gives day 2, ".", month 2, ".", year 4.
std::vector<Piece> SplitPattern(const RegionalSettings& settings) {
    std::vector<Piece> pieces;
    const std::string& p = settings.short_date_format;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == 'd' || c == 'M' || c == 'y') {
            std::size_t j = i;
            while (j < p.size() && p[j] == c) ++j;
            pieces.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            const char out = c == '/' ? settings.date_separator : c;
            // A new literal piece starts only at the beginning or after a date part; otherwise the
            // last one grows.
            if (pieces.empty() || pieces.back().part != 0)
                pieces.push_back({0, 0, {}});
            pieces.back().literal += out;
            ++i;
        }
    }
    return pieces;
}

// Appends value in decimal with at least width digits.
void AppendPadded(std::string& out, int value, int width) {
    // Digits are collected from the lowest up and copied out in reverse: 5 with width 2 is stored
    // as "50" and appended as "05". The do loop makes 0 give one digit.
    char buffer[12];
    int n = 0;
    do {
        buffer[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    while (n < width) buffer[n++] = '0';
    while (n > 0) out += buffer[--n];
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

bool IsValidDate(const Date& date) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. The empty date fails here as well, its year
    // being 0.
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12)
        return false;
    const int days = kDays[date.month - 1] + (date.month == 2 && IsLeap(date.year) ? 1 : 0);
    return date.day >= 1 && date.day <= days;
}

// For 5 March 2024, "dd.MM.yyyy" gives "05.03.2024", and "d/M/yy" with separator "." gives
// "5.3.24".
std::string FormatShortDate(const Date& date, const RegionalSettings& settings) {
    if (date.IsEmpty())
        return {};
    std::string out;
    out.reserve(16);
    const std::string& p = settings.short_date_format;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        std::size_t j = i;
        while (j < p.size() && p[j] == c) ++j;
        const int count = static_cast<int>(j - i);
        switch (c) {
            case 'd':
                AppendPadded(out, date.day, count >= 2 ? 2 : 1);
                break;
            case 'M':
                AppendPadded(out, date.month, count >= 2 ? 2 : 1);
                break;
            case 'y':
                // Three or more letters give the year in at least four digits; one or two give its
                // last two digits, so 2005 becomes "05".
                AppendPadded(out, count >= 3 ? date.year : date.year % 100, count >= 3 ? 4 : 2);
                break;
            default:
                out.append(static_cast<std::size_t>(count), c == '/' ? settings.date_separator : c);
                break;
        }
        i = j;
    }
    return out;
}

std::optional<Date> ParseShortDate(std::string_view text, const RegionalSettings& settings) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;

    std::vector<char> order;
    for (const Piece& piece : SplitPattern(settings))
        if (piece.part != 0)
            order.push_back(piece.part);
    // A pattern such as "dddd, d MMMM yyyy" has four date parts, so no text can be read with it.
    // If a part is repeated in place of another, the missing one stays 0 and IsValidDate refuses
    // the date.
    if (order.size() != 3)
        return std::nullopt;

    // Three runs of digits separated by one run of non-digits each.
    std::vector<std::string_view> numbers;
    std::size_t i = 0;
    // Each pass takes one number and exactly one separator character. A doubled separator fails
    // the digit test of the next pass, and a trailing one is refused below.
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        std::size_t j = i;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        numbers.push_back(text.substr(i, j - i));
        if (j == text.size())
            break;
        const char sep = text[j];
        if (sep == ' ' || std::isdigit(static_cast<unsigned char>(sep)))
            return std::nullopt;
        // The raw pattern is searched, so "dd/MM/yyyy" with separator "." accepts both "5.3.2024"
        // and "5/3/2024".
        if (sep != settings.date_separator &&
            settings.short_date_format.find(sep) == std::string::npos)
            return std::nullopt;
        i = j + 1;
        if (i == text.size())
            return std::nullopt;
    }
    if (numbers.size() != 3)
        return std::nullopt;

    Date date;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string_view n = numbers[k];
        int value = 0;
        for (char c : n) value = value * 10 + (c - '0');
        switch (order[k]) {
            case 'd':
                if (n.size() > 2)
                    return std::nullopt;
                date.day = value;
                break;
            case 'M':
                if (n.size() > 2)
                    return std::nullopt;
                date.month = value;
                break;
            default:
                // The length of the typed year counts, not the width in the pattern: "29" is 2029,
                // "30" is 1930, and "024" is refused.
                if (n.size() == 2)
                    value += value <= 29 ? 2000 : 1900;
                else if (n.size() != 4)
                    return std::nullopt;
                date.year = value;
                break;
        }
    }
    // Catches numbers that have the right form but name no day, such as 31.02.2024 or year 0000.
    if (!IsValidDate(date))
        return std::nullopt;
    return date;
}

}  // namespace kalv

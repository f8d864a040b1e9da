/*
 * Turns the two ways spreadsheets store a date, a serial day number and ISO text, into a Date. A
 * serial is added to its epoch as a count of days from 1970 and converted back to a calendar date.
 * ISO text is read at fixed positions. Both ways end in IsValidDate and give nullopt for what they
 * cannot accept.
 */
#include "spreadsheet/SheetDates.h"

#include <charconv>
#include <cmath>

#include "util/DateText.h"

namespace kalv::sheet {

namespace {

// Days from 1 January 1970 to a civil date and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0 and 1 February (153 * 11 + 2) / 5 =
    // 337.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

Date CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

std::optional<Date> DateOfSerial(double serial, bool system_1904) {
    // Checked before the cast, which is undefined for NaN and for values out of range.
    if (!std::isfinite(serial) || serial < 0 || serial > 3e6) return std::nullopt;
    long long days = static_cast<long long>(std::floor(serial));
    long long epoch;
    if (system_1904) {
        epoch = DaysFromCivil(1904, 1, 1);
    } else {
        if (days == 0 || days == 60) return std::nullopt;  // 0 January and 29 February 1900
        // The 1900 system counts a 29 February 1900 that never was, so the epoch moves back a day
        // after it: serial 59 is 28 February and 61 is 1 March 1900.
        epoch = DaysFromCivil(1899, 12, days < 60 ? 31 : 30);
    }
    const Date date = CivilFromDays(epoch + days);
    if (!IsValidDate(date)) return std::nullopt;
    return date;
}

std::optional<Date> DateOfIso(std::string_view text) {
    // The length is checked first, as the indexing here and the reads below rely on ten
    // characters.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    Date d;
    const auto number = [&](std::size_t at, std::size_t n, int& out) {
        const auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + n, out);
        return ec == std::errc() && end == text.data() + at + n;
    };
    if (!number(0, 4, d.year) || !number(5, 2, d.month) || !number(8, 2, d.day)) return std::nullopt;
    // A time may follow after "T" and is ignored: "2024-05-01T10:00" gives 1 May 2024.
    if (text.size() > 10 && text[10] != 'T') return std::nullopt;
    if (!IsValidDate(d)) return std::nullopt;
    return d;
}

}  // namespace kalv::sheet

// Dates as text in the short date format of RegionalSettings (Windows pattern notation):
// "d" day, "dd" day with two digits, "M" month, "MM" month with two digits, "yy" year in two
// digits, "yyyy" year in four; "/" stands for the date separator; other characters are literal.
// FormatShortDate of an empty date is the empty text.
// ParseShortDate takes the day, month and year in the order of the pattern, one or two digits for
// day and month, two or four for the year (a two-digit year yy is 20yy up to 29, else 19yy),
// separated by the date separator or the pattern's literals; blanks around the text are allowed.
// It returns nothing for an empty text, a text that does not match, or an impossible date.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/Date.h"
#include "util/RegionalSettings.h"

namespace kalv {

std::string FormatShortDate(const Date& date, const RegionalSettings& settings);
std::optional<Date> ParseShortDate(std::string_view text, const RegionalSettings& settings);

// A calendar date that exists (year 1..9999).
bool IsValidDate(const Date& date);

}  // namespace kalv

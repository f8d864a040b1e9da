// Regional settings: the system's decimal separator and short date format. The programs take
// them from the locale (FromSystemLocale); tests build them by hand.
#pragma once

#include <string>
#include <string_view>

namespace kalv {

struct RegionalSettings {
    char decimal_separator = ',';
    // Short date pattern in the Windows notation: d, dd, M, MM, yy, yyyy and a separator.
    std::string short_date_format = "dd.MM.yyyy";
    char date_separator = '.';

    // From LC_NUMERIC and LC_TIME of the environment (falls back to the defaults above).
    static RegionalSettings FromSystemLocale();

    // From a locale's radix character and date format in the notation of strftime ("%d.%m.%Y"):
    // the order of day, month and year and the first separator between them. A radix that is
    // not one byte, or a date format without day, month and year, keeps the default.
    static RegionalSettings FromLocaleInfo(std::string_view radix, std::string_view date_format);
};

}  // namespace kalv

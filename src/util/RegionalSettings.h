// Regional settings: the system's decimal separator and short date format. The programs take
// them from the locale (FromSystemLocale); tests build them by hand.
#pragma once

#include <string>

namespace kalv {

struct RegionalSettings {
    char decimal_separator = ',';
    // Short date pattern in the Windows notation: d, dd, M, MM, yy, yyyy and a separator.
    std::string short_date_format = "dd.MM.yyyy";
    char date_separator = '.';

    // From LC_NUMERIC and LC_TIME of the environment (falls back to the defaults above).
    static RegionalSettings FromSystemLocale();
};

}  // namespace kalv

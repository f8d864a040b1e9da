/*
 * Turns the environment's locale names into a decimal separator and a date pattern without
 * changing the process's own locale. FromSystemLocale finds a name for numbers and one for dates,
 * asks the C library for their radix and date format, and hands both texts to FromLocaleInfo.
 * Failures travel as empty texts, which FromLocaleInfo answers with the defaults.
 */
#include "util/RegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>

namespace kalv {
namespace {

// The locale name that the environment gives a category, as setlocale(category, "") takes it.
std::string LocaleNameFor(const char* category_variable) {
    // LC_ALL overrides the category's own variable, and LANG is the last resort; a variable set to
    // an empty value counts as unset.
    for (const char* variable : {"LC_ALL", category_variable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// These locales would give "." and month/day/year, so FromSystemLocale keeps the defaults for them
// instead of asking.
bool IsPlainLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// nl_langinfo of one item under the named locale; empty when the locale is not available.
std::string LangInfo(int category_mask, const std::string& name, nl_item item) {
    locale_t loc = ::newlocale(category_mask, name.c_str(), static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return {};
    // Copied into a string because the returned pointer may not outlive the locale object.
    std::string value = ::nl_langinfo_l(item, loc);
    ::freelocale(loc);
    return value;
}

}  // namespace

RegionalSettings RegionalSettings::FromLocaleInfo(std::string_view radix,
                                                  std::string_view date_format) {
    RegionalSettings settings;
    if (radix.size() == 1) settings.decimal_separator = radix[0];

    std::string fields;  // e.g. "dMy" for day, month, year
    // Each field is preceded by the mark \1, replaced once the separator is known: "%d.%m.%Y"
    // gives \1dd\1MM\1yyyy, then "dd.MM.yyyy".
    std::string pattern;
    char separator = 0;
    for (std::size_t i = 0; i < date_format.size(); ++i) {
        const char c = date_format[i];
        if (c != '%') {
            if (separator == 0 && !fields.empty()) separator = c;
            continue;
        }
        if (++i >= date_format.size()) break;
        switch (date_format[i]) {
            case 'd': fields += 'd'; pattern += "\1dd"; break;
            case 'e': fields += 'd'; pattern += "\1d"; break;
            case 'm': fields += 'M'; pattern += "\1MM"; break;
            case 'y': fields += 'y'; pattern += "\1yy"; break;
            case 'Y': fields += 'y'; pattern += "\1yyyy"; break;
            // %D and %F stand for a whole date and bring their own separator. The order of letters
            // in fields does not matter, as it serves only the completeness test; pattern holds
            // the real order.
            case 'D': fields += "dMy"; pattern += "\1MM\1dd\1yy"; separator = '/'; break;
            case 'F': fields += "ydM"; pattern += "\1yyyy\1MM\1dd"; separator = '-'; break;
            default: break;
        }
    }
    // Three letters with all of d, M and y among them means each occurs exactly once, so pattern
    // is not empty and substr(1) below is valid.
    const bool complete = fields.size() == 3 && fields.find('d') != std::string::npos &&
                          fields.find('M') != std::string::npos &&
                          fields.find('y') != std::string::npos;
    if (!complete) return settings;
    // Adjacent fields, a space or a byte of a multi-byte character fall back to the default: "%d
    // %m %Y" also becomes "dd.MM.yyyy".
    if (separator == 0 || static_cast<unsigned char>(separator) >= 0x80 || separator == ' ')
        separator = settings.date_separator;
    std::string format;
    for (char c : pattern.substr(1)) format += c == '\1' ? separator : c;
    settings.short_date_format = format;
    settings.date_separator = separator;
    return settings;
}

RegionalSettings RegionalSettings::FromSystemLocale() {
    const std::string numeric = LocaleNameFor("LC_NUMERIC");
    const std::string time = LocaleNameFor("LC_TIME");
    const RegionalSettings defaults;
    const std::string radix = IsPlainLocale(numeric)
                                  ? std::string(1, defaults.decimal_separator)
                                  : LangInfo(LC_NUMERIC_MASK, numeric, RADIXCHAR);
    const std::string date_format =
        IsPlainLocale(time) ? std::string() : LangInfo(LC_TIME_MASK, time, D_FMT);
    return FromLocaleInfo(radix, date_format);
}

}  // namespace kalv

/*
 * Feeds radix and date strings straight to FromLocaleInfo, so the mapping is checked without
 * needing those locales installed, then steers FromSystemLocale through LC_ALL to check the
 * fallbacks. Both tests expect the same defaults: a comma, dd.MM.yyyy and a dot. The second test
 * changes the process environment and clears LC_ALL at its end.
 */
#include "util/RegionalSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kalv {
namespace {

TEST(RegionalSettings, FromLocaleInfo) {
    struct Case {
        const char* radix;
        const char* date_format;
        char decimal;
        const char* pattern;
        char separator;
    };
    // In the ja_JP row the three-byte characters between the fields become single dots and the one
    // after the day is dropped, giving yyyy.MM.dd.
    const Case cases[] = {
        {",", "%d.%m.%Y", ',', "dd.MM.yyyy", '.'},   // ru_RU, de_DE
        {".", "%m/%d/%Y", '.', "MM/dd/yyyy", '/'},   // en_US
        {".", "%d/%m/%y", '.', "dd/MM/yy", '/'},     // en_GB
        {",", "%Y-%m-%d", ',', "yyyy-MM-dd", '-'},   // sv_SE
        {".", "%F", '.', "yyyy-MM-dd", '-'},
        {".", "%D", '.', "MM/dd/yy", '/'},
        {".", "%e.%m.%Y", '.', "d.MM.yyyy", '.'},
        {",", "%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", ',', "yyyy.MM.dd", '.'},  // ja_JP
        {"\xD9\xAB", "%d/%m/%Y", ',', "dd/MM/yyyy", '/'},  // a radix of two bytes
        {",", "%a %b %e", ',', "dd.MM.yyyy", '.'},          // no date order: the default
        {",", "", ',', "dd.MM.yyyy", '.'},
    };
    for (const auto& c : cases) {
        const RegionalSettings r = RegionalSettings::FromLocaleInfo(c.radix, c.date_format);
        EXPECT_EQ(r.decimal_separator, c.decimal) << c.date_format;
        EXPECT_EQ(r.short_date_format, c.pattern) << c.date_format;
        EXPECT_EQ(r.date_separator, c.separator) << c.date_format;
    }
}

TEST(RegionalSettings, PlainLocaleGivesTheDefaults) {
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        // The final 1 overwrites an existing value; with 0 the first name would stay for every
        // pass.
        setenv("LC_ALL", name, 1);
        const RegionalSettings r = RegionalSettings::FromSystemLocale();
        EXPECT_EQ(r.decimal_separator, ',');
        EXPECT_EQ(r.short_date_format, "dd.MM.yyyy");
        EXPECT_EQ(r.date_separator, '.');
    }
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // a locale that is not installed
    EXPECT_EQ(RegionalSettings::FromSystemLocale().short_date_format, "dd.MM.yyyy");
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace kalv

// Field writes: the stored number form against printf's on random values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "platform/dbase/FieldCodec.h"

namespace kalv::dbase::test {
namespace {

// FormatNumber as it was written with snprintf.
std::optional<std::string> PrintfNumber(double value, int length, int decimals) {
    // Below 1e300 there are at most 300 integer digits, so with a sign, a point and 15 decimals
    // the text takes at most 317 characters and fits the buffer.
    if (!std::isfinite(value) || std::fabs(value) >= 1e300)
        return std::nullopt;
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string s = buffer;
    // A negative value that rounds to zero loses its sign: -1e-7 with 2 decimals prints as -0.00
    // and becomes 0.00.
    if (s == "-0" ||
        (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos))
        s.erase(0, 1);
    // Too long a text is refused, not shortened; this also keeps the padding count below from
    // wrapping under zero.
    if (static_cast<int>(s.size()) > length)
        return std::nullopt;
    s.insert(0, static_cast<std::size_t>(length) - s.size(), ' ');
    return s;
}

TEST(FieldWrite, StoredNumbersAreThePrintfFormOnRandomValues) {
    std::mt19937_64 random(20261220);
    std::uniform_int_distribution<int> decimals_of(0, 15);
    std::uniform_int_distribution<int> exponent_of(-20, 25);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<std::int64_t> cents(-100000000, 100000000);
    // Ties and near ties: 0.125 is exactly halfway at 2 decimals, while 1.005 is stored slightly
    // below halfway and prints as 1.00.
    const double fixed[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 1e-7, -1e-7, 1e15, 1e299,
                            -1e299, 0.1, 0.7, 1.005, 2.675, 123456789.125};
    const auto check = [](double v, int length, int decimals) {
        EXPECT_EQ(FormatNumber(v, length, decimals), PrintfNumber(v, length, decimals))
            << v << " " << length << "." << decimals;
    };
    // Width 20 also reaches the refusal: 1e15 fits with 3 decimals (16 + 1 + 3 characters) but not
    // with 4.
    for (const double v : fixed)
        for (int d = 0; d <= 15; ++d) check(v, 400, d), check(v, 20, d);
    for (int i = 0; i < 200000; ++i) {
        const int d = decimals_of(random);
        const double v = i % 2 == 0 ? mantissa(random) * std::pow(10.0, exponent_of(random))
                                    : static_cast<double>(cents(random)) / 100.0;
        check(v, i % 3 == 0 ? 400 : 20, d);
    }
}

}  // namespace
}  // namespace kalv::dbase::test

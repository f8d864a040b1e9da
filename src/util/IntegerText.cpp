#include "util/IntegerText.h"

namespace kalv {
namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v;
}

// The digits from position i on in that base, with the sign; nothing when there are none or
// one is not a digit of the base, or the value does not fit.
std::optional<std::int32_t> ParseDigits(std::string_view text, std::size_t i, int base,
                                        bool negative) {
    if (i >= text.size()) return std::nullopt;
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (value > limit) return std::nullopt;
    }
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) bits = ~bits + 1u;
    return static_cast<std::int32_t>(bits);
}

// Position past an optional sign, and whether it was "-".
std::size_t SkipSign(std::string_view text, std::size_t i, bool& negative) {
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    return i;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    i = SkipSign(text, i, negative);
    int base = 10;
    if (text.substr(i, 1) == "$") {
        base = 16;
        i += 1;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    }
    return ParseDigits(text, i, base, negative);
}

std::optional<std::int32_t> ParseSignedDecimal(std::string_view text) {
    bool negative = false;
    const std::size_t i = SkipSign(text, 0, negative);
    return ParseDigits(text, i, 10, negative);
}

}  // namespace kalv

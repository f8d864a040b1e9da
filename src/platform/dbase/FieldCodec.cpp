#include "platform/dbase/FieldCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "util/DateText.h"

namespace kalv::dbase {

namespace {

// ParseStoredNumber of a trimmed text that is not a plain whole number.
[[gnu::noinline]] std::optional<double> ParseStoredFraction(std::string_view raw, bool* bad) {
    if (raw.front() == '+') {
        raw.remove_prefix(1);
        if (raw.empty() || raw.front() == '-') {  // "+-3"
            if (bad != nullptr)
                *bad = true;
            return std::nullopt;
        }
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) {
        // "-.5" and ".5" are written by some programs.
        std::string fixed(raw);
        if (!fixed.empty() && fixed.front() == '.')
            fixed.insert(fixed.begin(), '0');
        if (fixed.size() > 1 && fixed[0] == '-' && fixed[1] == '.')
            fixed.insert(fixed.begin() + 1, '0');
        const auto r = std::from_chars(fixed.data(), fixed.data() + fixed.size(), value);
        if (r.ec != std::errc() || r.ptr != fixed.data() + fixed.size() || !std::isfinite(value)) {
            if (bad != nullptr)
                *bad = true;
            return std::nullopt;
        }
    }
    if (!std::isfinite(value)) {
        if (bad != nullptr)
            *bad = true;
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> ParseStoredNumber(std::string_view raw, bool* bad) {
    if (bad != nullptr)
        *bad = false;
    // The usual stored whole number first: blanks, an optional "-", digits up to the end.
    const char* p = raw.data();
    const std::size_t n = raw.size();
    if (n != 0 && static_cast<unsigned char>(p[n - 1] - '0') <= 9) {
        std::size_t i = 0;
        while (p[i] == ' ') ++i;  // stops at the last byte at the latest
        if (n - i <= 15) {
            const bool negative = p[i] == '-';
            std::int64_t whole = 0;
            std::size_t j = i + (negative ? 1 : 0);
            while (j < n && static_cast<unsigned char>(p[j] - '0') <= 9)
                whole = whole * 10 + (p[j++] - '0');
            if (j == n)
                return static_cast<double>(negative ? -whole : whole);
        }
    }
    raw = TrimBlanks(raw);
    if (raw.empty() || raw.front() == '*')
        return std::nullopt;
    // Whole numbers (most stored values) without the floating-point parser.
    if (raw.size() <= 15) {
        std::size_t i = raw.front() == '-' ? 1 : 0;
        std::int64_t whole = 0;
        while (i < raw.size() && raw[i] >= '0' && raw[i] <= '9')
            whole = whole * 10 + (raw[i++] - '0');
        if (i == raw.size() && (raw.front() != '-' || raw.size() > 1))
            return static_cast<double>(raw.front() == '-' ? -whole : whole);
    }
    return ParseStoredFraction(raw, bad);
}

namespace {

// text right-aligned in the length bytes at field; false (nothing written) when it is longer.
bool PutRightAligned(char* field, std::size_t length, const char* text, std::size_t size) {
    if (size > length)
        return false;
    std::memset(field, ' ', length - size);
    std::memcpy(field + length - size, text, size);
    return true;
}

}  // namespace

bool PutNumber(char* field, int length, int decimals, double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e300)
        return false;
    // std::to_chars with a precision gives the bytes of printf's "%.*f", without the locale.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return false;
    const char* text = buffer;
    if (buffer[0] == '-' &&
        std::all_of(buffer + 1, end, [](char c) { return c == '0' || c == '.'; }))
        ++text;  // no negative zero
    return PutRightAligned(field, static_cast<std::size_t>(length), text,
                           static_cast<std::size_t>(end - text));
}

bool PutInteger(char* field, int length, int decimals, std::int64_t value) {
    char buffer[64];
    char* end = std::to_chars(buffer, buffer + 24, value).ptr;
    if (decimals > 0) {
        if (decimals > 32)
            return false;
        *end++ = '.';
        end = std::fill_n(end, decimals, '0');
    }
    return PutRightAligned(field, static_cast<std::size_t>(length), buffer,
                           static_cast<std::size_t>(end - buffer));
}

std::optional<std::string> FormatNumber(double value, int length, int decimals) {
    std::string s(static_cast<std::size_t>(length), ' ');
    if (!PutNumber(s.data(), length, decimals, value))
        return std::nullopt;
    return s;
}

std::optional<std::string> FormatInteger(std::int64_t value, int length, int decimals) {
    std::string s(static_cast<std::size_t>(length), ' ');
    if (!PutInteger(s.data(), length, decimals, value))
        return std::nullopt;
    return s;
}

std::optional<double> ParseTypedNumber(std::string_view text, char decimal_separator) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    std::string s(text);
    for (char& c : s)
        if (c == decimal_separator)
            c = '.';
    if (s.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return std::nullopt;
    bool bad = false;
    const auto v = ParseStoredNumber(s, &bad);
    if (bad)
        return std::nullopt;
    return v;
}

const char kNotANumberMark[] = "";

namespace {

// Whether a trimmed stored text (not empty, not starred) is a number by the rule of
// ParseStoredNumber: the usual forms at once, the others through it.
bool IsStoredNumber(std::string_view v) {
    std::size_t i = v.front() == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < v.size(); ++i) {
        const char c = v[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (i == v.size() && digits)
        return true;
    bool bad = false;
    (void)ParseStoredNumber(v, &bad);
    return !bad;
}

}  // namespace

std::string_view NumberText(std::string_view raw, char decimal_separator, std::string& scratch) {
    std::string_view v = TrimBlanks(raw);
    if (v.empty() || v.front() == '*')
        return {};
    if (!IsStoredNumber(v))
        return {kNotANumberMark, 0};
    // One pass for the point and an exponent (values are short: no library searches).
    std::size_t point = std::string_view::npos;
    bool exponent = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '.') {
            if (point == std::string_view::npos)
                point = i;
        } else if (c == 'e' || c == 'E') {
            exponent = true;
        }
    }
    if (point == std::string_view::npos)
        return v;
    if (exponent) {
        scratch.assign(v);
        scratch[point] = decimal_separator;
        return scratch;
    }
    // Drop the trailing zeros of the fraction, and the point when nothing is left after it.
    while (v.size() > point + 1 && v.back() == '0') v.remove_suffix(1);
    if (v.size() == point + 1)
        v.remove_suffix(1);
    const bool negative = !v.empty() && v.front() == '-';
    const std::string_view digits = negative ? v.substr(1) : v;
    bool zero = true;
    for (const char c : digits)
        if (c != '0' && c != '.') {
            zero = false;
            break;
        }
    if (zero)
        return "0";
    const bool has_point = v.size() > point;
    if (digits.front() != '.') {
        if (!has_point || decimal_separator == '.')
            return v;  // the stored bytes as they are
        scratch.assign(v);
        scratch[point] = decimal_separator;
        return scratch;
    }
    scratch.clear();  // ".5" and "-.5" read "0,5" and "-0,5"
    if (negative)
        scratch += '-';
    scratch += '0';
    scratch += digits;
    scratch[point + 1] = decimal_separator;
    return scratch;
}

// NumberText into text (the text of a field of at most 32 bytes has at most 33).
[[gnu::noinline]] static std::string_view GeneralNumberText(const char* field, std::size_t length,
                                                            char decimal_separator, char* text) {
    std::string scratch;
    const std::string_view v =
        NumberText(std::string_view(field, length), decimal_separator, scratch);
    if (v.data() != scratch.data())
        return v;
    const std::size_t size = std::min(scratch.size(), kNumberTextSize);
    std::memcpy(text, scratch.data(), size);
    return {text, size};
}

#if defined(__SSE2__)
namespace {

// Bit i of the result: byte i of the 32 bytes at p equals c.
struct Lanes32 {
    explicit Lanes32(const char* p)
        : low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
          high(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))) {}
    std::uint32_t Equal(char c) const {
        const __m128i x = _mm_set1_epi8(c);
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, x))) |
               static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, x))) << 16;
    }
    // Bit i: byte i equals c once the given bits are set (c has them).
    std::uint32_t EqualWith(char c, char bits) const {
        const __m128i set = _mm_set1_epi8(bits);
        const __m128i x = _mm_set1_epi8(c);
        return static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(low, set), x))) |
               static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(high, set), x)))
                   << 16;
    }
    // Bit i: byte i is '0'..'9'.
    std::uint32_t Digits() const {
        return static_cast<std::uint32_t>(Lanes16Digits(low)) |
               static_cast<std::uint32_t>(Lanes16Digits(high)) << 16;
    }
    static unsigned Lanes16Digits(__m128i v) {
        const __m128i above = _mm_cmpgt_epi8(v, _mm_set1_epi8('0' - 1));
        const __m128i below = _mm_cmplt_epi8(v, _mm_set1_epi8('9' + 1));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(above, below)));
    }
    // Bit i: byte i is 0 once the given bits are cleared.
    std::uint32_t ZeroWithout(char bits) const {
        const __m128i keep = _mm_set1_epi8(static_cast<char>(~bits));
        const __m128i zero = _mm_setzero_si128();
        return static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(low, keep), zero))) |
               static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(high, keep), zero)))
                   << 16;
    }
    __m128i low;
    __m128i high;
};

std::string_view MappedFraction(const char* base, unsigned first, unsigned last,
                                char decimal_separator, char* text);

// The same for the 16 bytes at p.
struct Lanes16 {
    explicit Lanes16(const char* p) : bytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) {}
    unsigned Equal(char c) const {
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    }
    unsigned Digits() const {  // bit i: byte i is '0'..'9' (signed lanes: bytes >= 0x80 are not)
        const __m128i above = _mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1));
        const __m128i below = _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(above, below)));
    }
    unsigned ZeroWithout(char bits) const {
        const __m128i kept = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(~bits)));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(kept, _mm_setzero_si128())));
    }
    __m128i bytes;
};

// Lanes [from, 32) and [0, to] as masks (from < 32, to < 32).
std::uint32_t LanesFrom(unsigned from) {
    return ~std::uint32_t{0} << from;
}
std::uint32_t LanesUpTo(unsigned to) {
    return to >= 31 ? ~std::uint32_t{0} : (std::uint32_t{2} << to) - 1;
}

}  // namespace

std::string_view MappedText(const char* field, std::size_t length) {
    // The last byte that is neither a blank nor a NUL (those are 0 without bit 5), in the
    // 32 or 64 bytes that end with the field, then 64 at a time further back.
    const char last = length == 0 ? ' ' : field[length - 1];
    if (last != ' ' && last != '\0')
        return {field, length};  // a full field
    if (length - 1 < 16) {       // 1 to 16: lane i is byte field + length - 16 + i
        const Lanes16 lanes(field + length - 16);
        const unsigned kept = ~lanes.ZeroWithout(0x20) & (0xFFFFu << (16 - length)) & 0xFFFFu;
        return {field,
                kept == 0 ? 0 : length + 16 - static_cast<std::size_t>(std::countl_zero(kept))};
    }
    if (length - 1 < 32) {  // 17 to 32
        const Lanes32 lanes(field + length - 32);
        const std::uint32_t kept =
            ~lanes.ZeroWithout(0x20) & LanesFrom(static_cast<unsigned>(32 - length));
        return {field, kept == 0 ? 0 : length - static_cast<std::size_t>(std::countl_zero(kept))};
    }
    std::size_t n = length;
    while (n > 0) {
        const Lanes32 low(field + n - 64);
        const Lanes32 high(field + n - 32);
        std::uint64_t kept = ~(std::uint64_t{high.ZeroWithout(0x20)} << 32 | low.ZeroWithout(0x20));
        if (n < 64)
            kept &= ~std::uint64_t{0} << (64 - n);
        if (kept != 0)
            return {field, n - static_cast<std::size_t>(std::countl_zero(kept))};
        n = n < 64 ? 0 : n - 64;
    }
    return {field, 0};
}

namespace {
std::string_view MappedNumberTrimmed(const char* field, std::size_t length, char decimal_separator,
                                     char* text);
}  // namespace

std::string_view MappedNumberText(const char* field, std::size_t length, char decimal_separator,
                                  char* text) {
    // The usual stored whole number, blanks, maybe a "-", then digits up to the field's end, is
    // its stored bytes from the first that is not a blank; a price (digits and one point) goes
    // to the fraction's reader; anything else takes the long way, which tells a value that is
    // not a number.
    if (length - 1 < 16 && static_cast<unsigned char>(field[length - 1] - '0') <= 9) {
        const char* base = field + length - 16;  // lane i is byte base + i
        const Lanes16 lanes(base);
        const unsigned in_field = (0xFFFFu << (16 - length)) & 0xFFFFu;
        const auto first = static_cast<unsigned>(std::countr_zero(in_field & ~lanes.Equal(' ')));
        const unsigned odd = (0xFFFFu << first) & 0xFFFFu & ~lanes.Digits();
        if (odd == 0 || (odd == 1u << first && base[first] == '-'))
            return {base + first, 16 - first};
    } else if (length - 1 < 32 && static_cast<unsigned char>(field[length - 1] - '0') <= 9) {
        const char* base = field + length - 32;
        const Lanes32 lanes(base);
        const std::uint32_t in_field = LanesFrom(static_cast<unsigned>(32 - length));
        const auto first = static_cast<unsigned>(std::countr_zero(in_field & ~lanes.Equal(' ')));
        std::uint32_t odd = LanesFrom(first) & ~lanes.Digits();
        if (base[first] == '-')
            odd &= ~(std::uint32_t{1} << first);
        if (odd == 0)
            return {base + first, 32 - first};
        if ((odd & (odd - 1)) == 0 && base[std::countr_zero(odd)] == '.')
            return MappedFraction(base, first, 31, decimal_separator, text);
    }
    return MappedNumberTrimmed(field, length, decimal_separator, text);
}

namespace {

// MappedNumberText after trimming its own way.
[[gnu::noinline]] std::string_view MappedNumberTrimmed(const char* field, std::size_t length,
                                                       char decimal_separator, char* text) {
    if (length > 32)
        return GeneralNumberText(field, length, decimal_separator, text);
    // Lane i is byte field + length - 32 + i; the field is lanes [32 - length, 32).
    const char* base = field + length - 32;
    const Lanes32 lanes(base);
    const std::uint32_t in_field = LanesFrom(static_cast<unsigned>(32 - length));
    const std::uint32_t blanks = lanes.Equal(' ');
    // The text: from the first non-blank to the last byte that is neither a blank nor a NUL
    // (TrimBlanks); blanks and NULs are the bytes that are 0 without bit 5.
    const std::uint32_t kept_right = in_field & ~lanes.ZeroWithout(0x20);
    if (kept_right == 0)
        return {};
    const unsigned last = 31 - static_cast<unsigned>(std::countl_zero(kept_right));
    const unsigned first =
        static_cast<unsigned>(std::countr_zero(in_field & ~blanks & LanesUpTo(last)));
    if (base[first] == '*')
        return {};
    // Digits with at most one point, maybe after a "-"; anything else through the general
    // reader, which tells a value that is not a number.
    const std::uint32_t in_text = LanesFrom(first) & LanesUpTo(last);
    const std::uint32_t digits = lanes.Digits() & in_text;
    std::uint32_t odd = in_text & ~digits;
    if (base[first] == '-')
        odd &= ~(std::uint32_t{1} << first);
    const std::uint32_t points = lanes.Equal('.') & odd;
    if (digits == 0 || odd != points || (points & (points - 1)) != 0)
        return GeneralNumberText(field, length, decimal_separator, text);
    if (points == 0)
        return {base + first, last - first + 1};
    return MappedFraction(base, first, last, decimal_separator, text);
}

// MappedNumberText of a text with a point, lanes [first, last] of the 32 bytes at base: apart
// from the integers, so that they need no saved registers.
[[gnu::noinline]] std::string_view MappedFraction(const char* base, unsigned first, unsigned last,
                                                  char decimal_separator, char* text) {
    const Lanes32 lanes(base);
    const std::uint32_t in_text = LanesFrom(first) & LanesUpTo(last);
    const std::uint32_t points = lanes.Equal('.');
    // The text is changed in a copy of the lanes at text + 1 (lane i at text[1 + i]).
    const unsigned point = static_cast<unsigned>(std::countr_zero(points & in_text));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 1), lanes.low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 17), lanes.high);
    if ((lanes.EqualWith('e', 0x20) & in_text) != 0) {  // "e" or "E"
        text[1 + point] = decimal_separator;
        return {text + 1 + first, last - first + 1};
    }
    // The trailing zeros of the fraction go, and the point when nothing is left after it.
    const std::uint32_t zeros = lanes.Equal('0');
    unsigned end =
        32 - static_cast<unsigned>(std::countl_zero(in_text & LanesFrom(point) & ~zeros));
    if (end == point + 1)
        end = point;  // lanes [first, end) are the text now
    const bool negative = end > first && base[first] == '-';
    const unsigned digits = first + (negative ? 1 : 0);
    if (digits >= end || (LanesFrom(digits) & LanesUpTo(end - 1) & ~(zeros | points)) == 0)
        return "0";
    const bool has_point = end > point;
    if (base[digits] != '.') {
        if (!has_point || decimal_separator == '.')
            return {base + first, end - first};
        text[1 + point] = decimal_separator;
        return {text + 1 + first, end - first};
    }
    // ".5" and "-.5" read "0,5" and "-0,5": a "0" goes in front of the point.
    text[1 + point] = decimal_separator;
    text[point] = '0';
    if (negative)
        text[first] = '-';
    return {text + first, end - first + 1};
}

}  // namespace
#else
std::string_view MappedText(const char* field, std::size_t length) {
    return TrimBlanksRight(std::string_view(field, length));
}
std::string_view MappedNumberText(const char* field, std::size_t length, char decimal_separator,
                                  char* text) {
    return GeneralNumberText(field, length, decimal_separator, text);
}
#endif

std::string NumberText(std::string_view raw, char decimal_separator) {
    std::string scratch;
    const std::string_view text = NumberText(raw, decimal_separator, scratch);
    return IsNotANumber(text) ? std::string() : std::string(text);
}

Date ParseStoredDate(std::string_view raw) {
    if (raw.size() != 8)
        return {};
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (raw[i] < '0' || raw[i] > '9')
            return {};
        v[i] = raw[i] - '0';
    }
    Date d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
    return IsValidDate(d) ? d : Date{};
}

std::string FormatStoredDate(const Date& date) {
    if (date.IsEmpty())
        return std::string(8, ' ');
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year, date.month, date.day);
    return buffer;
}

}  // namespace kalv::dbase

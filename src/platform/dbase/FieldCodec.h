// How field values look in a dBASE record (internal to the engine). Raw values are the field's
// bytes as stored (after code-page conversion for texts).
// - N and F: right-aligned, "." point, exactly `decimals` digits after it; empty = blanks.
//   A value that needs more characters than the field has is refused (nothing is cut).
// - D: YYYYMMDD, empty = 8 blanks. L: T/F, empty = blank. C: left-aligned, blank-padded.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/Date.h"

namespace kalv::dbase {

// Blanks (and NULs, at the right) cut off. Stored values are mostly padding: blanks are
// skipped eight at a time; inline, since every field read starts here.
namespace detail {
constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
inline std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
}  // namespace detail

inline std::string_view TrimBlanksRight(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    bool inside = false;  // the last blanks are cut up to a non-blank: no more whole words
#if defined(__SSE2__)
    // Long texts (names, notes) sixteen at a time.
    const __m128i blanks = _mm_set1_epi8(' ');
    while (n >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const auto blank = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks)));
        if (blank != 0xFFFF) {
            n -= static_cast<std::size_t>(std::countl_zero(static_cast<std::uint16_t>(~blank)));
            inside = true;
            break;
        }
        n -= 16;
    }
#endif
    while (!inside && n >= 8) {
        const std::uint64_t x = detail::Word(p + n - 8) ^ detail::kEightBlanks;
        if (x != 0) {
            if constexpr (std::endian::native == std::endian::little)
                n -= static_cast<std::size_t>(std::countl_zero(x)) / 8;  // blanks at its end
            break;
        }
        n -= 8;
    }
    while (n != 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return {p, n};
}

inline std::string_view TrimBlanks(std::string_view s) {
    s = TrimBlanksRight(s);
    const char* p = s.data();
    std::size_t n = s.size();
    while (n >= 8) {
        const std::uint64_t x = detail::Word(p) ^ detail::kEightBlanks;
        if (x != 0) {
            if constexpr (std::endian::native == std::endian::little) {
                const std::size_t skip = static_cast<std::size_t>(std::countr_zero(x)) / 8;
                p += skip;
                n -= skip;
            }
            break;
        }
        p += 8;
        n -= 8;
    }
    while (n != 0 && *p == ' ') {
        ++p;
        --n;
    }
    return {p, n};
}

// The number in a raw N/F value: nothing when blank (or starred, as some writers mark null);
// a value that is not a number reads as nothing too (bad is set). Not a number: anything but
// blanks around an optional sign, digits with at most one point and an optional exponent, and
// every value outside the range of a double ("1.2.3e", "nan", "1e999", "12abc").
std::optional<double> ParseStoredNumber(std::string_view raw, bool* bad = nullptr);

// The texts of stored numbers below are this mark (an empty view at its own address) where
// the stored value is not a number by the rule of ParseStoredNumber.
extern const char kNotANumberMark[];
inline bool IsNotANumber(std::string_view text) {
    return text.data() == kNotANumberMark;
}

// The stored form of a number, or nothing when it does not fit length / decimals.
std::optional<std::string> FormatNumber(double value, int length, int decimals);
std::optional<std::string> FormatInteger(std::int64_t value, int length, int decimals);
// The same written into the length bytes at field; false, and nothing written, when it does
// not fit.
bool PutNumber(char* field, int length, int decimals, double value);
bool PutInteger(char* field, int length, int decimals, std::int64_t value);

// Text a user typed for a number: blanks around it, "." or the given decimal separator.
std::optional<double> ParseTypedNumber(std::string_view text, char decimal_separator);

// The stored number in its shortest text: trailing zeros of the fraction dropped, the given
// decimal separator ("12.5000" gives "12,5"); empty for a value that is not a number.
std::string NumberText(std::string_view raw, char decimal_separator);
// The same text without allocating where the stored bytes serve: the result points into raw,
// into scratch or at a literal; the not-a-number mark for a value that is not a number.
std::string_view NumberText(std::string_view raw, char decimal_separator, std::string& scratch);

// The texts of TrimBlanksRight (a C field) and NumberText (an N or F field) for a field of a
// record in a table's mapping, faster: they may read up to kMappedReadBehind bytes before the
// field's end (a table's header, at least 65 bytes, and earlier records lie there). Every byte
// value gives the same text as the general routines (the not-a-number mark included). A number text
// points into the field or into text, which holds at least kNumberTextSize bytes (an N or F field
// has at most 32).
inline constexpr std::size_t kMappedReadBehind = 64;
inline constexpr std::size_t kNumberTextSize = 48;
std::string_view MappedText(const char* field, std::size_t length);
std::string_view MappedNumberText(const char* field, std::size_t length, char decimal_separator,
                                  char* text);

// YYYYMMDD to a date (empty date for blanks or anything invalid) and back.
Date ParseStoredDate(std::string_view raw);
std::string FormatStoredDate(const Date& date);

}  // namespace kalv::dbase

#include "catalogue/CaselessPattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "util/CodePage.h"

namespace kalv {
namespace {

// The small letter of a code point of the windows-1251 repertoire.
constexpr char32_t SmallLetter(char32_t cp) {
    if (cp >= U'A' && cp <= U'Z')
        return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp + 0x20;  // А..Я
    if (cp >= 0x0400 && cp <= 0x040F)
        return cp + 0x50;  // Ѐ..Џ: Ё, Ђ, Ѓ, Є, Ѕ, І, Ї, Ј, Љ, ...
    if (cp == 0x0490)
        return 0x0491;  // Ґ
    return cp;
}

constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const char32_t cp = b < 0x80 ? static_cast<char32_t>(b) : cp1251_detail::kHigh[b - 0x80];
        const int small = cp1251_detail::ByteOf(SmallLetter(cp));
        table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(small < 0 ? b : small);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

inline unsigned char Fold(char c) {
    return kFold[static_cast<unsigned char>(c)];
}

// The two bytes that fold to a folded byte (the same twice when only one does).
void BytesFoldingTo(unsigned char folded, unsigned char (&out)[2]) {
    out[0] = out[1] = folded;
    for (int b = 0; b < 256; ++b)
        if (kFold[static_cast<std::size_t>(b)] == folded && b != folded)
            out[1] = static_cast<unsigned char>(b);
}

}  // namespace

char FoldCase1251(char c) {
    return static_cast<char>(Fold(c));
}

CaselessPattern::CaselessPattern(std::string_view text) {
    folded_.reserve(text.size());
    for (char c : text) {
        folded_.push_back(static_cast<char>(Fold(c)));
        has_nul_ = has_nul_ || c == '\0';
    }
    if (!folded_.empty())
        BytesFoldingTo(static_cast<unsigned char>(folded_[0]), first_);
    if (folded_.size() > 1)
        BytesFoldingTo(static_cast<unsigned char>(folded_.back()), last_);
}

bool CaselessPattern::RestMatchesAt(const char* p) const {
    for (std::size_t k = 1; k < folded_.size(); ++k)
        if (Fold(p[k]) != static_cast<unsigned char>(folded_[k]))
            return false;
    return true;
}

bool CaselessPattern::FoundIn(std::string_view text) const {
    std::string scratch;
    return FoundInAny({text}, scratch);
}

bool CaselessPattern::FoundInAny(std::initializer_list<std::string_view> texts,
                                 std::string& scratch) const {
    if (folded_.empty())
        return false;
    if (has_nul_) {  // the separator below would be part of a match: one text at a time
        for (std::string_view text : texts) {
            for (std::size_t at = 0; at + folded_.size() <= text.size(); ++at)
                if (Fold(text[at]) == static_cast<unsigned char>(folded_[0]) &&
                    RestMatchesAt(text.data() + at))
                    return true;
        }
        return false;
    }
    // The texts one after another, each ended by a NUL that no match can cross, then NULs
    // enough for whole 16-byte loads at the first and at the last byte of every place: on the
    // stack when they are short (names and notes are), otherwise in scratch.
    const std::size_t m = folded_.size();
    const std::size_t padding = 16 + m;
    std::size_t content = 0;
    for (std::string_view text : texts) content += text.size() + 1;
    char on_stack[256];
    char* buffer = on_stack;
    if (content + padding > sizeof on_stack) {
        scratch.resize(content + padding);
        buffer = scratch.data();
    }
    char* out = buffer;
    for (std::string_view text : texts) {
        out = std::copy_n(text.data(), text.size(), out);
        *out++ = '\0';
    }
    std::memset(out, 0, padding);
    const char* p = buffer;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: where the first and the last byte may be a match's.
    const __m128i first_a = _mm_set1_epi8(static_cast<char>(first_[0]));
    const __m128i first_b = _mm_set1_epi8(static_cast<char>(first_[1]));
    const bool two = m > 1;
    const __m128i last_a = _mm_set1_epi8(static_cast<char>(last_[0]));
    const __m128i last_b = _mm_set1_epi8(static_cast<char>(last_[1]));
    for (; at < content; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, first_a), _mm_cmpeq_epi8(v, first_b));
        if (two) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + m - 1));
            hit = _mm_and_si128(hit,
                                _mm_or_si128(_mm_cmpeq_epi8(w, last_a), _mm_cmpeq_epi8(w, last_b)));
        }
        auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(hit));
        while (hits != 0) {
            if (RestMatchesAt(p + at + static_cast<std::size_t>(std::countr_zero(hits))))
                return true;
            hits &= hits - 1;
        }
    }
#else
    for (; at < content; ++at) {
        const auto c = static_cast<unsigned char>(p[at]);
        if ((c == first_[0] || c == first_[1]) && RestMatchesAt(p + at))
            return true;
    }
#endif
    return false;
}

}  // namespace kalv

// Code pages: windows-1251 is the program's own text; UTF-8 is what Qt, the terminal and some
// input files speak; the DOS Russian code page (866) is read from old tables.
//
// Every windows-1251 byte has a Unicode form (0x98, unassigned, maps to U+0098), so
// Cp1251ToUtf8 never fails. Utf8ToCp1251 writes "?" for a character without a windows-1251
// form and for each byte of a malformed UTF-8 sequence.
//
// Russian literals in the sources are UTF-8; the suffix _w turns one into its windows-1251
// bytes at compile time:  std::string_view s = "Готово !"_w;
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace kalv {

namespace cp1251_detail {
// Unicode code points of the windows-1251 bytes 0x80..0xFF.
inline constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The windows-1251 byte of a code point, or -1 when it has none.
constexpr int ByteOf(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; returns the code point and advances i. A malformed
// sequence yields 0xFFFFFFFF and advances by one byte.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t min = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFFFFFF;
    }
    i += len;
    return cp;
}

constexpr std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) DecodeUtf8(s, i);
    return n;
}

template <char... Chars>
struct Converted {
    static constexpr char kText[] = {Chars..., '\0'};
    static constexpr std::string_view kView{kText, sizeof...(Chars)};
    static constexpr std::size_t size = CountChars(kView);
    static constexpr auto bytes = [] {
        std::array<char, size + 1> out{};
        std::size_t i = 0, o = 0;
        while (i < kView.size()) {
            const int b = ByteOf(DecodeUtf8(kView, i));
            if (b < 0) throw "literal has a character without a windows-1251 form";
            out[o++] = static_cast<char>(b);
        }
        return out;
    }();
};
}  // namespace cp1251_detail

inline namespace literals {
// "Текст"_w: the windows-1251 bytes of a UTF-8 source literal, converted at compile time.
// The literal's characters come as a pack of chars, a form that g++ and clang++ both take
// (and print in their diagnostics); ISO C++ has no other form that yields them at compile
// time with their own storage, so the pedantic warning is silenced for this one declaration.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-string-literal-operator-template"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
template <typename Char, Char... Chars>
constexpr std::string_view operator""_w() {
    static_assert(std::is_same_v<Char, char>, "_w takes plain narrow literals");
    using C = cp1251_detail::Converted<Chars...>;
    return {C::bytes.data(), C::size};
}
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}  // namespace literals

// windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view cp1251);
// UTF-8 to windows-1251; "?" for what has no windows-1251 form.
std::string Utf8ToCp1251(std::string_view utf8);
// True when the bytes are well-formed UTF-8 (an ASCII text is).
bool IsValidUtf8(std::string_view bytes);
// The Unicode code point of one windows-1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);

// DOS Russian code page (866) to and from windows-1251, byte for byte; a byte without a
// counterpart becomes "?".
std::string Cp866ToCp1251(std::string_view cp866);
std::string Cp1251ToCp866(std::string_view cp1251);

}  // namespace kalv

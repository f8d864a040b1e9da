/*
 * Turns windows-1251 text into the bytes of the chosen document encoding, one input byte at a time
 * and with no state carried between bytes. The DocumentEncoder constructor works out the form of
 * all 256 byte values once, through Koi8Form or Utf8Form, and Encode then only copies from that
 * table. Text that stays windows-1251 skips the table and is copied whole.
 */
#include "generator/DocumentEncoding.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

// The characters outside the Russian letters that KOI8-R holds and windows-1251 holds too,
// with their KOI8-R bytes: no-break space, Ё, ©, °, ·, ё.
struct Koi8Extra {
    unsigned char cp1251;
    unsigned char koi8;
};
constexpr Koi8Extra kKoi8Extras[] = {
    {0xA0, 0x9A}, {0xA8, 0xB3}, {0xA9, 0xBF}, {0xB0, 0x9C}, {0xB7, 0x9E}, {0xB8, 0xA3},
};

// The order of the tests matters: bytes from 0xC0 up are the Russian letters, so the extras table
// is searched only for 0x80 to 0xBF. What it lacks becomes a decimal reference: 0x97, the em dash
// U+2014, gives "&#8212;".
std::string Koi8Form(unsigned char byte) {
    if (byte < 0x80) return std::string(1, static_cast<char>(byte));
    if (byte >= 0xC0) return std::string(1, CharToKoi8R(static_cast<char>(byte)));
    for (const Koi8Extra& extra : kKoi8Extras)
        if (extra.cp1251 == byte) return std::string(1, static_cast<char>(extra.koi8));
    return "&#" + std::to_string(static_cast<std::uint32_t>(Cp1251ToUnicode(byte))) + ";";
}

std::string Utf8Form(unsigned char byte) {
    return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

}  // namespace

DocumentEncoding EncodingOfIndex(int rg1) {
    if (rg1 == 1) return DocumentEncoding::kKoi8R;
    if (rg1 == 2) return DocumentEncoding::kUtf8;
    return DocumentEncoding::kWindows1251;
}

std::string_view CharsetName(DocumentEncoding encoding) {
    switch (encoding) {
        case DocumentEncoding::kKoi8R: return "koi8-r";
        case DocumentEncoding::kUtf8: return "utf-8";
        case DocumentEncoding::kWindows1251: break;
    }
    return "windows-1251";
}

DocumentEncoder::DocumentEncoder(DocumentEncoding encoding) : encoding_(encoding) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string form = encoding == DocumentEncoding::kKoi8R  ? Koi8Form(byte)
                                 : encoding == DocumentEncoding::kUtf8 ? Utf8Form(byte)
                                                                       : std::string(1, static_cast<char>(byte));
        Form& f = forms_[b];
        // The zero padding gives Encode eight defined bytes to copy, however short the form is.
        std::memset(f.bytes, 0, sizeof f.bytes);
        f.size = static_cast<unsigned char>(form.size());
        std::memcpy(f.bytes, form.data(), form.size());
    }
}

std::string_view DocumentEncoder::FormOf(unsigned char byte) const {
    return {forms_[byte].bytes, forms_[byte].size};
}

std::size_t DocumentEncoder::Encode(const char* text, std::size_t size, char* out) const {
    if (Identity()) {
        std::memcpy(out, text, size);
        return size;
    }
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    char* o = out;
    std::size_t i = 0;
    while (i < size) {
        // Markup is ASCII: eight bytes at a time while none of them has its high bit.
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text + i, 8);
            if (word & kHighBits) break;
            std::memcpy(o, &word, 8);
            o += 8;
            i += 8;
        }
        // Covers just the word that stopped the fast loop, or the tail shorter than a word, then
        // lets the fast loop try again. With 20 bytes and a letter at offset 10, bytes 0-7 go as a
        // word, 8-15 singly, and 16-19 singly as the tail.
        const std::size_t stop = i + 8 <= size ? i + 8 : size;
        for (; i < stop; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte < 0x80) {
                *o++ = static_cast<char>(byte);
                continue;
            }
            const Form& f = forms_[byte];
            std::memcpy(o, f.bytes, 8);  // the form and its padding: out has a word of slack
            o += f.size;
        }
    }
    return static_cast<std::size_t>(o - out);
}

}  // namespace kalv

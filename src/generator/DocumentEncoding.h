// DocumentEncoding: the encoding a document is written in, and the encoder that turns the
// writers' windows-1251 text into it as the document is written (no pass over a finished file).
//
// The writers compose windows-1251 text (pieces cut to 255 bytes there); the encoder maps each
// of its bytes on its own, so the bytes of a document depend on its text and its encoding alone:
//   - windows-1251: every byte as it is;
//   - koi8-r: ASCII as it is, the 64 Russian letters by the letter map of CharToKoi8R, every
//     other character that KOI8-R holds (Ё, ё, the no-break space, ©, °, ·) as its KOI8-R byte,
//     and every character that KOI8-R lacks («, », —, №, €, ...) as an HTML numeric character
//     reference "&#171;" of its Unicode code point, so that a reader sees the same text;
//   - UTF-8: every character in UTF-8 (0x98, unassigned in windows-1251, as U+0098).
#pragma once

#include <cstddef>
#include <string_view>

namespace kalv {

enum class DocumentEncoding { kWindows1251, kKoi8R, kUtf8 };

// The encoding of an RG1 index: 1 koi8-r, 2 UTF-8, anything else (0, none) windows-1251.
DocumentEncoding EncodingOfIndex(int rg1);
// The name on the charset line: "windows-1251", "koi8-r", "utf-8".
std::string_view CharsetName(DocumentEncoding encoding);

class DocumentEncoder {
public:
    // The most bytes one windows-1251 byte becomes (a numeric reference "&#8470;").
    static constexpr std::size_t kMaxGrowth = 7;
    // Room the output needs for size input bytes: the worst case and a word of slack.
    static constexpr std::size_t OutputRoom(std::size_t size) { return size * kMaxGrowth + 8; }

    explicit DocumentEncoder(DocumentEncoding encoding);

    DocumentEncoding encoding() const { return encoding_; }
    // windows-1251 writes its text as it is: nothing to encode.
    bool Identity() const { return encoding_ == DocumentEncoding::kWindows1251; }

    // Writes the encoded form of text[0, size) at out, which has OutputRoom(size) bytes; returns
    // the number of bytes written.
    std::size_t Encode(const char* text, std::size_t size, char* out) const;

    // The encoded form of one windows-1251 byte.
    std::string_view FormOf(unsigned char byte) const;

private:
    struct Form {
        unsigned char size;
        char bytes[kMaxGrowth + 1];  // a word: Encode copies the whole of it
    };

    DocumentEncoding encoding_;
    Form forms_[256];
};

}  // namespace kalv

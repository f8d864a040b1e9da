// The document encodings: every windows-1251 byte's form in koi8-r and UTF-8 against the C
// library's iconv, the mended characters by name, the fast ASCII path at every offset, and the
// RG1 items.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "generator/DocumentEncoding.h"
#include "generator/GeneratorFixture.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

// Checks the encoder one byte at a time against iconv and a table written by hand, then takes
// those single forms as the measure for whole texts. FormOf gives the form of one byte; Encode
// writes a whole text into the caller's buffer and returns the length. Encoded joins the two steps
// a caller needs, asking OutputRoom for the buffer size first, since one byte can become a
// reference of several characters.
std::string Encoded(const DocumentEncoder& encoder, std::string_view text) {
    std::vector<char> out(DocumentEncoder::OutputRoom(text.size()));
    return std::string(out.data(), encoder.Encode(text.data(), text.size(), out.data()));
}

// Built from a count and a character, so that byte 0 gives a string of length one and not an empty
// one.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(DocumentEncoder, Koi8RFormsOfEveryByteAreKoi8RByIconvOrANumericReference) {
    const DocumentEncoder koi8(DocumentEncoding::kKoi8R);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // The expected form is reached by way of UTF-8 and not from the encoder under test, so a
        // wrong entry in the encoder cannot confirm itself.
        const std::string utf8 = Cp1251ToUtf8(Byte(b));
        EXPECT_EQ(koi8.FormOf(static_cast<unsigned char>(b)),
                  test::Koi8WithReferences(utf8));
    }
}

TEST(DocumentEncoder, Utf8FormsOfEveryByteAreThoseOfIconv) {
    const DocumentEncoder utf8(DocumentEncoding::kUtf8);
    const iconv_t from_1251 = iconv_open("UTF-8", "CP1251");
    ASSERT_NE(from_1251, reinterpret_cast<iconv_t>(-1));
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        std::string in = Byte(b);
        // iconv moves the pointers and lowers the counts as it works, so all of them are set
        // afresh for each byte. One windows-1251 character needs at most three bytes in UTF-8.
        char out[8];
        char* in_at = in.data();
        std::size_t in_left = 1;
        char* out_at = out;
        std::size_t out_left = sizeof out;
        if (iconv(from_1251, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
            // The call with null pointers brings the converter back to its initial state after the
            // failure, before the next byte is tried.
            iconv(from_1251, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(b, 0x98);  // unassigned: written as U+0098
            EXPECT_EQ(utf8.FormOf(0x98), "\xC2\x98");
            continue;
        }
        // The output pointer now stands behind the last byte written, so its distance from the
        // buffer's start is the length of the form.
        EXPECT_EQ(utf8.FormOf(static_cast<unsigned char>(b)),
                  std::string(out, static_cast<std::size_t>(out_at - out)));
    }
    iconv_close(from_1251);
}

TEST(DocumentEncoder, TheMendedCharactersOfKoi8R) {
    const DocumentEncoder koi8(DocumentEncoding::kKoi8R);
    // Characters koi8-r has become one byte, the others a decimal reference to their Unicode
    // number: "№" is U+2116, hence 8470. Markup signs such as "<" and "&" pass unchanged, since
    // the text encoded is already HTML. The zero byte is given with its length, as a plain literal
    // would end before it.
    const struct {
        std::string_view character;  // windows-1251
        std::string form;
    } cases[] = {
        {"Ё"_w, "\xB3"},      {"ё"_w, "\xA3"},      {"\xA0", "\x9A"},     {"©"_w, "\xBF"},
        {"°"_w, "\x9C"},      {"·"_w, "\x9E"},      {"«"_w, "&#171;"},    {"»"_w, "&#187;"},
        {"—"_w, "&#8212;"},   {"–"_w, "&#8211;"},   {"№"_w, "&#8470;"},   {"€"_w, "&#8364;"},
        {"„"_w, "&#8222;"},   {"“"_w, "&#8220;"},   {"”"_w, "&#8221;"},   {"…"_w, "&#8230;"},
        {"‰"_w, "&#8240;"},   {"™"_w, "&#8482;"},   {"Ў"_w, "&#1038;"},   {"ї"_w, "&#1111;"},
        {"\xAD", "&#173;"},   {"\x98", "&#152;"},   {"А"_w, "\xE1"},      {"я"_w, "\xD1"},
        {"<", "<"},           {"&", "&"},           {"\r", "\r"},         {std::string_view("\0", 1), std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Cp1251ToUtf8(c.character));
        EXPECT_EQ(Encoded(koi8, c.character), c.form);
    }
    EXPECT_EQ(Encoded(koi8, "«Ёлки» — №1…"_w), "&#171;\xB3\xCC\xCB\xC9&#187; &#8212; &#8470;1&#8230;");
}

TEST(DocumentEncoder, ATextIsTheConcatenationOfItsBytesFormsAtEveryOffsetAndLength) {
    // A fixed seed gives the same texts in each run, so a failure can be repeated from the
    // encoding and round in its message.
    std::mt19937 random(7);
    for (const DocumentEncoding encoding :
         {DocumentEncoding::kWindows1251, DocumentEncoding::kKoi8R, DocumentEncoding::kUtf8}) {
        const DocumentEncoder encoder(encoding);
        for (int round = 0; round < 300; ++round) {
            // Mostly markup, with Russian letters and punctuation at random places.
            const std::size_t size = random() % 70;
            std::string text;
            for (std::size_t i = 0; i < size; ++i) {
                const unsigned r = random() % 10;
                // Six in ten bytes fall in 0x20 to 0x7F and the rest in 0x80 to 0xFF, so runs of
                // ASCII begin and end at changing places. Sizes go from 0 to 69, the empty text
                // included.
                text += static_cast<char>(r < 6 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x80);
            }
            std::string expected;
            for (const char c : text) expected += encoder.FormOf(static_cast<unsigned char>(c));
            ASSERT_EQ(Encoded(encoder, text), expected) << CharsetName(encoding) << " " << round;
        }
        std::string all;
        // The random texts hold no byte below 0x20; this one has all 256 values, from the highest
        // down.
        for (int b = 255; b >= 0; --b) all += Byte(b);
        std::string expected;
        for (const char c : all) expected += encoder.FormOf(static_cast<unsigned char>(c));
        EXPECT_EQ(Encoded(encoder, all), expected);
    }
}

TEST(DocumentEncoder, TheRadioGroupItemsAndTheirCharsetNames) {
    const struct {
        int rg1;
        DocumentEncoding encoding;
        std::string_view charset;
    } cases[] = {
        {0, DocumentEncoding::kWindows1251, "windows-1251"},
        {-1, DocumentEncoding::kWindows1251, "windows-1251"},
        {1, DocumentEncoding::kKoi8R, "koi8-r"},
        {2, DocumentEncoding::kUtf8, "utf-8"},
    };
    // An index of -1 gives windows-1251, just as 0 does.
    for (const auto& c : cases) {
        EXPECT_EQ(EncodingOfIndex(c.rg1), c.encoding) << c.rg1;
        EXPECT_EQ(CharsetName(EncodingOfIndex(c.rg1)), c.charset) << c.rg1;
    }
}

}  // namespace
}  // namespace kalv

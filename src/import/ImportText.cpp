/*
 * Turns the raw bytes of an import file into one owned windows-1251 string, then hands that string
 * out line by line as views into it, with a single offset as the reader's only state.
 */
#include "import/ImportText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "util/CodePage.h"

namespace kalv {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool HasNonAscii(std::string_view bytes) {
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {  // eight bytes at a time: any top bit set
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) return true;
    }
    for (; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return true;
    return false;
}

}  // namespace

std::string DecodeImportText(std::string_view file_bytes) {
    std::string_view text = file_bytes.substr(0, file_bytes.find(kCtrlZ));
    if (text.starts_with(kUtf8Mark)) return Utf8ToCp1251(text.substr(kUtf8Mark.size()));
    // Pure ASCII is the same in both encodings, so only a text with a high byte needs the UTF-8
    // check.
    if (HasNonAscii(text) && IsValidUtf8(text)) return Utf8ToCp1251(text);
    return std::string(text);
}

std::string_view ImportLineReader::ReadLine() {
    const std::size_t start = pos_;
    std::size_t end = start;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    pos_ = end;
    if (pos_ < text_.size()) {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    // The cut comes after pos_ has passed the whole line, so the skipped tail never turns up as a
    // line of its own.
    return text_.substr(start, std::min(end - start, kImportLineCapacity));
}

}  // namespace kalv

#include "import/ImportText.h"

#include <algorithm>

#include "util/CodePage.h"

namespace kalv {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool HasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace

std::string DecodeImportText(std::string_view file_bytes) {
    std::string_view text = file_bytes.substr(0, file_bytes.find(kCtrlZ));
    if (text.starts_with(kUtf8Mark)) return Utf8ToCp1251(text.substr(kUtf8Mark.size()));
    if (HasNonAscii(text) && IsValidUtf8(text)) return Utf8ToCp1251(text);
    return std::string(text);
}

std::string_view ImportLineReader::ReadLine() {
    const std::size_t start = pos_;
    std::size_t end = text_.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text_.size();
    pos_ = end;
    if (pos_ < text_.size()) {
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    return text_.substr(start, std::min(end - start, kImportLineCapacity));
}

}  // namespace kalv

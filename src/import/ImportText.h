// The text of an import file and its lines.
//
// DecodeImportText turns a file's bytes into the windows-1251 text that is read: the bytes from
// the first Ctrl+Z (26) on are dropped; a text that starts with a UTF-8 byte-order mark, or is
// valid UTF-8 and holds a non-ASCII byte, is converted from UTF-8 ("?" for a character without
// a windows-1251 form, the mark itself dropped); any other text is windows-1251 as it stands.
//
// ImportLineReader hands out the lines of such a text: a line ends at CR, CR LF or a lone LF;
// of a line longer than 255 bytes only the first 255 are given, the rest is skipped. A text
// that ends in a line end has no empty line after it; an empty text has no lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "util/StringCapacity.h"

namespace kalv {

inline constexpr std::size_t kImportLineCapacity = kStringCapacity;  // a line is a string variable

std::string DecodeImportText(std::string_view file_bytes);

class ImportLineReader {
public:
    // The reader views text; text must outlive it.
    explicit ImportLineReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The next line (REQUIRES: !AtEnd()), at most kImportLineCapacity bytes, without its end.
    std::string_view ReadLine();

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace kalv

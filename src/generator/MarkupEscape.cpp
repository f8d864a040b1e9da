/*
 * Escapes text for two contexts: HTML, where one switch serves both element text and attribute
 * values, and CSS strings, where a comma-separated face list is taken apart and each name quoted
 * anew. The functions keep no state and return new strings, so a caller may pass a view of a
 * buffer it will soon reuse.
 */
#include "generator/MarkupEscape.h"

#include <cstdio>

#include "util/TextUtils.h"

namespace kalv {
namespace {

std::string Escaped(std::string_view text, bool attribute) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            // A double quote ends an attribute value but is harmless in element text, so it is
            // replaced just for attributes.
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                out += c;
                break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapedText(std::string_view text) { return Escaped(text, false); }
std::string EscapedAttribute(std::string_view text) { return Escaped(text, true); }

std::string CssFontFamily(std::string_view face) {
    std::string out;
    while (true) {
        const std::size_t comma = face.find(',');
        // Without a further comma the count is npos and substr takes the rest. "Arial, ,Tahoma"
        // yields "Arial", "Tahoma", each in quotes.
        const std::string name = Trimmed(std::string(face.substr(0, comma)));
        if (!name.empty()) {
            if (!out.empty()) out += ", ";
            out += '"';
            for (const char c : name) {
                const auto byte = static_cast<unsigned char>(c);
                if (c == '"' || c == '\\') {
                    out += '\\';
                    out += c;
                } else if (byte < 0x20 || byte == 0x7F || c == '<' || c == '>' || c == '&') {
                    char code[8];
                    // The space ends the hexadecimal escape; without it a following letter or
                    // digit could be read as part of the code. "<a" becomes "\3C a".
                    std::snprintf(code, sizeof code, "\\%X ", byte);
                    out += code;
                } else {
                    out += c;
                }
            }
            out += '"';
        }
        if (comma == std::string_view::npos) break;
        face.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace kalv

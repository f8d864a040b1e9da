// A set of byte values 0 to 255, as the field-splitting routines take it. Built from the bytes
// of a text at compile time: CharSet{"|"} holds the one byte 124.
#pragma once

#include <array>
#include <string_view>

namespace kalv {

class CharSet {
public:
    constexpr CharSet() = default;
    constexpr explicit CharSet(std::string_view bytes) {
        for (const char c : bytes) members_[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Contains(char c) const { return members_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> members_{};
};

// The separators of an import line: the one character "|".
inline constexpr CharSet ImportSeparators{"|"};

}  // namespace kalv

// The capacity of a string variable: the longest value it holds. A value assigned to a variable
// keeps only its first capacity bytes. Texts of the program are string variables of 255 bytes
// unless a caller fixes a smaller capacity; paths are not string variables and are never cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kalv {

inline constexpr std::size_t kStringCapacity = 255;

// Cuts text in place to its first capacity bytes.
inline void CutToCapacity(std::string& text, std::size_t capacity = kStringCapacity) {
    if (text.size() > capacity) text.resize(capacity);
}

// The value a string variable of that capacity holds after text is assigned to it.
inline std::string Capped(std::string_view text, std::size_t capacity = kStringCapacity) {
    return std::string(text.substr(0, capacity));
}

}  // namespace kalv

// The greeting marquee of the bottom line: every step shows the greeting moved one character
// further to the left, wrapping around. For a greeting of L characters a cycle has L + 1 steps:
// step k (1..L+1) shows characters k+1..L followed by characters 1..k-1; step L+1 shows the
// whole greeting, and the next step is step 1 again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kalv {

struct Marquee {
    std::int16_t MarqueePos = 0;
    std::string GreetingText;  // up to 255 characters
    std::string MarqueeText;   // what the last step showed

    // Sets the greeting, the shown text to the same and the position to 0.
    void Start(std::string_view greeting);
    // One step; returns the text to show.
    const std::string& Step();
};

// The contact address of the greeting and of the About box.
inline constexpr std::string_view kContactAddress = "kalvinor@example.org";

// The greeting the program scrolls: the invitation, the contact address, " .     ".
std::string Greeting();

}  // namespace kalv

/*
 * Makes the greeting and scrolls it. Start stores the text, and each Step builds the shown text
 * anew from that stored copy and the position, so no step depends on what the last one showed.
 */
#include "app/Marquee.h"

#include "util/CodePage.h"
#include "util/StringCapacity.h"

namespace kalv {

std::string Greeting() {
    std::string text(std::string_view(
        "Привет! Если есть замечания или предложения по программе, то просьба сообщить по адресу : "_w));
    text += kContactAddress;
    text += " .     ";
    CutToCapacity(text);
    return text;
}

void Marquee::Start(std::string_view greeting) {
    GreetingText = Capped(greeting);
    MarqueeText = GreetingText;
    MarqueePos = 0;
}

const std::string& Marquee::Step() {
    MarqueeText = GreetingText;
    ++MarqueePos;
    const std::size_t pos = static_cast<std::size_t>(MarqueePos);
    MarqueeText.erase(0, pos < MarqueeText.size() ? pos : MarqueeText.size());
    // The part cut from the front returns at the end one character short. For "abc" the steps give
    // "bc", "ca", "ab" and "abc"; at the fourth, 3 < 4 sets the position back to 0. The bounds
    // keep both counts within the text.
    MarqueeText += GreetingText.substr(0, pos - 1 < GreetingText.size() ? pos - 1 : GreetingText.size());
    CutToCapacity(MarqueeText);
    if (GreetingText.size() < pos) MarqueePos = 0;
    return MarqueeText;
}

}  // namespace kalv

/*
 * Brings numbers and texts from outside into the range each settings control can hold. Loading and
 * saving both apply these functions, and applying one of the selection functions twice changes
 * nothing.
 */
#include "settings/SettingsPages.h"

#include <algorithm>

#include "util/IntegerText.h"

namespace kalv {

int ColourSelection(int index) { return index >= 0 && index < kColourCount ? index : -1; }

int RadioGroupSelection(int index) { return std::clamp(index, -1, 2); }

int PriceDecimalsSelection(int value) { return std::clamp(value, kGeneralPriceFormat, kMaxPriceDecimals); }

std::string SpinEditText(int value) {
    return std::to_string(std::clamp(value, kMinHtmlSize, kMaxHtmlSize));
}

int SpinEditValue(std::string_view text) {
    const auto value = ParseInteger(text);
    if (!value) return kMinHtmlSize;
    return std::clamp(*value, kMinHtmlSize, kMaxHtmlSize);
}

// Drops the high half and reads the rest as signed: 65535 becomes -1 and 65540 becomes 4.
int SelectionIndex(std::int32_t stored) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu);
}

}  // namespace kalv

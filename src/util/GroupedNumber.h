// The fixed price format: a value with a fixed number of decimals (0 to 4) and the digits of its
// whole part grouped by three ("1 250,00", the groups parted by a no-break space).
//
// The value is first taken as the general number format has it (15 significant digits, see
// NumberFormat.h), then rounded half up at the last decimal shown, so a price shows the digits
// the general format would show, rounded ("12,345" with two decimals is "12,35"). A "-" stands
// before a negative value unless every digit shown is zero. A value that is not a number or is
// infinite keeps the general format's text ("NAN", "INF", "-INF").
#pragma once

#include <string>
#include <string_view>

namespace kalv {

// The no-break space of windows-1251 texts.
inline constexpr std::string_view kNoBreakSpace1251 = "\xA0";

// REQUIRES: 0 <= decimals <= 4.
std::string FormatFixedGrouped(double value, int decimals, char decimal_separator,
                               std::string_view group_separator = kNoBreakSpace1251);

}  // namespace kalv

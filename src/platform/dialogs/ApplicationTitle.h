// The application title: the caption of the standard error box and of the program's windows.
#pragma once

#include <string_view>

namespace kalv {

inline constexpr std::string_view kApplicationTitle = "Kalvinor";

}  // namespace kalv

// A price written as text in a spreadsheet cell, read the way a supplier writes it: blanks
// (also no-break and thin spaces) and apostrophes between digit groups, "," or "." as the
// decimal separator (with both, the last one is the separator and the other groups digits),
// a currency after the number ("руб.", "руб", "р.", "₽"). What is left must be a decimal number
// of the text import (NumberForms.h), which gives the value; nothing otherwise.
// "1 250,50" and "1250.50" are 1250.5; "1.250,50" and "1,250.50" too; "1,2,3" is nothing.
#pragma once

#include <optional>
#include <string_view>

namespace kalv::sheet {

std::optional<double> ParseSheetPrice(std::string_view utf8);

}  // namespace kalv::sheet

// Small text helpers of the report runtime: joining message pieces, letter-case-blind
// comparison of ASCII keys, variable names, and a path made fit for a windows-1251 message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kalv::report {

// The pieces one after another.
std::string Join(std::initializer_list<std::string_view> pieces);

// Without the blanks, tabs and carriage returns at both ends.
std::string_view TrimAscii(std::string_view text);

// Equal when the texts differ at most in the letter case of ASCII letters.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// A letter followed by letters, digits or "_" (ASCII).
bool IsVariableName(std::string_view name);

}  // namespace kalv::report

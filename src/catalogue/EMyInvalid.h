// EMyInvalid: the refusal of a record rule or a catalogue command. An ordinary error with a
// windows-1251 message; whatever shows errors shows it like any other (with a period appended).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kalv {

class EMyInvalid : public std::runtime_error {
  public:
    explicit EMyInvalid(std::string_view message) : std::runtime_error(std::string(message)) {}
};

}  // namespace kalv

// ReportError: why the report runtime cannot do what it was asked. The text is windows-1251,
// complete and Russian, ready to be shown to the user as it is.
#pragma once

#include <stdexcept>
#include <string>

namespace kalv::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace kalv::report

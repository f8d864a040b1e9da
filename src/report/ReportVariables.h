// The initial values of a report: texts "@Name=<value>" that assign a value to a variable of the
// report before it runs. A report file declares at most one variable, the one of its Scope.
//
// ScopeValue checks every initial value against the report and returns the value of the scope's
// variable: empty when no initial value names it (or when the report has no variable); when
// several name it, the last counts. A text not of the form "@Name=<value>" and a name that the
// report does not declare (compared without regard to letter case) raise ReportError.
// ScopeKey turns that value into the code or identifier the scope selects by: nothing for the
// empty value (nothing is chosen), ReportError for a value that is not a whole number that fits
// 32 bits. Blanks around the value are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportDefinition.h"

namespace kalv::report {

struct InitialValue {
    std::string name;
    std::string value;
};

// "@CodeGrp=<12>" -> {"CodeGrp", "12"}; ReportError when the text has another form.
InitialValue ParseInitialValue(std::string_view text);

std::string ScopeValue(const ReportDefinition& definition,
                       const std::vector<std::string>& initial_values,
                       std::string_view report_name);

std::optional<std::int32_t> ScopeKey(const ReportDefinition& definition, std::string_view value);

}  // namespace kalv::report

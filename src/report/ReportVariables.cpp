/*
 * Turns the "@Name=<value>" texts given for a report into the key its scope selects by. ScopeValue
 * runs each text through ParseInitialValue and yields one string, which ScopeKey then reads as a
 * number or as no choice. Bad input leaves as ReportError.
 */
#include "report/ReportVariables.h"

#include <charconv>

#include "report/ReportError.h"
#include "report/ReportText.h"
#include "util/CodePage.h"

namespace kalv::report {

InitialValue ParseInitialValue(std::string_view text) {
    // The first "=<" ends the name, so the value may itself hold "=<" or ">". In "@CodeGrp=<12>"
    // eq is 8 and the size 13: the name is the 7 characters from 1, the value the 13 - 8 - 3 = 2
    // characters from 10.
    const std::size_t eq = text.find("=<");
    if (text.size() < 5 || text.front() != '@' || eq == std::string_view::npos ||
        text.back() != '>' || !IsVariableName(text.substr(1, eq - 1)))
        throw ReportError(Join({"Неверное начальное значение "_w, text,
                                ": ожидается @Имя=<значение>"_w}));
    return {std::string(text.substr(1, eq - 1)),
            std::string(text.substr(eq + 2, text.size() - eq - 3))};
}

std::string ScopeValue(const ReportDefinition& definition,
                       const std::vector<std::string>& initial_values,
                       std::string_view report_name) {
    std::string value;
    for (const std::string& text : initial_values) {
        InitialValue initial = ParseInitialValue(text);
        if (definition.variable.empty() || !EqualsIgnoringCase(initial.name, definition.variable))
            throw ReportError(Join({"В отчете "_w, report_name, " нет переменной "_w,
                                    initial.name}));
        value = std::move(initial.value);
    }
    return value;
}

std::optional<std::int32_t> ScopeKey(const ReportDefinition& definition, std::string_view value) {
    value = TrimAscii(value);
    if (value.empty()) return std::nullopt;
    std::int32_t key = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), key);
    // from_chars stops at the first foreign character, so "12a" gives 12 without an error and only
    // the ptr test rejects it. A leading "+" is refused as well.
    if (ec != std::errc() || ptr != value.data() + value.size())
        throw ReportError(Join({"Значение переменной "_w, definition.variable,
                                " должно быть целым числом: "_w, value}));
    return key;
}

}  // namespace kalv::report

#include "report/RuntimeArguments.h"

#include <charconv>
#include <optional>

#include "report/ReportText.h"
#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::report {
namespace {

[[noreturn]] void Fail(std::string_view what) {
    throw UsageError(Join({what, "\n"_w, UsageText()}));
}

}  // namespace

std::string UsageText() {
    return std::string(
        "Использование: kalvinor-report ФАЙЛ_ОТЧЕТА [--value @Имя=<значение>]... "
        "(--preview | --print [--copies N] | --pdf ФАЙЛ)"_w);
}

RuntimeArguments ParseRuntimeArguments(const std::vector<std::string>& arguments) {
    RuntimeArguments result;
    std::optional<OutputMode> mode;
    bool have_copies = false;
    const auto set_mode = [&](OutputMode m) {
        if (mode) Fail("можно задать только одно из --preview, --print и --pdf"_w);
        mode = m;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) Fail(Join({"после "_w, arg, " нужно значение"_w}));
            return arguments[++i];
        };
        if (arg == "--value") {
            result.initial_values.push_back(value());
        } else if (arg == "--preview") {
            set_mode(OutputMode::Preview);
        } else if (arg == "--print") {
            set_mode(OutputMode::Print);
        } else if (arg == "--pdf") {
            set_mode(OutputMode::Pdf);
            result.pdf_file = value();
            if (result.pdf_file.empty()) Fail("пустое имя PDF-файла"_w);
        } else if (arg == "--copies") {
            const std::string& count = value();
            const auto [ptr, ec] =
                std::from_chars(count.data(), count.data() + count.size(), result.copies);
            if (count.empty() || ec != std::errc() || ptr != count.data() + count.size() ||
                result.copies < 1 || result.copies > 32767)
                Fail(Join({"число копий должно быть от 1 до 32767: "_w, PathFromNative(count)}));
            have_copies = true;
        } else if (arg.starts_with("-") && arg.size() > 1) {
            Fail(Join({"неизвестный параметр "_w, PathFromNative(arg)}));
        } else {
            if (!result.report_file.empty()) Fail("задано больше одного файла отчета"_w);
            if (arg.empty()) Fail("пустое имя файла отчета"_w);
            result.report_file = arg;
        }
    }
    if (result.report_file.empty()) Fail("не задан файл отчета"_w);
    if (!mode) Fail("нужно задать --preview, --print или --pdf"_w);
    if (have_copies && *mode != OutputMode::Print) Fail("--copies бывает только с --print"_w);
    result.mode = *mode;
    return result;
}

void ToProgramTexts(RuntimeArguments& arguments) {
    arguments.report_file = PathFromNative(arguments.report_file);
    for (std::string& value : arguments.initial_values) value = PathFromNative(value);
}

}  // namespace kalv::report

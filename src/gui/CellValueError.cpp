#include "gui/CellValueError.h"

#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv::gui {
namespace {

using dbase::ErrorCode;

// The typed value as the message quotes it: trimmed, a long one cut with "…".
std::string Quoted(std::string_view value) {
    std::string text(TrimBlanks(value));
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) {
        text.resize(kShown);
        text += "…"_w;
    }
    return "«"_w + text + "»"_w;
}

std::string Column(std::string_view title) { return "«"_w + std::string(TrimBlanks(title)) + "»"_w; }

// "(min..max)" at the end of the engine's detail, when it has one.
std::string RangeOf(const std::string& detail) {
    const std::size_t open = detail.rfind('(');
    const std::size_t dots = detail.find("..", open == std::string::npos ? 0 : open);
    if (open == std::string::npos || dots == std::string::npos || detail.back() != ')') return {};
    return "от "_w + detail.substr(open + 1, dots - open - 1) + " до "_w +
           detail.substr(dots + 2, detail.size() - dots - 3);
}

}  // namespace

std::string CellValueErrorText(const dbase::EngineError& error, std::string_view column_title,
                               std::string_view value, const dbase::FieldInfo& field) {
    std::string text;
    const bool number = field.type == 'N' || field.type == 'F';
    switch (error.Code()) {
        case ErrorCode::kBadNumber:
            text = "В колонке "_w + Column(column_title) + " должно быть число, а введено "_w + Quoted(value);
            break;
        case ErrorCode::kBadDate:
            text = "В колонке "_w + Column(column_title) + " должна быть дата, а введено "_w + Quoted(value);
            break;
        case ErrorCode::kValueDoesNotFit:
            if (number) {
                text = "Число "_w + Quoted(value) + " не помещается в колонку "_w + Column(column_title) +
                       ": в ней не больше "_w + std::to_string(field.length) + " знаков"_w;
                if (field.decimals > 0)
                    text += ", из них "_w + std::to_string(field.decimals) + " после запятой"_w;
            } else {
                text = "Текст "_w + Quoted(value) + " не помещается в колонку "_w + Column(column_title) +
                       ": в ней не больше "_w + std::to_string(field.length) + " знаков"_w;
            }
            break;
        case ErrorCode::kOutOfRange: {
            const std::string range = RangeOf(error.Detail());
            text = "Число "_w + Quoted(value) + " не подходит для колонки "_w + Column(column_title) +
                   (range.empty() ? ": оно слишком велико или слишком мало"_w : ": допустимы числа "_w + range);
            break;
        }
        default: return {};
    }
    text += " (код ошибки "_w + std::to_string(error.CodeNumber()) + ")";
    return text;
}

}  // namespace kalv::gui

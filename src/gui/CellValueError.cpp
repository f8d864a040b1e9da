/*
 * Words the message for a value that a table field refused. CellValueErrorText picks a sentence by
 * the engine's error code, fills in the quoted column and value, and adds a limit taken from the
 * field's description or from the engine's detail text. Pieces are joined as windows-1251 bytes,
 * hence the _w on the Russian literals.
 */
#include "gui/CellValueError.h"

#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv::gui {
namespace {

using dbase::ErrorCode;

// The views may point at temporaries, such as a to_string result in the call; those live until the
// full expression ends, after the copy is made.
std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

// The typed value as the message quotes it: trimmed, a long one cut with "…".
std::string Quoted(std::string_view value) {
    std::string text(value);
    TrimBlanks(text);
    // Counts bytes, which are characters in windows-1251, so the cut cannot split a letter.
    constexpr std::size_t kShown = 40;
    if (text.size() > kShown) {
        text.resize(kShown);
        text += "…"_w;
    }
    return Cat({"«"_w, text, "»"_w});
}

std::string Column(std::string_view title) {
    std::string text(title);
    TrimBlanks(text);
    return Cat({"«"_w, text, "»"_w});
}

// "от min до max" from the "(min..max)" at the end of the engine's detail, when it has one.
std::string RangeOf(const std::string& detail) {
    const std::size_t open = detail.rfind('(');
    if (open == std::string::npos || detail.back() != ')') return {};
    const std::size_t dots = detail.find("..", open);
    if (dots == std::string::npos) return {};
    return Cat({"от "_w, detail.substr(open + 1, dots - open - 1), " до "_w,
                detail.substr(dots + 2, detail.size() - dots - 3)});
}

}  // namespace

std::string CellValueErrorText(const dbase::EngineError& error, std::string_view column_title,
                               std::string_view value, const dbase::FieldInfo& field) {
    const std::string column = Column(column_title);
    const std::string typed = Quoted(value);
    const std::string length = std::to_string(field.length);
    std::string text;
    switch (error.Code()) {
        case ErrorCode::kBadNumber:
            text = Cat({"В колонке "_w, column, " должно быть число, а введено "_w, typed});
            break;
        case ErrorCode::kBadDate:
            text = Cat({"В колонке "_w, column, " должна быть дата, а введено "_w, typed});
            break;
        case ErrorCode::kValueDoesNotFit:
            if (field.type == 'N' || field.type == 'F') {
                // The decimal point takes one place of the field's length: length 8 with 2
                // decimals leaves 8 - 2 - 1 = 5 digits before it, while length 8 without decimals
                // leaves all 8.
                const int whole = field.length - field.decimals - (field.decimals > 0 ? 1 : 0);
                text = Cat({"Число "_w, typed, " не помещается в колонку "_w, column, ": в ней не больше "_w,
                            std::to_string(whole), " цифр"_w});
                if (field.decimals > 0)
                    text += Cat({" до запятой и "_w, std::to_string(field.decimals), " после"_w});
            } else {
                text = Cat({"Текст "_w, typed, " не помещается в колонку "_w, column, ": в ней не больше "_w, length,
                            " знаков"_w});
            }
            break;
        case ErrorCode::kOutOfRange: {
            const std::string range = RangeOf(error.Detail());
            text = Cat({"Число "_w, typed, " не подходит для колонки "_w, column,
                        range.empty() ? std::string_view(": оно слишком велико или слишком мало"_w)
                                      : std::string_view(": допустимы числа "_w),
                        range});
            break;
        }
        // Returns before the code suffix is added, so the result is truly empty and the caller can
        // tell that this is not a value error.
        default: return {};
    }
    text += Cat({" (код ошибки "_w, std::to_string(error.CodeNumber()), ")"});
    return text;
}

}  // namespace kalv::gui

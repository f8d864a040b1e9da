/*
 * Builds windows-1251 messages that name the file in quotes and throws them as SheetError, so none
 * of the functions returns. A UTF-8 reason is converted before it is appended; the other pieces
 * are appended as they come.
 */
#include "spreadsheet/SheetError.h"

#include "util/CodePage.h"
#include "util/SystemMessage.h"

namespace kalv::sheet {

void ThrowWriteError(std::string_view path, std::string_view reason_utf8) {
    std::string text(R"(Ошибка записи файла : ")"_w);
    text += path;
    text += '"';
    // Without a reason the message ends at the closing quote.
    if (!reason_utf8.empty()) {
        text += " : ";
        text += Utf8ToCp1251(reason_utf8);
    }
    throw SheetError(text);
}

void ThrowWriteError(std::string_view path, int error_number) {
    std::string text(R"(Ошибка записи файла : ")"_w);
    text += path;
    text += "\" : ";
    text += SystemMessage(error_number);
    throw SheetError(text);
}

void ThrowUnreadable(std::string_view path, std::string_view what) {
    std::string text("Файл \""_w);
    text += path;
    text += "\" не удаётся прочитать как таблицу : "_w;
    text += what;
    throw SheetError(text);
}

}  // namespace kalv::sheet

// The error of the spreadsheet files: a file that cannot be written, read or understood. Its
// text is for the user (windows-1251, Russian) and names the file; the form's guard shows it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kalv::sheet {

class SheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Ошибка записи файла : "path"" and the reason when there is one (UTF-8 reasons, as the
// libraries and the system give them, are converted).
[[noreturn]] void ThrowWriteError(std::string_view path, std::string_view reason_utf8 = {});
// The same with the system's text of an error number.
[[noreturn]] void ThrowWriteError(std::string_view path, int error_number);
// "Файл "path" не удаётся прочитать как таблицу : " + what (windows-1251).
[[noreturn]] void ThrowUnreadable(std::string_view path, std::string_view what);

}  // namespace kalv::sheet

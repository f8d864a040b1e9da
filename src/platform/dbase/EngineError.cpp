/*
 * Turns the engine's result codes into Russian messages and builds the exceptions that carry them.
 * The constructor composes the whole what() text once, from the code's text, the detail and the
 * converted file name, and keeps the parts beside it for callers that want them separately. The
 * text lookup holds no state and also works alone, for codes that were returned rather than
 * thrown.
 */
#include "platform/dbase/EngineError.h"

#include "util/CodePage.h"
#include "util/NativePath.h"

namespace kalv::dbase {

std::string ErrorText(ErrorCode code) {
    // There is no default case, so a compiler that checks enum switches can point out a code added
    // to ErrorCode without a text here.
    switch (code) {
        case ErrorCode::kOk:
            return std::string("Успешно"_w);
        case ErrorCode::kFileNotFound:
            return std::string("Файл таблицы не найден"_w);
        case ErrorCode::kCannotOpenFile:
            return std::string("Не удаётся открыть файл"_w);
        case ErrorCode::kReadFailed:
            return std::string("Ошибка чтения файла"_w);
        case ErrorCode::kWriteFailed:
            return std::string("Ошибка записи файла"_w);
        case ErrorCode::kFileExists:
            return std::string("Файл уже существует"_w);
        case ErrorCode::kBadHeader:
            return std::string("Повреждён заголовок таблицы"_w);
        case ErrorCode::kBadField:
            return std::string("Повреждено описание поля таблицы"_w);
        case ErrorCode::kMemoMissing:
            return std::string("Не найден файл примечаний (.DBT) таблицы"_w);
        case ErrorCode::kBadMemoFile:
            return std::string("Повреждён заголовок файла примечаний"_w);
        case ErrorCode::kBadMemoBlock:
            return std::string("Повреждено примечание или ссылка на него"_w);
        case ErrorCode::kTableCut:
            return std::string("Файл таблицы обрезан"_w);
        case ErrorCode::kTableLocked:
            return std::string("Таблица занята другим пользователем"_w);
        case ErrorCode::kNeedExclusive:
            return std::string("Операция требует монопольного открытия таблицы"_w);
        case ErrorCode::kNotOpen:
            return std::string("Таблица не открыта"_w);
        case ErrorCode::kMustBeClosed:
            return std::string("Операция невозможна при открытой таблице"_w);
        case ErrorCode::kReadOnly:
            return std::string("Таблица открыта только для чтения"_w);
        case ErrorCode::kNotEditing:
            return std::string("Таблица не в режиме редактирования или вставки"_w);
        case ErrorCode::kNoCurrentRecord:
            return std::string("Нет текущей записи"_w);
        case ErrorCode::kNoIndex:
            return std::string("Не задан индекс таблицы"_w);
        case ErrorCode::kTagNotFound:
            return std::string("Индекс не найден"_w);
        case ErrorCode::kFieldNotFound:
            return std::string("Поле не найдено"_w);
        case ErrorCode::kFieldReadOnly:
            return std::string("Поле доступно только для чтения"_w);
        case ErrorCode::kRequiredField:
            return std::string("Поле должно иметь значение"_w);
        case ErrorCode::kValueDoesNotFit:
            return std::string("Значение не помещается в поле"_w);
        case ErrorCode::kOutOfRange:
            return std::string("Значение вне допустимого диапазона поля"_w);
        case ErrorCode::kBadNumber:
            return std::string("Значение не является числом"_w);
        case ErrorCode::kBadDate:
            return std::string("Значение не является датой"_w);
        case ErrorCode::kBadValue:
            return std::string("Недопустимое значение поля"_w);
        case ErrorCode::kBadDefinition:
            return std::string("Неверное описание таблицы"_w);
        case ErrorCode::kFieldType:
            return std::string("Поле таблицы другого типа"_w);
    }
    // Reached by a value that matches no enumerator, for example 999 passed in as a plain number.
    return std::string("Неизвестная ошибка ядра таблиц"_w);
}

std::string ErrorText(std::uint16_t code) {
    // The enum's underlying type is fixed at 16 bits, so the cast is defined for every number,
    // known or not. It also selects the other overload: passing code on unchanged would call this
    // function again without end.
    return ErrorText(static_cast<ErrorCode>(code));
}

namespace {
// Code kFieldNotFound with detail NAME and file a.dbf gives "Поле не найдено: NAME (файл a.dbf)".
std::string Compose(ErrorCode code, const std::string& file, const std::string& detail) {
    std::string text = ErrorText(code);
    // An empty detail or file drops its punctuation too, so with both empty the result is the bare
    // text of the code.
    if (!detail.empty())
        text += ": " + detail;
    if (!file.empty())
        text += std::string(" (файл "_w) + file + ")";
    return text;
}
}  // namespace

// The base class is initialised before the members, so Compose reads detail while it is still
// whole; only the last initialiser moves it away. The path is converted for both what() and file_,
// so the two show the same name.
EngineError::EngineError(ErrorCode code, std::string file, std::string detail)
    : std::runtime_error(Compose(code, PathFromNative(file), detail)),
      code_(code),
      file_(PathFromNative(file)),
      detail_(std::move(detail)) {}

}  // namespace kalv::dbase

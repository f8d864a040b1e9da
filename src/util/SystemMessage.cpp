/*
 * Looks an error number up in a fixed table and converts its text from UTF-8 to windows-1251 on
 * the way out. The table takes the place of strerror, whose wording depends on the process's
 * locale. Callers should pass a saved errno value if other calls come between the failure and the
 * message.
 */
#include "util/SystemMessage.h"

#include <cerrno>
#include <string_view>

#include "util/CodePage.h"

namespace kalv {
namespace {

// The view points at a string literal, so an entry owns nothing and stays valid for the whole run.
struct ErrorText {
    int number;
    std::string_view utf8;
};

// Keyed by the errno constants, so the numbers follow the platform. Order does not affect the
// result as long as no number occurs twice; with a duplicate the first entry would win.
constexpr ErrorText kTexts[] = {
    {ENOSPC, "Нет места на устройстве"},
    {EACCES, "Отказано в доступе"},
    {EPERM, "Операция не позволена"},
    {ENOENT, "Нет такого файла или каталога"},
    {EROFS, "Файловая система доступна только для чтения"},
    {EISDIR, "Это каталог"},
    {ENOTDIR, "Это не каталог"},
    {ELOOP, "Слишком много уровней символических ссылок"},
    {EIO, "Ошибка ввода/вывода"},
    {EDQUOT, "Превышена дисковая квота"},
    {EFBIG, "Файл слишком велик"},
    {EEXIST, "Файл существует"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {EMFILE, "Слишком много открытых файлов"},
    {ENFILE, "Слишком много открытых файлов в системе"},
    {ENXIO, "Нет такого устройства или адреса"},
    {ENODEV, "Нет такого устройства"},
    {EBUSY, "Устройство или ресурс занято"},
    {ETXTBSY, "Текстовый файл занят"},
    {EAGAIN, "Ресурс временно недоступен"},
    {EINVAL, "Недопустимый аргумент"},
    {ENOMEM, "Невозможно выделить память"},
    {EPIPE, "Обрыв канала"},
    {ESPIPE, "Недопустимая операция смещения"},
    {EXDEV, "Недопустимая ссылка между устройствами"},
    {ENOTEMPTY, "Каталог не пуст"},
    {EMLINK, "Слишком много ссылок"},
    {ESTALE, "Устаревший дескриптор файла"},
    {ENOLCK, "Нет доступных блокировок"},
    {EINTR, "Прерван системный вызов"},
    {EBADF, "Неправильный дескриптор файла"},
    {EOVERFLOW, "Значение слишком велико для данного типа данных"},
    {ETIMEDOUT, "Время ожидания соединения истекло"},
    {ENOTSUP, "Операция не поддерживается"},
    {ENOTCONN, "Конечная точка передачи не подсоединена"},
    {EILSEQ, "Недопустимый или неполный многобайтный или широкий символ"},
};

}  // namespace

std::string SystemMessage(int error_number) {
    for (const auto& t : kTexts)
        if (t.number == error_number)
            return Utf8ToCp1251(t.utf8);
    // Reached by any number not in the table, 0 included. The digits are ASCII, the same bytes in
    // both encodings, so they can be added after the conversion.
    return Utf8ToCp1251("Системная ошибка ") + std::to_string(error_number);
}

}  // namespace kalv

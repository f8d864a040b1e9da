// The text of a system error number as the system shows it on a Russian desktop
// ("Нет места на устройстве", "Отказано в доступе", ...), in windows-1251, whatever the process's
// locale. A number without a text of its own gives "Системная ошибка " + the number.
#pragma once

#include <string>

namespace kalv {

std::string SystemMessage(int error_number);

}  // namespace kalv

// The standard error box: what the program shows for an error that reaches a handler. The
// message with a period appended, the application title as caption, a stop icon and OK.
#pragma once

#include <string_view>

#include "platform/dialogs/Dialogs.h"

namespace kalv {

void ShowStandardError(Dialogs& dialogs, std::string_view message);

}  // namespace kalv

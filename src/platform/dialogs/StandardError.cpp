/*
 * Turns an error message into a StandardError box on the given Dialogs, so "Disk full" reads "Disk
 * full."
 */
#include "platform/dialogs/StandardError.h"

#include <string>

#include "platform/dialogs/ApplicationTitle.h"

namespace kalv {

void ShowStandardError(Dialogs& dialogs, std::string_view message) {
    std::string text(message);
    text += '.';
    dialogs.Message(MessageKind::StandardError, text, kApplicationTitle);
}

}  // namespace kalv

#include "gui/DeferredErrors.h"

#include <QTimer>

namespace kalv::gui {
namespace {

std::string TextOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "?";
    }
}

}  // namespace

void DeferredErrors::Report(std::exception_ptr error) {
    if (!error || !reported_.insert(TextOf(error)).second) return;
    // The guard shows the error exactly as it shows an error of a command.
    QTimer::singleShot(0, context_, [run = run_, error] {
        if (run) run([&] { std::rethrow_exception(error); });
    });
}

}  // namespace kalv::gui

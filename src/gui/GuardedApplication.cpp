/*
 * Catches what escapes an event handler and hands it to the DeferredErrors object that SetGuard
 * creates. With no guard, or an empty one, the exception is dropped; either way notify answers
 * false for the event. What still reaches std::terminate is written to stderr before the abort.
 */
#include "gui/GuardedApplication.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "gui/DeferredErrors.h"
#include "qt/QtText.h"

namespace kalv::gui {
namespace {

// Writes what ends the process in the terminal's encoding (the default handler would write the
// message's windows-1251 bytes).
[[noreturn]] void TerminateInTerminalEncoding() {
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kalvinor: %s\n", TerminalText(e.what()).constData());
        } catch (...) {
            std::fputs("kalvinor: ?\n", stderr);
        }
    }
    std::abort();
}

}  // namespace

QByteArray TerminalText(std::string_view cp1251) { return FromCp1251(cp1251).toLocal8Bit(); }

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    std::set_terminate(TerminateInTerminalEncoding);
}

// Defined here because the header only forward-declares DeferredErrors, and unique_ptr needs the
// full type to delete it.
GuardedApplication::~GuardedApplication() = default;

void GuardedApplication::SetGuard(GuardedRunner run) {
    errors_ = run ? std::make_unique<DeferredErrors>(this, std::move(run)) : nullptr;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // The reset comes before delivery, so an error raised by this very press is reported anew.
    if (errors_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        errors_->Forget();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (errors_) errors_->Report(std::current_exception());
        return false;
    }
}

}  // namespace kalv::gui

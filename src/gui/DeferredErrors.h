// Errors met where the window cannot show a box there and then: while a grid paints a cell, while
// the memo follows its record, while the window refreshes after a command. Each such error is
// shown once, in the standard error box through the form's guard, as soon as the window is idle
// again; the same error is not shown again until Forget() (the data it came from changed), so a
// field that cannot be read gives one box, not one per repaint.
#pragma once

#include <QObject>
#include <exception>
#include <set>
#include <string>

#include "gui/FormGuard.h"

namespace kalv::gui {

class DeferredErrors {
public:
    // context: the widget or model whose life bounds the queued box.
    DeferredErrors(QObject* context, GuardedRunner run) : context_(context), run_(std::move(run)) {}

    // Queues the error (unless the same one is queued or was shown since the last Forget).
    void Report(std::exception_ptr error);
    // Runs body; an error it throws is reported and the answer is false.
    template <typename Body>
    bool Guard(Body&& body) {
        try {
            body();
            return true;
        } catch (...) {
            Report(std::current_exception());
            return false;
        }
    }
    void Forget() { reported_.clear(); }

private:
    QObject* context_;
    GuardedRunner run_;
    std::set<std::string> reported_;
};

}  // namespace kalv::gui

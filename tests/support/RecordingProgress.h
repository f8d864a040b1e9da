// A Progress port for tests: records what the core tells it, in order, with no throttling
// (ReportInterval 0, so every report the core finds due reaches it). Texts are recorded in
// UTF-8. Each event also notes how many lines the scripted dialogs' transcript had then, so a
// test can tell where the progress stood against the boxes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/progress/Progress.h"
#include "support/ScriptedDialogs.h"
#include "util/CodePage.h"

namespace kalv::test {

class RecordingProgress final : public Progress {
public:
    enum class Kind { kBegin, kStep, kEnd, kInterrupt };
    struct Event {
        Kind kind;
        std::string text;  // the title of a Begin, the detail of a Step (UTF-8)
        std::optional<std::uint64_t> total;  // of a Begin
        std::uint64_t done = 0;              // of a Step
        std::size_t dialogs_before = 0;      // transcript lines shown before this event
    };

    explicit RecordingProgress(const ScriptedDialogs* dialogs = nullptr) : dialogs_(dialogs) {}

    void Begin(std::string_view title, std::optional<std::uint64_t> total) override {
        Add({Kind::kBegin, Cp1251ToUtf8(title), total});
    }
    void Step(std::uint64_t done, std::string_view detail) override {
        Add({Kind::kStep, Cp1251ToUtf8(detail), std::nullopt, done});
        if (on_step) on_step(done);
    }
    void End() override { Add({Kind::kEnd, {}, std::nullopt}); }
    void Interrupt() override { Add({Kind::kInterrupt, {}, std::nullopt}); }
    std::chrono::milliseconds ReportInterval() const override {
        return std::chrono::milliseconds(0);
    }

    std::vector<Event> Of(Kind kind) const {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.kind == kind) found.push_back(e);
        return found;
    }
    // The last step; a failed expectation when there was none.
    Event LastStep() const {
        const std::vector<Event> steps = Of(Kind::kStep);
        if (steps.empty()) {
            ADD_FAILURE() << "no step reported";
            return {};
        }
        return steps.back();
    }
    void Clear() { events.clear(); }

    std::vector<Event> events;
    std::function<void(std::uint64_t done)> on_step;  // runs inside each Step

private:
    void Add(Event e) {
        e.dialogs_before = dialogs_ ? dialogs_->Transcript().size() : 0;
        events.push_back(std::move(e));
    }
    const ScriptedDialogs* dialogs_;
};

}  // namespace kalv::test

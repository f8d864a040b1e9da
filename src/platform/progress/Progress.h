// The Progress port: how long work (the document runs, the text import, packing) tells the
// user how far it has come. The window shows a progress dialog, kalvinor-cli a line on a
// terminal; a null port shows nothing.
//
// A piece of work calls Begin, then Step as it goes, then End, once, also when it fails.
// Begin while begun starts the next stage of the same work: the title and the total change,
// the display stays. Texts are windows-1251. The work cannot be stopped from the display: a
// document set, a table or an import stopped half-way would be left inconsistent.
// Interrupt comes when a box is about to be shown over the work: the display gets out of its
// way and may come back at a later Step. The core keeps its Steps at least ReportInterval()
// apart (ProgressMeter.h), so a display may do real work in Step.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kalv {

class Progress {
public:
    virtual ~Progress() = default;

    // total: the units of the whole stage, none when not known beforehand.
    virtual void Begin(std::string_view title, std::optional<std::uint64_t> total) = 0;
    // done units (of the total, when there is one); detail says what is done, in words.
    virtual void Step(std::uint64_t done, std::string_view detail) = 0;
    virtual void End() = 0;
    virtual void Interrupt() {}
    virtual std::chrono::milliseconds ReportInterval() const {
        return std::chrono::milliseconds(50);
    }
};

// Shows nothing.
class NullProgress final : public Progress {
public:
    void Begin(std::string_view, std::optional<std::uint64_t>) override {}
    void Step(std::uint64_t, std::string_view) override {}
    void End() override {}
};

}  // namespace kalv

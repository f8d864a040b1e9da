// ProgressMeter: the core's side of the Progress port. It begins and ends the work on the port
// and passes reports on at most once every ReportInterval() of the port, so that a loop may
// ask at every item: without a port a question is one test of a pointer; with one it is a
// countdown that reads the clock once every `stride` questions.
//
//   ProgressMeter meter(port, 256);
//   meter.Begin(title, total);
//   for (...) { ...; if (meter.Due()) meter.Report(done, DetailOf(done)); }
//   meter.Report(done, DetailOf(done));  // the final figures: always passed on
//   meter.End();                         // the destructor ends too, when an error leaves early
//
// Outside Begin..End nothing is passed on and Due() is false. Each Begin after the first
// starts the next stage on the same display (Progress.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/progress/Progress.h"

namespace kalv {

class ProgressMeter {
public:
    // port may be null: nothing is shown. stride: questions between two looks at the clock.
    explicit ProgressMeter(Progress* port, std::uint32_t stride = 1);
    ~ProgressMeter();
    ProgressMeter(const ProgressMeter&) = delete;
    ProgressMeter& operator=(const ProgressMeter&) = delete;

    void Begin(std::string_view title, std::optional<std::uint64_t> total);
    // True when a report should be made now.
    bool Due() {
        if (live_ == nullptr || --countdown_ != 0) return false;
        countdown_ = stride_;
        return ClockDue();
    }
    void Report(std::uint64_t done, std::string_view detail);
    void End();

private:
    using SteadyClock = std::chrono::steady_clock;
    bool ClockDue();

    Progress* port_;
    Progress* live_ = nullptr;  // the port between Begin and End
    std::uint32_t stride_;
    std::uint32_t countdown_;
    SteadyClock::duration interval_{};
    SteadyClock::time_point next_{};
};

}  // namespace kalv

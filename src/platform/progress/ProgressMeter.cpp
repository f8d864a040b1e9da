#include "platform/progress/ProgressMeter.h"

#include <algorithm>

namespace kalv {

ProgressMeter::ProgressMeter(Progress* port, std::uint32_t stride)
    : port_(port), stride_(std::max<std::uint32_t>(stride, 1)), countdown_(stride_) {
    if (port_ != nullptr) interval_ = port_->ReportInterval();
}

ProgressMeter::~ProgressMeter() { End(); }

void ProgressMeter::Begin(std::string_view title, std::optional<std::uint64_t> total) {
    if (port_ == nullptr) return;
    port_->Begin(title, total);
    live_ = port_;
    countdown_ = stride_;
    next_ = SteadyClock::now() + interval_;
}

bool ProgressMeter::ClockDue() { return SteadyClock::now() >= next_; }

void ProgressMeter::Report(std::uint64_t done, std::string_view detail) {
    if (live_ == nullptr) return;
    live_->Step(done, detail);
    // The interval counts from the end of the step: a display that takes its time in Step
    // does not get the next one at once.
    next_ = SteadyClock::now() + interval_;
}

void ProgressMeter::End() {
    if (live_ == nullptr) return;
    Progress* port = live_;
    live_ = nullptr;
    port->End();
}

}  // namespace kalv

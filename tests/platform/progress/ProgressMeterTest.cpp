// The meter between the core and the Progress port: what it passes on, when, and that it ends
// the work exactly once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/progress/ProgressMeter.h"
#include "support/RecordingProgress.h"

namespace kalv::test {
namespace {

using Kind = RecordingProgress::Kind;

// A recording port whose displays want a long time between reports.
class SlowDisplay final : public Progress {
public:
    void Begin(std::string_view, std::optional<std::uint64_t>) override {}
    void Step(std::uint64_t done, std::string_view) override { steps.push_back(done); }
    void End() override { ++ends; }
    // An hour is far longer than a test runs, so the interval cannot pass and the clock has no
    // influence on the result.
    std::chrono::milliseconds ReportInterval() const override { return std::chrono::hours(1); }
    std::vector<std::uint64_t> steps;
    int ends = 0;
};

TEST(ProgressMeterTest, WithoutAPortNothingIsDueAndNothingHappens) {
    // With a stride of 1 no question is held back by the count, so each false answer comes from
    // the missing port. All other calls must accept the null port as well.
    ProgressMeter meter(nullptr, 1);
    meter.Begin("work", 10);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(meter.Due());
    meter.Report(10, "done");
    meter.End();
}

TEST(ProgressMeterTest, AReportIsDueOnceEveryStrideQuestionsWhenTheIntervalHasPassed) {
    RecordingProgress port;
    // With a stride of 3 the questions 1 and 2 are answered false and the third true, then the
    // count starts again: nine questions give 3, 6 and 9.
    ProgressMeter meter(&port, 3);
    meter.Begin("Импорт"_w, 9);
    std::vector<int> due;
    for (int i = 1; i <= 9; ++i)
        if (meter.Due()) {
            due.push_back(i);
            meter.Report(static_cast<std::uint64_t>(i), "step");
        }
    EXPECT_EQ(due, (std::vector<int>{3, 6, 9}));
    ASSERT_EQ(port.events.front().kind, Kind::kBegin);
    EXPECT_EQ(port.events.front().text, "Импорт");
    EXPECT_EQ(port.events.front().total, std::optional<std::uint64_t>(9));
    EXPECT_EQ(port.Of(Kind::kStep).size(), 3u);
}

TEST(ProgressMeterTest, ADisplayThatWantsTimeGetsOnlyTheReportsMadeRegardless) {
    SlowDisplay port;
    ProgressMeter meter(&port, 1);
    meter.Begin("work", std::nullopt);
    // A stride of 1 lets each question reach the check of the time, which alone has to refuse all
    // thousand of them.
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(meter.Due());
    meter.Report(1000, "final");  // a report made regardless always reaches the port
    meter.End();
    EXPECT_EQ(port.steps, (std::vector<std::uint64_t>{1000}));
    EXPECT_EQ(port.ends, 1);
}

TEST(ProgressMeterTest, TheWorkEndsOnceAlsoWhenAnErrorLeavesEarlyAndNothingPassesAfterwards) {
    RecordingProgress port;
    // Nothing here calls End(). The meter is destroyed while the exception leaves the block, so
    // its destructor has to end the work. Two beginnings still give one end.
    try {
        ProgressMeter meter(&port);
        meter.Begin("first stage", 2);
        meter.Begin("second stage", std::nullopt);  // a new stage, not a new work
        throw std::runtime_error("failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(port.Of(Kind::kBegin).size(), 2u);
    EXPECT_EQ(port.Of(Kind::kEnd).size(), 1u);

    port.Clear();
    {
        // The inner block destroys the meter before the events are counted. After the two End()
        // calls the destructor makes a third attempt possible, and only the first may reach the
        // port.
        ProgressMeter meter(&port);
        // Outside the span from Begin() to End() a report is dropped, even though reports are
        // otherwise passed on without asking Due().
        meter.Report(1, "before the beginning");
        EXPECT_FALSE(meter.Due());
        meter.Begin("work", 1);
        meter.End();
        meter.End();
        meter.Report(1, "after the end");
        EXPECT_FALSE(meter.Due());
    }
    // Two events out of all these calls: one beginning and one end, with no step between them.
    ASSERT_EQ(port.events.size(), 2u);
    EXPECT_EQ(port.events[0].kind, Kind::kBegin);
    EXPECT_EQ(port.events[1].kind, Kind::kEnd);
}

}  // namespace
}  // namespace kalv::test

// TerminalProgress: the Progress port of kalvinor-cli when its error stream is a terminal. Work
// that lasts longer than show_after gets one line there, redrawn in place with "\r": the title,
// the detail and, when the total is known, a bar and the percentage, cut to the terminal's
// width. The line is cleared at the end of the work and whenever a box is about to be written
// (Interrupt); the next step draws it again.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "platform/progress/Progress.h"

namespace kalv::cli {

class TerminalProgress final : public Progress {
public:
    using SteadyClock = std::chrono::steady_clock;

    TerminalProgress(std::ostream& err, int columns, std::chrono::milliseconds show_after);

    void Begin(std::string_view title, std::optional<std::uint64_t> total) override;
    void Step(std::uint64_t done, std::string_view detail) override;
    void End() override;
    void Interrupt() override { Clear(); }
    std::chrono::milliseconds ReportInterval() const override {
        return std::chrono::milliseconds(100);
    }

    // The line for these figures (windows-1251), at most width characters.
    static std::string LineText(std::string_view title, std::optional<std::uint64_t> total,
                                std::uint64_t done, std::string_view detail, std::size_t width);

private:
    void Clear();

    std::ostream& err_;
    std::size_t width_;
    std::chrono::milliseconds show_after_;
    bool begun_ = false;
    SteadyClock::time_point started_{};
    std::string title_;
    std::optional<std::uint64_t> total_;
    std::size_t drawn_ = 0;  // characters of the line on the terminal now
};

}  // namespace kalv::cli

/*
 * Redraws one terminal line in place and remembers how many characters it occupies, so that
 * shorter text can cover longer text and the line can be wiped. Begin stores what to show, Step
 * draws it once the delay has passed, and End wipes it and ends the timing.
 */
#include "cli/TerminalProgress.h"

#include <algorithm>

#include "util/CodePage.h"

namespace kalv::cli {
namespace {

constexpr std::size_t kBarWidth = 20;

}  // namespace

// At least two columns are assumed, which keeps the width at 1 or more; 80 columns give 79.
TerminalProgress::TerminalProgress(std::ostream& err, int columns,
                                   std::chrono::milliseconds show_after)
    // The last column stays free: a line that fills it wraps on some terminals, and "\r"
    // would then go back to the wrong line.
    : err_(err), width_(static_cast<std::size_t>(std::max(columns, 2) - 1)), show_after_(show_after) {}

std::string TerminalProgress::LineText(std::string_view title, std::optional<std::uint64_t> total,
                                       std::uint64_t done, std::string_view detail,
                                       std::size_t width) {
    std::string line;
    if (total) {
        // A total of nothing is done from the start.
        const std::uint64_t whole = std::max<std::uint64_t>(*total, 1);
        const std::uint64_t part = *total == 0 ? whole : std::min(done, whole);
        // Division rounds down, so 30 of 200 gives 3 filled cells and 15%, and the bar is full
        // only when the work is done.
        const std::size_t filled = static_cast<std::size_t>(part * kBarWidth / whole);
        line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
        const std::string percent = std::to_string(part * 100 / whole) + "% ";
        // Pads the percentage to five characters, so the title stays in the same column from "7% "
        // to "100% ".
        line += std::string(5 - std::min<std::size_t>(percent.size(), 5), ' ') + percent;
    }
    line += title;
    if (!detail.empty()) line += std::string(": ") + std::string(detail);
    if (line.size() > width) line.resize(width);  // one byte is one character in windows-1251
    return line;
}

void TerminalProgress::Begin(std::string_view title, std::optional<std::uint64_t> total) {
    // A second Begin without an End keeps the first start time, so a chain of short stages still
    // reaches the delay.
    if (!begun_) started_ = SteadyClock::now();
    begun_ = true;
    title_ = std::string(title);
    total_ = total;
}

void TerminalProgress::Step(std::uint64_t done, std::string_view detail) {
    if (!begun_ || SteadyClock::now() - started_ < show_after_) return;
    const std::string line = LineText(title_, total_, done, detail, width_);
    err_ << '\r' << Cp1251ToUtf8(line);
    // Blanks cover the tail of a longer earlier line. Sizes are taken from the windows-1251 text,
    // because UTF-8 bytes would overcount the columns.
    if (line.size() < drawn_) err_ << std::string(drawn_ - line.size(), ' ');
    drawn_ = std::max(drawn_, line.size());
    err_.flush();
}

void TerminalProgress::Clear() {
    if (drawn_ == 0) return;
    err_ << '\r' << std::string(drawn_, ' ') << '\r';
    err_.flush();
    drawn_ = 0;
}

void TerminalProgress::End() {
    Clear();
    begun_ = false;
}

}  // namespace kalv::cli

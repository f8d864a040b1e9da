// The progress line of kalvinor-cli on a terminal: its text, when it is drawn, how it is
// redrawn in place and cleared.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/TerminalProgress.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using cli::TerminalProgress;
using namespace std::chrono_literals;

// Sends the progress line into a string stream and compares it byte for byte, first as the text
// LineText makes and then through Begin, Step, Interrupt and End. Texts go in as windows-1251, one
// byte a character, and the line drawn on the stream is UTF-8, so widths are counted in characters
// and not in the bytes written. The delay given to the constructor decides whether anything is
// drawn: an hour keeps short work silent, zero draws at the first step.
struct LineCase {
    std::optional<std::uint64_t> total;
    std::uint64_t done;
    std::size_t width;
    const char* expected;  // UTF-8
};

TEST(TerminalProgressTest, TheLineShowsTheBarWhenTheTotalIsKnownAndFitsTheWidth) {
    // The bar has 20 cells: 50 of 200 is 25%, so 5 are filled. More done than the total, 7 of 3,
    // stays at 100%, and a total of zero counts as finished. Without a total the bar and the
    // percentage are left out.
    const LineCase cases[] = {
        {200, 50, 200, "[#####...............]  25% Импорт: Прочитано строк: 10"},
        {200, 0, 200, "[....................]   0% Импорт: Прочитано строк: 10"},
        {3, 3, 200, "[####################] 100% Импорт: Прочитано строк: 10"},
        {3, 7, 200, "[####################] 100% Импорт: Прочитано строк: 10"},
        {0, 0, 200, "[####################] 100% Импорт: Прочитано строк: 10"},
        {std::nullopt, 5, 200, "Импорт: Прочитано строк: 10"},
        {std::nullopt, 5, 12, "Импорт: Проч"},
        {200, 50, 10, "[#####...."},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Cp1251ToUtf8(TerminalProgress::LineText("Импорт"_w, c.total, c.done,
                                                          "Прочитано строк: 10"_w, c.width)),
                  c.expected);
    }
}

TEST(TerminalProgressTest, ShortWorkDrawsNothing) {
    std::ostringstream err;
    TerminalProgress progress(err, 80, 1h);
    progress.Begin("Работа"_w, 10);
    progress.Step(5, "половина"_w);
    progress.Interrupt();
    progress.End();
    EXPECT_EQ(err.str(), "");
}

TEST(TerminalProgressTest, TheLineIsRedrawnInPlaceClearedForABoxDrawnAgainAndClearedAtTheEnd) {
    std::ostringstream err;
    TerminalProgress progress(err, 41, 0ms);  // 40 characters at most
    progress.Begin("Работа"_w, std::nullopt);
    progress.Step(1, "длинная-длинная подробность"_w);
    const std::string first = "\rРабота: длинная-длинная подробность";  // 35 characters
    EXPECT_EQ(err.str(), first);
    progress.Step(2, "коротко"_w);
    // The shorter text is 15 characters, so 20 spaces follow to cover the rest of the 35 drawn
    // before.
    const std::string second = "\rРабота: коротко" + std::string(35 - 15, ' ');
    EXPECT_EQ(err.str(), first + second);
    err.str({});
    progress.Interrupt();
    // The clearing covers all 35 columns, the padding included, and the last carriage return
    // leaves the cursor at the start for the box's text.
    EXPECT_EQ(err.str(), "\r" + std::string(35, ' ') + "\r");
    err.str({});
    progress.Interrupt();  // nothing drawn: nothing to clear
    EXPECT_EQ(err.str(), "");
    progress.Begin("Этап 2"_w, 4);  // the next stage
    progress.Step(1, "раз"_w);
    const std::string third = "\r[#####...............]  25% Этап 2: раз";  // 39 characters
    EXPECT_EQ(err.str(), third);
    progress.End();
    EXPECT_EQ(err.str(), third + "\r" + std::string(39, ' ') + "\r");
    err.str({});
    // After End a step draws nothing, even with no delay.
    progress.Step(2, "после конца"_w);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kalv::test

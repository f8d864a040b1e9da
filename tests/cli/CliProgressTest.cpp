// kalvinor-cli's progress as a user sees it: in a child process whose standard error is a
// pseudo-terminal the long commands draw their progress line there and clear it before each
// box's line; on a pipe the output is exactly what it was without progress.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using namespace std::chrono_literals;

constexpr int kColumns = 100;

struct ChildRun {
    int code = -1;
    std::string err;  // all the child wrote to its standard error
};

// Runs kalvinor-cli with args in a forked child, as the program runs: its standard error is
// judged by CliTerminal::OfStandardError() (a terminal of kColumns, or a pipe), with no delay
// before the progress shows.
ChildRun RunInChild(const std::string& program_dir, std::vector<std::string> args,
                    bool on_terminal) {
    const auto child = [&] {
        args.insert(args.begin(), {"kalvinor-cli", "--program-dir", program_dir});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        cli::CliTerminal terminal = cli::CliTerminal::OfStandardError();
        terminal.show_after = 0ms;
        std::ostringstream out;
        const int code = cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, std::cerr,
                                     terminal);
        std::cerr.flush();
        _exit(code);
    };
    int reader = -1;
    pid_t pid = -1;
    if (on_terminal) {
        termios raw{};
        cfmakeraw(&raw);  // the bytes as written: no line-end translation
        winsize size{};
        size.ws_row = 24;
        size.ws_col = kColumns;
        pid = forkpty(&reader, nullptr, &raw, &size);
        if (pid == 0) child();
    } else {
        int fds[2];
        if (pipe(fds) != 0) return {};
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            child();
        }
        close(fds[1]);
        reader = fds[0];
    }
    EXPECT_GT(pid, 0);
    ChildRun run;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(reader, buffer, sizeof buffer);
        if (n > 0) {
            run.err.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;  // end of the pipe, or EIO once the terminal's child side is gone
    }
    close(reader);
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What the terminal leaves on each line: the text after the last carriage return.
std::string AsLeftOnTheTerminal(const std::string& output) {
    std::string left, line;
    std::istringstream lines(output);
    while (std::getline(lines, line)) {
        const std::size_t cr = line.rfind('\r');
        left += (cr == std::string::npos ? line : line.substr(cr + 1)) + "\n";
    }
    return left;
}

struct ProgressCase {
    std::vector<std::string> args;
    std::string final_line;  // a regular expression, UTF-8
};

TEST(CliProgressTest, OnATerminalTheLongCommandsDrawTheirProgressAndClearItBeforeEachBox) {
    TempDir dir;
    {
        std::ostringstream out, err;
        std::vector<std::string> args = {"kalvinor-cli", "--program-dir", dir.dir(), "init",
                                         "--sample"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        ASSERT_EQ(cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 0)
            << err.str();
    }
    WriteFile(dir / "items.txt", "1|Болт|1.50|шт|М8\r\n2|Гайка|0.50|шт|М8\r\n* end\r\n"_w);
    const ProgressCase cases[] = {
        {{"html", "all", "--output", dir.dir() + "all.htm"},
         R"(\[####################\] 100% Создание HTML-документа: Разделов: (\d+) из \1 *)"},
        {{"import", "10001", dir.dir() + "items.txt", "--append"},
         R"(\[####################\] 100% Импорт из текстового файла: Прочитано строк: 3 *)"},
        {{"pack"},
         R"(\[####################\] 100% Упаковка и РеИндексация: Упаковано таблиц: 3 из 3 *)"},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ChildRun piped = RunInChild(dir.dir(), c.args, false);
        const ChildRun shown = RunInChild(dir.dir(), c.args, true);
        EXPECT_EQ(piped.code, 0) << piped.err;
        EXPECT_EQ(shown.code, 0) << shown.err;

        // On the pipe: the notices only, as always.
        EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
        EXPECT_NE(piped.err.find("Готово !"), std::string::npos) << piped.err;
        // On the terminal: the same lines once the progress is cleared away.
        EXPECT_EQ(AsLeftOnTheTerminal(shown.err), piped.err);

        // The final figures were drawn in place, cut to the width, then cleared right before
        // "Готово !".
        std::vector<std::string> drawn;
        std::size_t from = 0;
        for (std::size_t cr; (cr = shown.err.find('\r', from)) != std::string::npos; from = cr + 1) {
            const std::size_t end = shown.err.find_first_of("\r\n", cr + 1);
            drawn.push_back(shown.err.substr(cr + 1, end == std::string::npos ? end : end - cr - 1));
        }
        ASSERT_GE(drawn.size(), 3u) << shown.err;
        const std::string& last_figures = drawn[drawn.size() - 3];
        EXPECT_TRUE(std::regex_match(last_figures, std::regex(c.final_line))) << last_figures;
        for (const std::string& line : drawn)
            EXPECT_LT(Utf8ToCp1251(line).size(), static_cast<std::size_t>(kColumns)) << line;
        const std::string& cleared = drawn[drawn.size() - 2];
        EXPECT_EQ(cleared.find_first_not_of(' '), std::string::npos) << cleared;
        EXPECT_EQ(cleared.size(), Utf8ToCp1251(last_figures).size());
        EXPECT_EQ(drawn.back().rfind("Готово !", 0), 0u) << drawn.back();
    }
}

}  // namespace
}  // namespace kalv::test

// Two processes on one table: the exclusive lock, and a writer killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

TEST(Process, ATableOpenInAnotherProcessCannotBeOpenedExclusively) {
    TempDir dir;
    CreateTable(dir.dir() + "X.DBF", ItemsDefinition());
    HeldOpenElsewhere holder(dir, "X.DBF");
    auto t = MakeTable(dir, "X.DBF");
    t->SetExclusive(true);
    try {
        t->Open();
        ADD_FAILURE() << "opened exclusively";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.Code(), ErrorCode::kTableLocked);
        EXPECT_NE(std::string(e.what()).find("X.DBF"), std::string::npos);
    }
    EXPECT_FALSE(t->IsOpen());
    auto shared = MakeTable(dir, "X.DBF");
    shared->Open();  // a shared open is allowed
    shared->Close();
    ASSERT_TRUE(holder.Release());
    t->Open();
    EXPECT_TRUE(t->IsOpen());
    // And now the other way round: an exclusive holder refuses every other open.
    auto other = MakeTable(dir, "X.DBF");
    EXPECT_THROW(other->Open(), EngineError);
}

// The child edits the last record, appends the next one (0, 1, 2, ..., each with a memo) and
// reports through the pipe every append whose post returned; in_run: all in one run of posts.
[[noreturn]] void Writer(const TempDir& dir, int report, bool in_run) {
    auto t = MakeTable(dir, "K.DBF", "CODE");
    t->Open();
    if (in_run)
        t->BeginPostRun();
    int n = static_cast<int>(t->RowCount());
    for (;; ++n) {
        if (n > 0 && t->FindKey(n - 1)) {
            t->Edit();
            t->SetText("IDTHIS", "edited" + std::to_string(n - 1));
            t->Post();
        }
        t->Append();
        t->SetInteger("CODE", n);
        t->SetText("NAME", "r" + std::to_string(n));
        t->SetText("INFO", std::string(static_cast<std::size_t>(n % 700), 'm') + std::to_string(n));
        t->Post();
        const std::int32_t done = n;
        (void)!write(report, &done, sizeof done);
    }
}

TEST(Process, AWriterKilledAtAnyMomentLeavesEveryPostedRecord) {
    TempDir dir;
    CreateTable(dir.dir() + "K.DBF", ItemsDefinition());
    std::mt19937 random(12345);
    int confirmed = -1;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe_fds[0]);
            Writer(dir, pipe_fds[1], round % 2 == 1);
        }
        close(pipe_fds[1]);
        usleep(std::uniform_int_distribution<int>(2000, 30000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::int32_t n = 0;
        while (read(pipe_fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            confirmed = std::max(confirmed, n);
        close(pipe_fds[0]);

        {
            // A reader that stops at the end mark (and ignores the count) finds one right after
            // the counted records, or after the one record whose count was not yet stored.
            const std::string bytes = kalv::test::ReadFile(dir / "K.DBF");
            const std::size_t header = 32 + 32 * 7 + 1;
            const std::size_t length = 1 + 6 + 20 + 20 + 8 + 16 + 1 + 10;
            const std::size_t count_in_header = static_cast<unsigned char>(bytes[4]) |
                                                static_cast<unsigned char>(bytes[5]) << 8 |
                                                static_cast<unsigned char>(bytes[6]) << 16;
            const std::size_t end = header + count_in_header * length;
            ASSERT_LT(end, bytes.size());
            if (bytes[end] != '\x1A') {
                ASSERT_EQ(bytes[end], ' ');
                ASSERT_LT(end + length, bytes.size());
                ASSERT_EQ(bytes[end + length], '\x1A');
            }
        }
        auto t = MakeTable(dir, "K.DBF", "CODE");
        t->Open();
        const auto count = static_cast<int>(t->RowCount());
        // Every confirmed record is there; at most the one being posted at the kill beyond them.
        ASSERT_GE(count, confirmed + 1);
        ASSERT_LE(count, confirmed + 2);
        int expected = 0;
        for (t->First(); !t->Eof(); t->Next(), ++expected) {
            ASSERT_EQ(t->GetInteger("CODE"), expected);
            ASSERT_EQ(t->GetText("NAME"), "r" + std::to_string(expected));
            ASSERT_EQ(t->GetText("INFO"),
                      std::string(static_cast<std::size_t>(expected % 700), 'm') +
                          std::to_string(expected));
            if (expected < confirmed) {
                ASSERT_EQ(t->GetText("IDTHIS"), "edited" + std::to_string(expected))
                    << confirmed << " " << count;
            }
        }
        confirmed = count - 1;  // the next child goes on from what is there
    }
    EXPECT_GT(confirmed, 25);
}

}  // namespace
}  // namespace kalv::dbase::test

namespace kalv::dbase::test {
namespace {

TEST(Process, TwoWritersAppendAfterEachOtherWithoutOverwriting) {
    kalv::test::TempDir dir;
    CreateTable(dir.dir() + "W.DBF", ItemsDefinition());
    auto a = MakeTable(dir, "W.DBF", "CODE");
    auto b = MakeTable(dir, "W.DBF", "CODE");
    a->Open();
    b->Open();
    for (int i = 0; i < 3; ++i) {
        a->Append();
        a->SetInteger("CODE", 10 + i);
        a->SetText("INFO", "a" + std::to_string(i));
        a->Post();
        b->Append();
        b->SetInteger("CODE", 20 + i);
        b->SetText("INFO", "b" + std::to_string(i));
        b->Post();
    }
    a->Close();
    b->Close();
    a->Open();
    EXPECT_EQ(AllCodes(*a), (std::vector<int>{10, 11, 12, 20, 21, 22}));
    for (a->First(); !a->Eof(); a->Next()) {
        const int code = a->GetInteger("CODE");
        EXPECT_EQ(a->GetText("INFO"), (code < 20 ? "a" : "b") + std::to_string(code % 10));
    }
}

}  // namespace
}  // namespace kalv::dbase::test

namespace kalv::dbase::test {
namespace {

// Appends codes first, first + 1, ... (count of them) with a memo naming each; in_run: as one
// run of posts.
void AppendMany(const kalv::test::TempDir& dir, int first, int count, bool in_run) {
    auto t = MakeTable(dir, "M.DBF", "CODE");
    t->Open();
    if (in_run)
        t->BeginPostRun();
    for (int i = 0; i < count; ++i) {
        t->Append();
        t->SetInteger("CODE", first + i);
        t->SetText("NAME", "n" + std::to_string(first + i));
        t->SetText("INFO", "m" + std::to_string(first + i));
        t->Post();
    }
    if (in_run)
        t->EndPostRun();
    t->Close();
}

TEST(Process, WritersInRunsOfPostsAndSinglePostsLoseNothing) {
    constexpr int kEach = 1500;
    for (const bool runs_only : {true, false}) {
        SCOPED_TRACE(runs_only);
        kalv::test::TempDir dir;
        CreateTable(dir.dir() + "M.DBF", ItemsDefinition());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                AppendMany(dir, 100000, kEach, true);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        AppendMany(dir, 200000, kEach, runs_only);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        auto t = MakeTable(dir, "M.DBF", "CODE");
        t->Open();
        ASSERT_EQ(t->RowCount(), static_cast<std::size_t>(2 * kEach));
        int expected = 100000;
        for (t->First(); !t->Eof(); t->Next(), ++expected) {
            if (expected == 100000 + kEach)
                expected = 200000;
            ASSERT_EQ(t->GetInteger("CODE"), expected);
            ASSERT_EQ(t->GetText("NAME"), "n" + std::to_string(expected));
            ASSERT_EQ(t->GetText("INFO"), "m" + std::to_string(expected));
        }
    }
}

}  // namespace
}  // namespace kalv::dbase::test

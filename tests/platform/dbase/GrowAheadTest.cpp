// Appends through the file grown ahead: what the file holds while a table is open, after the
// last handle anywhere closes, after a writer is killed, and when the file cannot grow.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dbase/EngineError.h"
#include "platform/dbase/TestTables.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::ReadFile;
using kalv::test::TempDir;

constexpr std::size_t kHeaderLength = 32 + 32 * 7 + 1;  // ItemsDefinition: seven fields
constexpr std::size_t kRecordLength = 1 + 6 + 20 + 20 + 8 + 16 + 1 + 10;

std::uint32_t CountIn(const std::string& bytes) {
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = count << 8 | static_cast<unsigned char>(bytes[4 + static_cast<std::size_t>(i)]);
    return count;
}

std::size_t ExactSize(const std::string& bytes) {
    return kHeaderLength + CountIn(bytes) * kRecordLength + 1;
}

// The stored form of a record with only CODE and NAME set (the rest blank).
std::string RecordOf(char flag, int code, const std::string& name) {
    std::string code_text = std::to_string(code);
    std::string record(1, flag);
    record += std::string(6 - code_text.size(), ' ') + code_text;
    record += name + std::string(20 - name.size(), ' ');
    record += std::string(kRecordLength - record.size(), ' ');
    return record;
}

void AppendNamed(Table& t, int from, int to) {
    for (int code = from; code < to; ++code) {
        t.Append();
        t.SetInteger("CODE", code);
        t.SetText("NAME", "n" + std::to_string(code));
        t.Post();
    }
}

// The file as another reader sees it while a writer has it open: the counted records, the end
// mark right after them, and nothing but zeros after that.
void ExpectRecordsThenEndMarkThenZeros(const std::string& bytes) {
    const std::size_t end = ExactSize(bytes);
    ASSERT_GE(bytes.size(), end);
    EXPECT_EQ(bytes[end - 1], '\x1A');
    for (std::size_t i = end; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], '\0') << i;
}

TEST(GrowAhead, AppendsEditsAndDeletesLeaveExactlyTheRecordsAndOneEndMark) {
    TempDir dir;
    CreateTable(dir.dir() + "A.DBF", ItemsDefinition());
    const std::string created = ReadFile(dir / "A.DBF");
    std::string expected_records;
    {
        auto t = MakeTable(dir, "A.DBF", "CODE");
        t->Open();
        AppendNamed(*t, 0, 150);
        t->BeginPostRun();
        AppendNamed(*t, 150, 300);
        t->EndPostRun();
        ASSERT_TRUE(t->FindKey(7));
        t->Edit();
        t->SetText("NAME", "edited");
        t->Post();
        ASSERT_TRUE(t->FindKey(8));
        t->Delete();
        const std::string open_bytes = ReadFile(dir / "A.DBF");
        EXPECT_EQ(CountIn(open_bytes), 300u);
        EXPECT_GT(open_bytes.size(), ExactSize(open_bytes));  // grown ahead while open
        ExpectRecordsThenEndMarkThenZeros(open_bytes);
    }
    for (int code = 0; code < 300; ++code)
        expected_records += RecordOf(code == 8 ? '*' : ' ', code,
                                     code == 7 ? "edited" : "n" + std::to_string(code));
    const std::string bytes = ReadFile(dir / "A.DBF");
    ASSERT_EQ(bytes.size(), kHeaderLength + expected_records.size() + 1);
    // The header as created, but for the date of the change and the count.
    EXPECT_EQ(bytes[0], created[0]);
    EXPECT_EQ(bytes.substr(8, kHeaderLength - 8), created.substr(8, kHeaderLength - 8));
    EXPECT_EQ(CountIn(bytes), 300u);
    EXPECT_EQ(bytes.substr(kHeaderLength, expected_records.size()), expected_records);
    EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(GrowAhead, OnlyTheLastHandleOpenAnywhereCutsWhatWasGrownAhead) {
    TempDir dir;
    CreateTable(dir.dir() + "L.DBF", ItemsDefinition());
    const auto size_now = [&] { return ReadFile(dir / "L.DBF").size(); };
    const auto exact_now = [&] { return ExactSize(ReadFile(dir / "L.DBF")); };
    {
        // Two writers: the first to close leaves the file as it is for the other.
        auto a = MakeTable(dir, "L.DBF");
        auto b = MakeTable(dir, "L.DBF");
        a->Open();
        b->Open();
        AppendNamed(*a, 0, 40);
        AppendNamed(*b, 40, 80);
        a->Close();
        EXPECT_GT(size_now(), exact_now());
        ExpectRecordsThenEndMarkThenZeros(ReadFile(dir / "L.DBF"));
        AppendNamed(*b, 80, 90);
        b->Close();
        EXPECT_EQ(size_now(), exact_now());
    }
    {
        // A reader open in another process keeps the file as it is; it cuts nothing itself
        // when it closes last, and the next writer's close does.
        HeldOpenElsewhere reader(dir, "L.DBF");
        auto w = MakeTable(dir, "L.DBF");
        w->Open();
        AppendNamed(*w, 90, 100);
        w->Close();
        EXPECT_GT(size_now(), exact_now());
        ASSERT_TRUE(reader.Release());
        EXPECT_GT(size_now(), exact_now());
        w->Open();
        EXPECT_EQ(w->RowCount(), 100u);
        w->Close();
        EXPECT_EQ(size_now(), exact_now());
    }
    auto t = MakeTable(dir, "L.DBF", "CODE");
    t->Open();
    std::vector<int> codes(100);
    for (int i = 0; i < 100; ++i) codes[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(AllCodes(*t), codes);
}

TEST(GrowAhead, AWriterKilledWithTheTableOpenLeavesItsRecordsAnEndMarkAndZeros) {
    TempDir dir;
    CreateTable(dir.dir() + "K.DBF", ItemsDefinition());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto t = MakeTable(dir, "K.DBF");
        t->Open();
        AppendNamed(*t, 0, 500);
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string bytes = ReadFile(dir / "K.DBF");
    EXPECT_EQ(CountIn(bytes), 500u);
    EXPECT_GT(bytes.size(), ExactSize(bytes));
    ExpectRecordsThenEndMarkThenZeros(bytes);
    auto t = MakeTable(dir, "K.DBF", "CODE");
    t->SetReadOnly(true);
    t->Open();
    EXPECT_EQ(t->RowCount(), 500u);
    t->Last();
    EXPECT_EQ(t->GetText("NAME"), "n499");
    t->Close();
    EXPECT_GT(ReadFile(dir / "K.DBF").size(), ExactSize(bytes));  // a reader changes nothing
    t->SetReadOnly(false);
    t->Open();
    AppendNamed(*t, 500, 501);
    t->Close();
    const std::string after = ReadFile(dir / "K.DBF");
    EXPECT_EQ(after.size(), ExactSize(after));
    EXPECT_EQ(CountIn(after), 501u);
    EXPECT_EQ(after.substr(kHeaderLength + 500 * kRecordLength, kRecordLength),
              RecordOf(' ', 500, "n500"));
}

// In a child whose files may not grow past a few more records (as on a nearly full disk):
// the appends that fit are posted, the next one is refused and stays in insert state.
TEST(GrowAhead, AnAppendTheFileCannotGrowForIsRefusedAndLeavesTheTableWhole) {
    TempDir dir;
    CreateTable(dir.dir() + "F.DBF", ItemsDefinition());
    {
        auto t = MakeTable(dir, "F.DBF");
        t->Open();
        AppendNamed(*t, 0, 10);
    }
    const std::size_t before = ReadFile(dir / "F.DBF").size();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before + 3 * kRecordLength, before + 3 * kRecordLength};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(10);
        try {
            auto t = MakeTable(dir, "F.DBF");
            t->Open();
            AppendNamed(*t, 10, 13);  // three fit
            t->Append();
            t->SetInteger("CODE", 13);
            if (CodeOf([&] { t->Post(); }) != ErrorCode::kWriteFailed)
                _exit(11);
            if (t->State() != TableState::kInsert)
                _exit(12);
            t->Cancel();
            if (t->RowCount() != 13)
                _exit(13);
        } catch (...) {
            _exit(14);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::string bytes = ReadFile(dir / "F.DBF");
    EXPECT_EQ(CountIn(bytes), 13u);
    EXPECT_EQ(bytes.size(), ExactSize(bytes));
    auto t = MakeTable(dir, "F.DBF", "CODE");
    t->Open();
    EXPECT_EQ(t->RowCount(), 13u);
    t->Last();
    EXPECT_EQ(t->GetText("NAME"), "n12");
}

}  // namespace
}  // namespace kalv::dbase::test

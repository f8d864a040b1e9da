// A table file shortened by another process while this one has it open: whatever this one does
// next (a walk, a scan, a grid's read, a change, a pack), it gets an engine error naming the
// file, never a bus error; it writes nothing more into the file; once the other program has put
// the file back, the next open reads every record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dbase/TestTables.h"
#include "util/CodePage.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::ReadFile;
using kalv::test::TempDir;
using kalv::test::WriteFile;

constexpr int kRecords = 400;  // some 40 KiB: ten pages

// work runs in another process.
void InAnotherProcess(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The file put back whole, in place, by another process.
void PutBack(const std::string& path, const std::string& whole) {
    InAnotherProcess([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        (void)!pwrite(fd, whole.data(), whole.size(), 0);
        ::close(fd);
    });
}

std::size_t U16At(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

std::string MakeTableOfRecords(const TempDir& dir) {
    const std::string path = dir.dir() + "S.DBF";
    CreateTable(path, ItemsDefinition());
    auto t = MakeTable(dir, "S.DBF");
    t->Open();
    t->BeginPostRun();
    std::vector<int> codes(kRecords);
    for (int i = 0; i < kRecords; ++i) codes[static_cast<std::size_t>(i)] = i;
    AppendCodes(*t, codes);
    t->EndPostRun();
    t->Close();
    return ReadFile(path);
}

struct Action {
    const char* what;
    bool exclusive;
    std::function<void(Table& t)> run;
};

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"a walk reading every field", false,
         [](Table& t) {
             for (t.First(); !t.Eof(); t.Next())
                 for (const FieldInfo& f : t.Fields()) (void)t.GetText(f.name);
         }},
        {"a walk reading by field number", false,
         [](Table& t) {
             std::string scratch;
             const int name = t.FieldIndex("NAME");
             const int price = t.FieldIndex("CENA");
             for (t.First(); !t.Eof(); t.Next()) {
                 (void)t.ReadText(name, scratch);
                 (void)t.ReadText(price, scratch);
             }
         }},
        {"the walk already under way", false,
         [](Table& t) {
             for (; !t.Eof(); t.Next()) (void)t.GetInteger("CODE");
         }},
        {"a scan", false,
         [](Table& t) {
             std::string scratch;
             const int name = t.FieldIndex("NAME");
             t.ScanRecords([&](const Table::ScanRecord& r) { (void)r.ReadText(name, scratch); });
         }},
        {"the grid's reads", false,
         [](Table& t) {
             for (std::size_t row = 0; row < t.RowCount(); ++row) (void)t.GetTextAt(row, "NAME");
         }},
        {"an append", false, [](Table& t) { AppendCodes(t, {9999}); }},
        {"an edit", false,
         [](Table& t) {
             t.MoveToRow(1);
             t.Edit();
             t.SetText("NAME", "edited");
             t.Post();
         }},
        {"a delete", false,
         [](Table& t) {
             t.MoveToRow(1);
             t.Delete();
         }},
        {"a pack", true,
         [](Table& t) {
             const std::uint16_t code = t.Pack();
             if (code != 0)
                 throw EngineError(static_cast<ErrorCode>(code), "pack");
         }},
    };
    return actions;
}

TEST(ShortenedFile, EveryUseAfterAnotherProgramCutTheFileIsAnErrorNeverABusError) {
    TempDir dir;
    const std::string path = dir.dir() + "S.DBF";
    const std::string whole = MakeTableOfRecords(dir);
    const std::size_t header = U16At(whole, 8);
    const std::size_t record = U16At(whole, 10);
    // Where the other program cuts: inside the first page, far into the file, inside the last
    // record, and inside the header.
    const std::size_t cuts[] = {header + 3 * record, header + 200 * record + 7,
                                header + (kRecords - 1) * record + 5, 20};
    for (const std::size_t cut : cuts) {
        for (const Action& action : Actions()) {
            SCOPED_TRACE(std::string(action.what) + ", cut at " + std::to_string(cut));
            WriteFile(path, whole);
            auto t = MakeTable(dir, "S.DBF", "CODE");
            t->SetExclusive(action.exclusive);
            t->Open();
            t->Next();  // a walk under way
            InAnotherProcess([&] { (void)!truncate(path.c_str(), static_cast<off_t>(cut)); });
            try {
                action.run(*t);
                ADD_FAILURE() << "no error";
            } catch (const EngineError& e) {
                const std::string text = Cp1251ToUtf8(e.what());
                EXPECT_EQ(e.Code(), ErrorCode::kTableCut) << text;
                if (!action.exclusive) {  // (the pack gives only the code)
                    EXPECT_NE(text.find("Файл таблицы обрезан: файл укорочен другой программой во "
                                        "время работы с ним"),
                              std::string::npos)
                        << text;
                }
            }
            t->Close();
            EXPECT_EQ(ReadFile(path), whole.substr(0, cut)) << "nothing written";
            EXPECT_FALSE(std::filesystem::exists(path + ".kalv-new"));

            // The file as it is now is refused at the next open ...
            EXPECT_NE(CodeOf([&] { t->Open(); }), ErrorCode::kOk);
            t->Close();
            // ... and once the other program has put it back, the next open reads it all.
            PutBack(path, whole);
            t->Open();
            EXPECT_EQ(t->RowCount(), static_cast<std::size_t>(kRecords));
            t->Last();
            EXPECT_EQ(t->GetInteger("CODE"), kRecords - 1);
            t->Close();
        }
    }
}

// The full text, and the error stays until the table is opened again.
TEST(ShortenedFile, TheErrorNamesTheFileAndBothCountsAndStays) {
    TempDir dir;
    const std::string path = dir.dir() + "S.DBF";
    const std::string whole = MakeTableOfRecords(dir);
    auto t = MakeTable(dir, "S.DBF");
    t->SetReadOnly(true);
    t->Open();
    InAnotherProcess([&] {
        (void)!truncate(path.c_str(), static_cast<off_t>(U16At(whole, 8) + 10 * U16At(whole, 10)));
    });
    try {
        t->First();
        ADD_FAILURE() << "no error";
    } catch (const EngineError& e) {
        EXPECT_EQ(Cp1251ToUtf8(e.what()),
                  "Файл таблицы обрезан: файл укорочен другой программой во время работы с ним: "
                  "записей было 400, в файле 10 (файл " +
                      path + ")");
    }
    EXPECT_EQ(CodeOf([&] { t->Last(), t->Next(); }), ErrorCode::kTableCut);
    PutBack(path, whole);
    t->Close();
    t->Open();
    EXPECT_EQ(AllCodes(*t).size(), static_cast<std::size_t>(kRecords));
}

// A program that saves the table in place (cuts it, then writes it whole again) while this one
// walks it: the walk either reads every record or ends with the engine error, never a bus
// error, and the next walk reads every record.
TEST(ShortenedFile, AFileRewrittenInPlaceDuringAWalkNeverEndsTheProcess) {
    TempDir dir;
    const std::string path = dir.dir() + "S.DBF";
    const std::string whole = MakeTableOfRecords(dir);
    auto t = MakeTable(dir, "S.DBF");
    t->SetReadOnly(true);
    t->Open();
    t->First();
    for (int i = 0; i < kRecords / 2; ++i) t->Next();
    InAnotherProcess([&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        (void)!write(fd, whole.data(), 100);
        (void)!pwrite(fd, whole.data(), whole.size(), 0);
        ::close(fd);
    });
    const ErrorCode code = CodeOf([&] {
        for (; !t->Eof(); t->Next()) (void)t->GetText("NAME");
    });
    EXPECT_TRUE(code == ErrorCode::kOk || code == ErrorCode::kTableCut) << static_cast<int>(code);
    t->Close();
    t->Open();
    EXPECT_EQ(AllCodes(*t).size(), static_cast<std::size_t>(kRecords));
    EXPECT_EQ(ReadFile(path), whole);
}

}  // namespace
}  // namespace kalv::dbase::test

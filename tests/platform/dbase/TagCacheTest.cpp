// Reopening a table in the same process: the tag kept at close serves the open only while it is
// exactly what a build from the file gives; changes made here, by another process or by another
// program writing bytes in place all lead to the order a fresh build gives. The file's mapping
// kept at close serves the reopen of the same file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dbase/TagCache.h"
#include "platform/dbase/TestTables.h"

namespace kalv::dbase::test {
namespace {

using kalv::test::TempDir;

// IDTHIS/CODE of every visible record, in tag order.
std::vector<std::string> Walk(Table& t) {
    std::vector<std::string> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.GetText("IDTHIS") + "/" + std::to_string(t.GetInteger("CODE")));
    return out;
}

// The order that a build from the file gives (nothing kept is used or left behind).
std::vector<std::string> Rebuilt(const TempDir& dir, const std::string& tag) {
    TagCache::Clear();
    auto t = MakeTable(dir, "K.DBF", tag);
    t->Open();
    auto walk = Walk(*t);
    t->Close();
    TagCache::Clear();
    return walk;
}

// Where record recno's IDTHIS bytes lie in K.DBF (ItemsDefinition).
off_t IdOffset(std::uint32_t recno) {
    const TableDefinition def = ItemsDefinition();
    std::size_t header = 32 + 32 * def.fields.size() + 1;
    std::size_t record = 1;
    std::size_t id_at = 0;
    for (const auto& f : def.fields) {
        if (f.name == "IDTHIS")
            id_at = record;
        record += static_cast<std::size_t>(f.length);
    }
    return static_cast<off_t>(header + recno * record + id_at);
}

// Runs work in a child process with a cache of its own; true when it returned true there.
bool InAnotherProcess(const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        TagCache::Clear();
        bool done = false;
        try {
            done = work() && !::testing::Test::HasFailure();
        } catch (...) {
        }
        _exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

class TagCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TagCache::Clear();
        CreateTable(dir_.dir() + "K.DBF", ItemsDefinition());
        auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
        t->Open();
        AppendCodes(*t, {5, 3, 9, 1, 7});
        t->Close();
        TagCache::Clear();
    }
    void TearDown() override { TagCache::Clear(); }
    TempDir dir_;
};

TEST_F(TagCacheTest, AnUnchangedTableReopensWithTheTagKeptAtClose) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();  // built
    const auto built = Walk(*t);
    EXPECT_EQ(built, (std::vector<std::string>{"000001/1", "000003/3", "000005/5", "000007/7",
                                               "000009/9"}));
    t->Close();
    EXPECT_EQ(TagCache::Size(), 1u);
    const std::size_t reused = TagCache::Reused();
    t->Open();
    EXPECT_EQ(TagCache::Reused(), reused + 1);
    EXPECT_EQ(TagCache::Size(), 0u);  // taken, not copied
    EXPECT_EQ(Walk(*t), built);
    t->SetRange("000003", "000007");
    EXPECT_EQ(t->RowCount(), 3u);
    EXPECT_TRUE(t->FindKey("000005"));
    EXPECT_EQ(t->GetInteger("CODE"), 5);
}

TEST_F(TagCacheTest, ChangesMadeBeforeTheCloseAreInTheReopenedOrder) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();
    AppendCodes(*t, {4});
    ASSERT_TRUE(t->FindKey("000009"));
    t->Edit();
    t->SetText("IDTHIS", "000000");
    t->Post();
    ASSERT_TRUE(t->FindKey("000003"));
    t->Delete();
    t->Close();
    const std::size_t reused = TagCache::Reused();
    t->Open();
    EXPECT_EQ(TagCache::Reused(), reused + 1);
    const auto walk = Walk(*t);
    t->Close();
    EXPECT_EQ(walk, (std::vector<std::string>{"000000/9", "000001/1", "000004/4", "000005/5",
                                              "000007/7"}));
    EXPECT_EQ(walk, Rebuilt(dir_, "IDTHIS"));
}

// A second table object of this process changes the file while the first one's tag is kept.
struct WriterCase {
    const char* name;
    std::function<void(Table&)> change;
    bool reusable;  // the kept tag still matches the file
};

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class TagCacheWriterTest : public TagCacheTest,
                           public ::testing::WithParamInterface<std::tuple<WriterCase, bool>> {};

TEST_P(TagCacheWriterTest, AReopenAfterAnotherHandleChangedTheTableHasTheBuiltOrder) {
    const auto& [c, writer_closes_first] = GetParam();
    auto reader = MakeTable(dir_, "K.DBF", "IDTHIS");
    auto writer = MakeTable(dir_, "K.DBF", "IDTHIS");
    reader->Open();
    writer->Open();
    reader->Close();  // keeps the tag as it was
    c.change(*writer);
    if (writer_closes_first)
        writer->Close();  // keeps its own current tag in place of the reader's
    const std::size_t reused = TagCache::Reused();
    reader->Open();
    if (!c.reusable && !writer_closes_first) {
        EXPECT_EQ(TagCache::Reused(), reused);
    } else {
        EXPECT_EQ(TagCache::Reused(), reused + 1);
    }
    const auto walk = Walk(*reader);
    reader->Close();
    writer->Close();
    EXPECT_EQ(walk, Rebuilt(dir_, "IDTHIS"));
}

const WriterCase kWriterCases[] = {
    {"Append", [](Table& t) { AppendCodes(t, {4}); }, false},
    {"KeyEdit",
     [](Table& t) {
         ASSERT_TRUE(t.FindKey("000009"));
         t.Edit();
         t.SetText("IDTHIS", "000000");
         t.Post();
     },
     false},
    {"KeySwap",  // the same keys, on other records
     [](Table& t) {
         ASSERT_TRUE(t.FindKey("000001"));
         t.Edit();
         t.SetText("IDTHIS", "000002");
         t.Post();
         ASSERT_TRUE(t.FindKey("000009"));
         t.Edit();
         t.SetText("IDTHIS", "000001");
         t.Post();
         ASSERT_TRUE(t.FindKey("000002"));
         t.Edit();
         t.SetText("IDTHIS", "000009");
         t.Post();
     },
     false},
    {"Delete",
     [](Table& t) {
         ASSERT_TRUE(t.FindKey("000003"));
         t.Delete();
     },
     false},
    {"OtherFieldEdit",
     [](Table& t) {
         ASSERT_TRUE(t.FindKey("000003"));
         t.Edit();
         t.SetInteger("CODE", 33);
         t.Post();
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Changes, TagCacheWriterTest,
                         ::testing::Combine(::testing::ValuesIn(kWriterCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WriterClosedFirst"
                                                             : "_WriterOpen");
                         });

TEST_F(TagCacheTest, AReopenAfterAPackHasTheBuiltOrder) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();
    t->Close();
    auto packer = MakeTable(dir_, "K.DBF", "IDTHIS");
    packer->SetExclusive(true);
    packer->Open();
    ASSERT_TRUE(packer->FindKey("000001"));
    packer->Delete();
    ASSERT_TRUE(packer->FindKey("000007"));
    packer->Delete();
    ASSERT_EQ(packer->Pack(), 0);
    packer->Close();
    EXPECT_LE(TagCache::Size(), 1u);  // nothing kept for the file that the pack replaced
    t->Open();
    const auto walk = Walk(*t);
    t->Close();
    EXPECT_EQ(walk, (std::vector<std::string>{"000003/3", "000005/5", "000009/9"}));
    EXPECT_EQ(walk, Rebuilt(dir_, "IDTHIS"));
}

// The packed table's order comes from the tag before the pack (the deleted records gone, the
// others numbered again): the same order a build from the packed file gives, ties included,
// for a text and a number tag, with deletes at the start, at the end and in between.
TEST_F(TagCacheTest, APackReopensOnTheOrderABuildFromThePackedFileGives) {
    for (const std::string tag : {"IDTHIS", "CODE"}) {
        SCOPED_TRACE(tag);
        TagCache::Clear();
        const std::string file = tag == "CODE" ? "PC.DBF" : "PI.DBF";
        CreateTable(dir_.dir() + file, ItemsDefinition());
        auto packer = MakeTable(dir_, file, tag);
        packer->SetExclusive(true);
        packer->Open();
        for (int i = 0; i < 300; ++i) {  // many ties, each record named by its number
            const int code = (i * 37) % 23;
            packer->Append();
            packer->SetInteger("CODE", code);
            packer->SetText("NAME", "r" + std::to_string(i));
            packer->SetText(
                "IDTHIS", std::string(6 - std::to_string(code).size(), '0') + std::to_string(code));
            packer->Post();
        }
        const auto named = [](Table& t) {
            std::vector<std::string> out;
            for (t.First(); !t.Eof(); t.Next())
                out.push_back(t.GetText("IDTHIS") + "/" + t.GetText("NAME"));
            return out;
        };
        std::size_t deleted = 0;
        for (packer->First(); !packer->Eof();) {
            const int i = std::stoi(packer->GetText("NAME").substr(1));
            if (i == 0 || i == 299 || i % 7 == 3) {
                packer->Delete();
                ++deleted;
            } else {
                packer->Next();
            }
        }
        const auto before = named(*packer);
        ASSERT_EQ(packer->Pack(), 0);
        EXPECT_EQ(packer->RowCount(), 300 - deleted);
        const auto packed = named(*packer);
        packer->Close();
        EXPECT_EQ(packed, before);
        TagCache::Clear();
        auto fresh = MakeTable(dir_, file, tag);
        fresh->Open();
        EXPECT_EQ(named(*fresh), packed);
        fresh->Close();
    }
}

// Another process (a child with its own engine) changes the table between close and reopen.
class TagCacheProcessTest : public TagCacheTest,
                            public ::testing::WithParamInterface<WriterCase> {};

TEST_P(TagCacheProcessTest, AReopenAfterAnotherProcessChangedTheTableHasTheBuiltOrder) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();
    t->Close();
    ASSERT_TRUE(InAnotherProcess([&] {
        auto w = MakeTable(dir_, "K.DBF", "IDTHIS");
        w->Open();
        GetParam().change(*w);
        w->Close();
        return true;
    }));
    t->Open();
    const auto walk = Walk(*t);
    t->Close();
    EXPECT_EQ(walk, Rebuilt(dir_, "IDTHIS"));
}

INSTANTIATE_TEST_SUITE_P(Changes, TagCacheProcessTest, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program writes bytes in place: same size, same record count, same modification
// second; only the pass over the records can see it.
TEST_F(TagCacheTest, BytesWrittenInPlaceByAnotherProgramAreSeen) {
    struct Poke {
        std::uint32_t recno;
        off_t at;
        std::string bytes;
        std::vector<std::string> expected;
    };
    const std::vector<Poke> pokes = {
        {2, IdOffset(2), "000004", {"000001/1", "000003/3", "000004/9", "000005/5", "000007/7"}},
        {0, IdOffset(0) - 55, "*", {"000001/1", "000003/3", "000004/9", "000007/7"}},
        {0, IdOffset(0) - 55, " ", {"000001/1", "000003/3", "000004/9", "000005/5", "000007/7"}},
        {3, IdOffset(3) + 5, "8", {"000003/3", "000004/9", "000005/5", "000007/7", "000008/1"}},
    };
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    for (const Poke& p : pokes) {
        SCOPED_TRACE(p.bytes + " at " + std::to_string(p.at));
        t->Open();
        t->Close();
        const int fd = ::open((dir_.dir() + "K.DBF").c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, p.bytes.data(), p.bytes.size(), p.at),
                  static_cast<ssize_t>(p.bytes.size()));
        ::close(fd);
        t->Open();
        const auto walk = Walk(*t);
        t->Close();
        EXPECT_EQ(walk, p.expected);
        EXPECT_EQ(walk, Rebuilt(dir_, "IDTHIS"));
    }
}

TEST_F(TagCacheTest, AReopenByAnotherTagOrByRecordOrderBuildsItsOwnOrder) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();
    t->Close();
    auto by_code = MakeTable(dir_, "K.DBF", "CODE");
    by_code->Open();
    EXPECT_EQ(AllCodes(*by_code), (std::vector<int>{1, 3, 5, 7, 9}));
    by_code->Close();
    auto by_record = MakeTable(dir_, "K.DBF");
    by_record->Open();
    EXPECT_EQ(AllCodes(*by_record), (std::vector<int>{5, 3, 9, 1, 7}));
    by_record->Close();
    by_code->Open();  // over what the record order left: built again
    EXPECT_EQ(AllCodes(*by_code), (std::vector<int>{1, 3, 5, 7, 9}));
    by_code->Close();
}

// The mapping a closed table leaves serves its reopen (a read-only reopen takes a writable
// one, not the other way round; nothing after a pack) and holds no lock: another process can
// open the table exclusively meanwhile, and appends through a taken mapping are stored.
TEST_F(TagCacheTest, TheMappingKeptAtCloseServesTheReopenAndLocksNothing) {
    auto t = MakeTable(dir_, "K.DBF", "IDTHIS");
    t->Open();
    t->Close();
    EXPECT_TRUE(InAnotherProcess([&] {
        auto other = MakeTable(dir_, "K.DBF");
        other->SetExclusive(true);
        return CodeOf([&] { other->Open(); }) == ErrorCode::kOk;
    }));
    const auto taken = [] { return TagCache::MappingsReused(); };
    std::size_t before = taken();
    t->SetReadOnly(true);
    t->Open();  // over a writable mapping
    EXPECT_EQ(taken(), before + 1);
    EXPECT_EQ(Walk(*t), Rebuilt(dir_, "IDTHIS"));  // (the rebuild keeps nothing)
    t->Close();
    t->SetReadOnly(false);
    t->Open();
    t->Close();
    before = taken();
    t->SetReadOnly(true);
    t->Open();
    t->Close();
    t->SetReadOnly(false);
    t->Open();  // a read-only mapping does not serve a writer
    EXPECT_EQ(taken(), before + 1);
    AppendCodes(*t, {2});
    t->Close();
    t->Open();  // a writer's mapping does
    EXPECT_EQ(taken(), before + 2);
    AppendCodes(*t, {6});
    t->Close();
    EXPECT_EQ(Rebuilt(dir_, "IDTHIS"),
              (std::vector<std::string>{"000001/1", "000002/2", "000003/3", "000005/5", "000006/6",
                                        "000007/7", "000009/9"}));
    // Another process packs: the file is replaced, and what was kept here maps the old one.
    t->Open();
    t->Close();
    before = taken();
    ASSERT_TRUE(InAnotherProcess([&] {
        auto p = MakeTable(dir_, "K.DBF");
        p->SetExclusive(true);
        p->Open();
        p->Delete();
        return p->Pack() == 0;
    }));
    t->Open();
    EXPECT_EQ(taken(), before);
    EXPECT_EQ(Walk(*t), Rebuilt(dir_, "IDTHIS"));
    EXPECT_EQ(t->RowCount(), 6u);
}

TEST_F(TagCacheTest, OnlyAFewTablesAreKept) {
    for (int i = 0; i < 8; ++i) {
        const std::string name = "T" + std::to_string(i) + ".DBF";
        CreateTable(dir_.dir() + name, ItemsDefinition());
        auto t = MakeTable(dir_, name, "CODE");
        t->Open();
        AppendCodes(*t, {i});
        t->Close();
        EXPECT_LE(TagCache::Size(), TagCache::kMaxEntries);
    }
    EXPECT_EQ(TagCache::Size(), TagCache::kMaxEntries);
    // The newest are the ones kept.
    auto t = MakeTable(dir_, "T7.DBF", "CODE");
    const std::size_t reused = TagCache::Reused();
    t->Open();
    EXPECT_EQ(TagCache::Reused(), reused + 1);
    EXPECT_EQ(AllCodes(*t), (std::vector<int>{7}));
}

}  // namespace
}  // namespace kalv::dbase::test

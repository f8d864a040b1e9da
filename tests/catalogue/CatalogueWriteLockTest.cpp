// The catalogue's write lock between real processes: a second writer is refused with a message
// naming what holds the catalogue and changes nothing; readers go on; the lock goes with its
// holder, however that ends; two imports at once never share an item identifier.
#include "catalogue/CatalogueWriteLock.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/EMyInvalid.h"
#include "catalogue/EditMode.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// A second process that opens the catalogue directory as the window does and switches edit mode
// on (or only opens it read-only), then waits until it is told to leave or is killed.
class SecondWriter {
  public:
    // The two processes talk in single bytes over two pipes. The child sends 'r' when the
    // catalogue is open, or 'x' when something threw; the parent sends 'o' to have edit mode
    // switched off. The constructor returns only after 'r', so from then on a test can count on
    // the lock being held.
    SecondWriter(const std::string& directory, bool edit_mode) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            alarm(60);  // never outlives a test that went wrong
            // Each side closes the ends it does not use. If the child kept its copy of the sending
            // end of go, its read would never report the end of the pipe once the parent was gone.
            close(ready[0]);
            close(go[1]);
            // The answer stays 'x' until the catalogue is open and, if asked for, in edit mode, so
            // an exception on the way is reported as a failure.
            char result = 'x';
            try {
                ScriptedDialogs dialogs;
                FixedClock clock;
                std::string a, b;
                Catalogue c(
                    CatalogueContext{dialogs, clock, FixedRegionalSettings(), directory, a, b});
                // The tables are opened read-only first, as the window does; it is SwitchEditMode
                // that takes the write lock.
                c.SetReadOnly(true);
                c.OpenTables();
                if (edit_mode)
                    SwitchEditMode(c, true, nullptr);
                result = 'r';
                (void)!write(ready[1], &result, 1);
                // The child waits here with its tables open. If the pipe closes, byte stays 0,
                // both branches below are skipped and the process leaves.
                char byte = 0;
                (void)!read(go[0], &byte, 1);
                if (byte == 'o')
                    SwitchEditMode(c, false, nullptr);  // F8, and stays on
                // The answer goes out only after edit mode is off. Then the child waits again, so
                // that the lock is seen to be freed by the switch and not by the process ending.
                if (byte == 'o') {
                    (void)!write(ready[1], &result, 1);
                    (void)!read(go[0], &byte, 1);
                }
            } catch (...) {
                (void)!write(ready[1], &result, 1);
            }
            // _exit skips the exit handlers and static destructors inherited through fork, which
            // belong to the test program, and does not write out its buffered output a second
            // time.
            _exit(0);
        }
        // With the parent's copy of the sending end closed, the read below returns 0 if the child
        // dies, instead of waiting for ever.
        close(ready[1]);
        close(go[0]);
        ready_ = ready[0];
        go_ = go[1];
        char byte = 0;
        if (read(ready_, &byte, 1) != 1 || byte != 'r')
            throw std::runtime_error("the second process could not switch edit mode on");
    }
    ~SecondWriter() {
        Kill();
        close(ready_);
        close(go_);
    }
    pid_t pid() const { return pid_; }
    void Kill() {
        // After the first call pid_ is -1, and kill(-1, ...) would signal every process this user
        // may signal. The check lets a test call Kill() itself and the destructor call it again.
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        // Waiting makes sure that the process is really gone, with its files closed, before a test
        // tries to take the lock.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // The second process switches edit mode off (F8) and keeps running.
    void SwitchOff() {
        (void)!write(go_, "o", 1);
        // The answer comes after the switch is complete, so the lock is free when this function
        // returns.
        char byte = 0;
        if (read(ready_, &byte, 1) != 1)
            throw std::runtime_error("the second process went");
    }

  private:
    pid_t pid_ = -1;
    int ready_ = -1, go_ = -1;
};

class CatalogueWriteLockTest : public CatalogueFixture {
  protected:
    // Leaves one group, one subgroup and three items on disk, with edit mode off and the tables
    // closed. A test first forks its second process and then opens the tables here.
    void SetUp() override {
        OpenCatalogue();
        SeedGroup(1);
        SeedSubgroup(1);
        for (int i : {1, 2, 3}) SeedItem(i, "item", i);
        // Leaving edit mode gives the write lock back; otherwise no second process could take it.
        SwitchEditMode(*catalogue, false, nullptr);
        // A second process must not inherit this one's tables or lock: closed around fork.
        catalogue->CloseTables();
    }
    // The joined content of the three table files, compared before and after to show that a
    // refused writer changed no byte of them.
    std::string TableBytes() {
        return ReadFile(dir / "LTOP.DBF") + ReadFile(dir / "LSTOP.DBF") +
               ReadFile(dir / "LDEV.DBF");
    }
    // The refusal that F9 meets; empty when it went through.
    std::string SwitchOnError() {
        // Only EMyInvalid counts as a refusal. Any other exception passes through and fails the
        // test.
        try {
            SwitchEditMode(*catalogue, true, nullptr);
        } catch (const EMyInvalid& e) {
            return Cp1251ToUtf8(e.what());
        }
        return {};
    }
};

TEST_F(CatalogueWriteLockTest, ASecondWriterIsRefusedNamingTheHolderAndReadersGoOn) {
    // The holder is forked before the tables are opened, so the child inherits no open table from
    // this process.
    SecondWriter holder(dir.dir(), true);
    catalogue->OpenTables();
    // The position is put on the second item, so that a refusal that closed and reopened the
    // tables, or went back to the first record, would be noticed.
    catalogue->ReturnToPosition({1, 10001, "000010001000002"});
    const std::string before = TableBytes();

    const std::string error = SwitchOnError();
    EXPECT_NE(error.find("Каталог сейчас изменяет другая программа"), std::string::npos) << error;
    EXPECT_NE(error.find("процесс " + std::to_string(holder.pid())), std::string::npos) << error;
    EXPECT_NE(error.find("catalogue_tests"), std::string::npos)
        << "the holder's command line: " << error;
    EXPECT_FALSE(catalogue->EditMode());
    for (dbase::Table* t : {&catalogue->Table1, &catalogue->Table2, &catalogue->Table3})
        EXPECT_TRUE(t->IsOpen()) << "the refusal comes before anything is closed";
    EXPECT_EQ(catalogue->RememberPosition(), (CataloguePosition{1, 10001, "000010001000002"}));
    EXPECT_EQ(Column(catalogue->Table3, "NAME"), (std::vector<std::string>{"item", "item", "item"}))
        << "a reader goes on while another program writes";
    EXPECT_EQ(TableBytes(), before);

    // Taking the tables writable by hand meets the same lock.
    catalogue->CloseTables();
    // This meets the lock without SwitchEditMode in between, so code that makes the tables
    // writable directly is refused as well. The throw must also leave the tables read-only.
    EXPECT_THROW(catalogue->SetReadOnly(false), EMyInvalid);
    EXPECT_TRUE(catalogue->Table1.ReadOnly());
}

TEST_F(CatalogueWriteLockTest, TheLockGoesWithItsHolderHoweverThatEnds) {
    enum class End { Killed, SwitchedOff };
    for (End end : {End::Killed, End::SwitchedOff}) {
        SCOPED_TRACE(end == End::Killed ? "killed" : "switched off");
        // The tables are closed at this point in both rounds: SetUp closes them before the first,
        // and the end of the loop before the second.
        SecondWriter holder(dir.dir(), true);
        catalogue->OpenTables();
        EXPECT_NE(SwitchOnError(), "");
        // SIGKILL gives the holder no chance to run any code of its own, so the lock must be freed
        // by the system. In the other round the holder is still alive when the lock is taken here.
        if (end == End::Killed)
            holder.Kill();
        else
            holder.SwitchOff();
        EXPECT_EQ(SwitchOnError(), "");
        EXPECT_TRUE(catalogue->EditMode());
        // The lock is given back and the tables are closed so that the next round's process can be
        // forked and become the holder.
        SwitchEditMode(*catalogue, false, nullptr);
        catalogue->CloseTables();
    }
}

TEST_F(CatalogueWriteLockTest, AReaderInAnotherProcessDoesNotHoldTheLock) {
    // With false the process opens the tables read-only and stays alive with them open, so the
    // switch below succeeds beside an active reader.
    SecondWriter reader(dir.dir(), false);
    catalogue->OpenTables();
    EXPECT_EQ(SwitchOnError(), "");
    EXPECT_TRUE(catalogue->EditMode());
}

// The lock belongs to a catalogue object and not to a process. Classic fcntl record locks would
// not do for this, since they never conflict within one process.
TEST_F(CatalogueWriteLockTest, TwoCataloguesOfOneProcessAreTwoWriters) {
    catalogue->OpenTables();
    SwitchEditMode(*catalogue, true, nullptr);
    std::string a, b;
    Catalogue second(CatalogueContext{dialogs, clock, FixedRegionalSettings(), dir.dir(), a, b});
    second.SetReadOnly(true);
    second.OpenTables();
    EXPECT_THROW(SwitchEditMode(second, true, nullptr), EMyInvalid);
    EXPECT_FALSE(second.EditMode());
    // Once the first catalogue lets go, the second gets the lock without being reopened.
    SwitchEditMode(*catalogue, false, nullptr);
    EXPECT_NO_THROW(SwitchEditMode(second, true, nullptr));
}

// kalvinor-cli, the real program, next to this catalogue (the alias points here).
class CliWriters : public CatalogueWriteLockTest {
  protected:
    void SetUp() override {
        CatalogueWriteLockTest::SetUp();
        // The program looks up the catalogue directory in this file. The path is relative to the
        // directory given by --program-dir, so it leads to this test's tables.
        WriteFile(dir / "Databases.ini", "[Kalvinor]\r\nPath=.\r\n");
        // The build directory comes from the environment. Without KALV_BINARY_DIR these tests fail
        // here, before any process is started.
        const char* bin = std::getenv("KALV_BINARY_DIR");
        ASSERT_NE(bin, nullptr);
        // The program may lie in any of these places; if it is in several, the last one listed is
        // used.
        for (const char* where : {"/src/cli/kalvinor-cli", "/kalvinor-cli", "/bin/kalvinor-cli"})
            if (fs::exists(std::string(bin) + where))
                cli_ = std::string(bin) + where;
        ASSERT_FALSE(cli_.empty()) << "kalvinor-cli not found under " << bin;
    }
    // Starts kalvinor-cli with the arguments after "--program-dir DIR"; its standard error goes
    // to the file err.
    pid_t Start(const std::vector<std::string>& args, const std::string& err) {
        const pid_t pid = fork();
        if (pid == 0) {
            // execv wants an array of writable char pointers ended by a null one. The pointers
            // refer into these strings, so the vector must stay unchanged once they are taken.
            std::vector<std::string> all = {cli_, "--program-dir", dir.dir()};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (auto& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            // Standard input is empty, so the program cannot sit waiting for an answer. Codes 99
            // and 98 tell a failed redirection and a failed start apart from the 0 and 1 that the
            // tests expect of the program.
            if (!freopen(err.c_str(), "w", stderr) || !freopen("/dev/null", "r", stdin))
                _exit(99);
            execv(cli_.c_str(), argv.data());
            _exit(98);
        }
        return pid;
    }
    int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A process ended by a signal has no exit code and gives -1, so a crash is not taken for a
        // refusal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Run(const std::vector<std::string>& args, std::string* err_text = nullptr) {
        // Each run overwrites the same file, so the text must be read before the next one.
        const std::string err = dir.dir() + "err.txt";
        const int code = Wait(Start(args, err));
        if (err_text)
            *err_text = ReadFile(err);
        return code;
    }
    // The tables are open only while the column is read, so they are closed again when the next
    // process is forked.
    std::vector<std::string> Identifiers() {
        catalogue->OpenTables();
        auto ids = Column(catalogue->Table3, "IDTHIS");
        catalogue->CloseTables();
        return ids;
    }
    std::string cli_;
};

TEST_F(CliWriters, ImportAndPackAreRefusedWhileTheWindowEditsAndWorkAfterwards) {
    WriteFile(dir / "items.txt", "1|new|1|u|n\r\n");
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"import", "10001", dir.dir() + "items.txt", "--append"}},
        {{"import", "10001", dir.dir() + "items.txt", "--replace", "--clear"}},
        {{"pack"}},
    };
    {
        // The inner block sets how long the lock is held: at its closing brace the window process
        // is killed, and the runs after it must go through.
        SecondWriter window(dir.dir(), true);
        const std::string before = TableBytes();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.args[0]);
            std::string err;
            EXPECT_EQ(Run(c.args, &err), 1) << err;
            EXPECT_NE(err.find("Каталог сейчас изменяет другая программа"), std::string::npos)
                << err;
            EXPECT_NE(err.find("процесс " + std::to_string(window.pid())), std::string::npos)
                << err;
            // Checked after each command, which matters most for --replace --clear and pack: the
            // refusal has to come before the first write.
            EXPECT_EQ(TableBytes(), before);
        }
    }
    std::string err;
    EXPECT_EQ(Run(cases[0].args, &err), 0) << err;
    // The three seeded items and the imported one. The imported line repeats code 1, and appending
    // still adds a record instead of replacing the one that has that code.
    EXPECT_EQ(Identifiers().size(), 4u);
    EXPECT_EQ(Run({"pack"}, &err), 0) << err;
}

TEST_F(CliWriters, TwoImportsAtOnceNeverShareAnIdentifier) {
    std::string lines;
    // With 3000 lines an import runs long enough for two started together to overlap.
    for (int i = 1; i <= 3000; ++i) lines += std::to_string(i) + "|n|1|u|p\r\n";
    WriteFile(dir / "items.txt", lines);
    for (int round = 0; round < 3; ++round) {
        // Both are started before either is waited for. Waiting in between would run them one
        // after the other and test nothing.
        const pid_t a =
            Start({"import", "10001", dir.dir() + "items.txt", "--append"}, dir.dir() + "a.txt");
        const pid_t b =
            Start({"import", "10001", dir.dir() + "items.txt", "--append"}, dir.dir() + "b.txt");
        const int ca = Wait(a), cb = Wait(b);
        // Timing decides whether a run succeeds or is refused, so both outcomes are allowed. A run
        // that fails must have failed because of the lock and for no other reason.
        for (auto [code, file] : {std::pair{ca, "a.txt"}, {cb, "b.txt"}}) {
            const std::string err = ReadFile(dir / file);
            if (code != 0) {
                EXPECT_NE(err.find("Каталог сейчас изменяет другая программа"), std::string::npos)
                    << code << " " << err;
            }
        }
        const auto ids = Identifiers();
        // Both runs read the same codes 1 to 3000, so identifiers made from the codes in the file
        // alone would clash. The items pile up over the three rounds, so each round is also
        // checked against the earlier ones.
        const std::set<std::string> unique(ids.begin(), ids.end());
        EXPECT_EQ(unique.size(), ids.size()) << "round " << round;
    }
}

}  // namespace
}  // namespace kalv::test

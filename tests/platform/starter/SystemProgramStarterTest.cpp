/*
 * Starts real shell scripts from temporary directories and checks, by what they write down, how
 * program names, arguments and failures pass through the starter. A test writes a recorder script,
 * starts it and then waits for its output file, because a successful start does not mean that the
 * program has finished. Other tests look up names on a search path given to the constructor, which
 * keeps them independent of the programs installed on the machine. Some tests require that this
 * process has no child at all, so no test may leave one behind.
 */
#include "platform/starter/SystemProgramStarter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A script that writes its argument count, its arguments one a line and its parent's pid to
// out, then marks it complete by renaming.
void WriteRecorder(const std::filesystem::path& script, const std::filesystem::path& out) {
    // The braces send all lines through one redirection into the ".part" file. Renaming within a
    // directory is atomic, so once the final name exists the content is complete. The path stands
    // in single quotes and must therefore contain none itself.
    WriteFile(script, "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; echo \"ppid=$PPID\"; } > '" +
                          out.string() + ".part'\nmv '" + out.string() + ".part' '" + out.string() + "'\n");
    ::chmod(script.c_str(), 0755);
}

std::string WaitForFile(const std::filesystem::path& file) {
    // Waits at most 500 times 10 ms, about five seconds. After that the marker text makes the
    // caller's comparison fail with a readable message instead of hanging.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(file) ? ReadFile(file) : std::string("(not written)");
}

TEST(SystemProgramStarter, AWholeFileNameReachesTheProgramAsOneArgument) {
    TempDir dir;
    const auto out = dir / "args.txt";
    WriteRecorder(dir / "recorder", out);
    // Blanks, quotes, a semicolon and two forms of command substitution: a shell between us and
    // the program would split this name or run parts of it.
    const std::string tricky = dir.dir() + "my price \"list\" $(touch pwned) `id`; 'x'.htm";
    SystemProgramStarter starter;
    EXPECT_EQ(starter.Start((dir / "recorder").string(), {tricky}, ShowMode::Maximized),
              start_result::kStarted);
    const std::string recorded = WaitForFile(out);
    // The line with the parent's pid differs from run to run, so it is cut off. The leading 1 is
    // the argument count.
    EXPECT_EQ(recorded.substr(0, recorded.find("ppid=")), "1\n" + tricky + "\n");
    // A shell would have made the file in its working directory, which could be the script's
    // directory or ours, so both are checked.
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(SystemProgramStarter, Windows1251TextsReachTheProgramAsUtf8) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Прайс");
    const auto out = dir / "args.txt";
    WriteRecorder(dir / "Прайс" / "редактор", out);
    SystemProgramStarter starter;
    // The file was created under its UTF-8 name but is asked for in Windows-1251. It can be found
    // only if the program path is converted as well as the arguments.
    const std::string program = Utf8ToCp1251(dir.dir() + "Прайс/редактор");
    ASSERT_EQ(starter.Start(program, {Utf8ToCp1251("/tmp/Прайс-Лист.htm")}, ShowMode::Maximized),
              start_result::kStarted);
    const std::string recorded = WaitForFile(out);
    EXPECT_EQ(recorded.substr(0, recorded.find("ppid=")), "1\n/tmp/Прайс-Лист.htm\n");
}

TEST(SystemProgramStarter, TheStartedProgramIsNotLeftAsOurChild) {
    TempDir dir;
    const auto out = dir / "args.txt";
    WriteRecorder(dir / "recorder", out);
    SystemProgramStarter starter;
    ASSERT_EQ(starter.Start((dir / "recorder").string(), {"a", "b c"}, ShowMode::Normal),
              start_result::kStarted);
    const std::string recorded = WaitForFile(out);
    EXPECT_EQ(recorded.substr(0, recorded.find("ppid=")), "2\na\nb c\n");
    // The recorded parent must be some other process. The line break after the number keeps a pid
    // such as 123 from matching 1234.
    EXPECT_EQ(recorded.find("ppid=" + std::to_string(::getpid()) + "\n"), std::string::npos);
    // waitpid() sets errno only on failure, so an old value has to be cleared first. ECHILD means
    // no child of any kind; a running one would give 0 and a finished one its pid.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

struct FailureCase {
    const char* name;
    int expected;
};

TEST(SystemProgramStarter, AProgramThatCannotRunGivesItsErrorCode) {
    TempDir dir;
    WriteFile(dir / "plain.txt", "not a program\n");
    ::chmod((dir / "plain.txt").c_str(), 0644);
    // The length of 15 includes the zero byte that ends the literal. The file may be executed but
    // has no format the system knows, and the bad format must be reported instead of the file
    // being handed to a shell as a script.
    WriteFile(dir / "garbage", std::string("\x01\x02\x03\x04 no format", 15));
    ::chmod((dir / "garbage").c_str(), 0755);
    // A directory usually has its execute bits set, yet running it is refused, so the permission
    // bits alone do not decide.
    std::filesystem::create_directory(dir / "subdir");
    // The system gives the same error for a missing file and a missing directory on the way to it.
    // Telling the first two cases apart takes a look at whether the directory exists.
    const FailureCase cases[] = {
        {"missing-program", start_result::kFileNotFound},
        {"no-such-dir/program", start_result::kPathNotFound},
        {"plain.txt", start_result::kAccessDenied},
        {"subdir", start_result::kAccessDenied},
        {"garbage", start_result::kBadFormat},
    };
    SystemProgramStarter starter;
    for (const FailureCase& c : cases)
        EXPECT_EQ(starter.Start(dir.dir() + c.name, {"file.htm"}, ShowMode::Maximized), c.expected) << c.name;
    EXPECT_EQ(starter.Start("", {"file.htm"}, ShowMode::Maximized), start_result::kFileNotFound);
    // The constructor's argument replaces the search path. The name has no slash, so it is looked
    // for only in this empty directory.
    SystemProgramStarter empty_path(dir.dir() + "subdir");
    EXPECT_EQ(empty_path.Start("no-such-editor-anywhere", {"x"}, ShowMode::Maximized),
              start_result::kFileNotFound);
}

TEST(SystemProgramStarter, StartIsTheDesktopOpener) {
    TempDir dir;
    const auto out = dir / "args.txt";
    WriteRecorder(dir / "xdg-open", out);
    // The path is a list separated by colons. Its first entry does not exist and has to be passed
    // over without ending the search.
    SystemProgramStarter starter(dir.dir() + "nothing-here:" + dir.path().string());
    EXPECT_EQ(starter.Resolve("START"), (dir / "xdg-open").string());
    EXPECT_EQ(starter.Resolve("start"), (dir / "xdg-open").string());
    ASSERT_EQ(starter.Start("START", {"/tmp/a b.htm"}, ShowMode::Maximized), start_result::kStarted);
    const std::string recorded = WaitForFile(out);
    EXPECT_EQ(recorded.substr(0, recorded.find("ppid=")), "1\n/tmp/a b.htm\n");
}

TEST(SystemProgramStarter, NotepadIsTheFirstTextEditorOfTheListOnThePath) {
    TempDir dir;
    std::filesystem::create_directory(dir / "a");
    std::filesystem::create_directory(dir / "b");
    WriteRecorder(dir / "b" / "mousepad", dir / "m.txt");
    SystemProgramStarter starter(dir.dir() + "a:" + dir.dir() + "b");
    EXPECT_EQ(starter.Resolve("NOTEPAD.exe"), (dir / "b" / "mousepad").string());
    // The same starter is asked again after a new editor has appeared, and it must give the new
    // answer, so Resolve() may not remember its earlier one.
    WriteRecorder(dir / "a" / "gedit", dir / "g.txt");
    EXPECT_EQ(starter.Resolve("notepad.EXE"), (dir / "a" / "gedit").string());

    SystemProgramStarter none(dir.dir() + "nothing");
    EXPECT_EQ(none.Resolve("NOTEPAD.exe"), std::nullopt);
    // A name that resolves to nothing must end as an ordinary "file not found", not as an attempt
    // to start the literal name.
    EXPECT_EQ(none.Start("NOTEPAD.exe", {"x.htm"}, ShowMode::Maximized), start_result::kFileNotFound);
    EXPECT_EQ(none.Start("START", {"x.htm"}, ShowMode::Maximized), start_result::kFileNotFound);
}

TEST(ComposeCommandLine, JoinsProgramAndArgumentsWithSingleBlanksUnquoted) {
    EXPECT_EQ(ComposeCommandLine("START", {"/home/u/a b.htm"}), "START /home/u/a b.htm");
    EXPECT_EQ(ComposeCommandLine("prog", {}), "prog");
    // The blank is put before each argument even if the text beside it is empty, so an empty
    // program leaves a leading blank and an empty argument leaves two in a row. The joined text
    // cannot be split back into its arguments.
    EXPECT_EQ(ComposeCommandLine("", {"x"}), " x");
    EXPECT_EQ(ComposeCommandLine("r", {"a", "", "c"}), "r a  c");
}

}  // namespace
}  // namespace kalv

namespace kalv {
namespace {

struct OpenerCase {
    const char* script_body;  // what the desktop's opener does
    // How long, in milliseconds, the starter waits for the opener to end before it counts the
    // start as successful.
    int wait_ms;
    int expected;
};

TEST(SystemProgramStarter, TheOpenersOwnFailureIsAFailedStartWithItsCode) {
    // An exit code is seen only if the opener ends within its wait. 3000 ms leaves ample room for
    // scripts that end at once, while 50 ms runs out long before "sleep 5" is over. A death by
    // signal has no exit code and counts as a general failure.
    const OpenerCase cases[] = {
        {"exit 0", 3000, start_result::kStarted},
        {"exit 2", 3000, start_result::kFileNotFound},        // the document does not exist
        {"exit 3", 3000, start_result::kGeneralFailure},      // a tool it needs is missing
        {"exit 4", 3000, start_result::kGeneralFailure},      // no program could open it
        {"kill -9 $$", 3000, start_result::kGeneralFailure},  // it died
        {"sleep 5", 50, start_result::kStarted},              // still busy: taken as started
    };
    for (const OpenerCase& c : cases) {
        SCOPED_TRACE(c.script_body);
        TempDir dir;
        WriteFile(dir / "xdg-open", std::string("#!/bin/sh\n") + c.script_body + "\n");
        ::chmod((dir / "xdg-open").c_str(), 0755);
        SystemProgramStarter starter(dir.dir(), c.wait_ms);
        EXPECT_EQ(starter.Start("START", {dir.dir() + "price.htm"}, ShowMode::Maximized), c.expected);
        // Nothing is left as our child, also when the opener is still running.
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

}  // namespace
}  // namespace kalv

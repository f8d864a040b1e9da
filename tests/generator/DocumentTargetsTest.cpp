// Where the runs' documents may go: never onto a file of the catalogue, the settings file or a
// report file (in any encoding, by any path to it); straight into standard output or a pipe;
// and the characters that koi8-r lacks or holds outside the letters, in every encoding.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "generator/GeneratorFixture.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// The number goes into RG1, or into CodirIndex of the settings file, and the encoding is what
// ExpectedIn builds for it. The rounds of a loop share one directory, so a document of an earlier
// round may still be there when the next one starts.
constexpr std::pair<int, DocumentEncoding> kEncodings[] = {
    {0, DocumentEncoding::kWindows1251}, {1, DocumentEncoding::kKoi8R}, {2, DocumentEncoding::kUtf8}};

class DocumentTargetsTest : public GeneratorFixture {
protected:
    // Every file under the program directory with its bytes.
    std::map<std::string, std::string> AllFiles() const {
        std::map<std::string, std::string> files;
        // is_regular_file follows links, so without the second test memo-link.htm would appear as
        // a copy of LDEV.DBT. A hard link is an ordinary file and stays in the map under its own
        // name.
        for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file() && !entry.is_symlink())
                files[entry.path().string()] = ReadFile(entry.path());
        return files;
    }
};

// Each path is refused in each encoding, and the whole program directory has to match the snapshot
// taken just before the run.
TEST_F(DocumentTargetsTest, NoDocumentIsWrittenOntoTheCatalogueTheSettingsOrAReportFile) {
    AddSampleCatalogue();
    TForm1& form = Form();
    WriteFile(dir / "LAll.RPT", "a report file");
    // The two links reach a catalogue file in different ways. The symbolic link can be followed to
    // another path; the hard link has none to follow, since groups.htm and LTOP.DBF are two names
    // of one file, so comparing resolved paths would not find it.
    fs::create_symlink(dir / "data" / "LDEV.DBT", dir / "memo-link.htm");
    fs::create_hard_link(dir / "data" / "LTOP.DBF", dir / "groups.htm");
    const struct {
        std::string chosen;  // the document path given
        std::string file;    // the protected file it reaches
        std::string what;
    } targets[] = {
        {"data/LDEV.DBF", "data/LDEV.DBF", "таблица каталога"},
        {"data/LSTOP.DBF", "data/LSTOP.DBF", "таблица каталога"},
        {"data/LDEV.DBT", "data/LDEV.DBT", "файл примечаний каталога"},
        {"Kalvinor.ini", "Kalvinor.ini", "файл настроек"},
        {"LAll.RPT", "LAll.RPT", "файл отчёта"},
        {"memo-link.htm", "data/LDEV.DBT", "файл примечаний каталога"},
        {"groups.htm", "data/LTOP.DBF", "таблица каталога"},
    };
    for (const auto& [rg1, encoding] : kEncodings) {
        for (const auto& t : targets) {
            SCOPED_TRACE(t.chosen + " RG1=" + std::to_string(rg1));
            form.Settings.RG1 = rg1;
            // Has to come before the snapshot: when the run saves the same settings again,
            // Kalvinor.ini still compares equal unless a document went into it.
            SaveSettings(form.SettingsPath(), form.Settings);  // the command saves them too
            MoveTo(1, 1);
            const auto before = AllFiles();
            const std::string path = dir.dir() + t.chosen;
            dialogs.AnswerSave(path);
            // Drops the messages of earlier rounds, so the last entry read below belongs to this
            // run.
            dialogs.ClearTranscript();
            form.N18Click();
            std::string message = "standard error [Kalvinor]: Нельзя записать \"" + path +
                                  "\": это " + t.what;
            // The protected file is named only when the path given is not its own. For
            // memo-link.htm the kind of file is followed by the quoted path of data/LDEV.DBT; for
            // data/LDEV.DBT itself the closing words follow at once.
            if (t.chosen != t.file) message += " \"" + dir.dir() + t.file + "\"";
            EXPECT_EQ(dialogs.Transcript().back(), message + "; ничего не изменено.");
            EXPECT_EQ(AllFiles(), before);
            // The koi8-r conversion puts its temporary file beside the document, so a target in
            // data/ would leave it there and the other targets in the program directory.
            EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
            EXPECT_FALSE(fs::exists(dir / "data" / "~!SA!~.tmp"));
        }
    }
    // The catalogue is whole: the next run writes its document.
    form.Settings.RG1 = 0;
    // Expected gives windows-1251 bytes, so RG1 had to go back to 0 after the loop ended on 2.
    MoveTo(1, 1);
    dialogs.AnswerSave(dir.dir() + "all.htm");
    form.N18Click();
    EXPECT_EQ(ReadFile(dir / "all.htm"), Expected("single/all.htm"));
}

// Subgroup 2 of group 1 has the document 10002.htm, which is a link to the item table here. The
// run gets as far as 10001.htm, which is complete and in the round's encoding, and ends with the
// error at the link.
TEST_F(DocumentTargetsTest, ADocumentOfASetThatLeadsToATableIsRefusedAndTheTableStays) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox13 = form.Settings.CheckBox14 = true;
    form.Settings.CheckBox16 = false;
    form.Settings.Edit7 = dir.dir() + "set";
    fs::create_directory(dir / "set");
    fs::create_symlink(dir / "data" / "LDEV.DBF", dir / "set" / "10002.htm");
    for (const auto& [rg1, encoding] : kEncodings) {
        SCOPED_TRACE(rg1);
        form.Settings.RG1 = rg1;
        // Only the table is compared, not all files as in the test above, because this run does
        // write documents before it is refused.
        const std::string table = ReadFile(dir / "data" / "LDEV.DBF");
        MoveTo(1, 1);
        dialogs.ClearTranscript();
        form.N19Click();
        EXPECT_EQ(dialogs.Transcript().back(),
                  "standard error [Kalvinor]: Нельзя записать \"" + dir.dir() +
                      "set/10002.htm\": это таблица каталога \"" + dir.dir() +
                      "data/LDEV.DBF\"; ничего не изменено.");
        EXPECT_EQ(ReadFile(dir / "data" / "LDEV.DBF"), table);
        EXPECT_EQ(ReadFile(dir / "set" / "10001.htm"), ExpectedIn(encoding, "separate-group-opt2/10001.htm"));
        EXPECT_FALSE(fs::exists(dir / "set" / "~!SA!~.tmp"));
    }
}

// kalvinor-cli in a child whose standard output is out_fd; returns its exit code.
int CliInChild(const std::string& program_dir, std::vector<std::string> args, int out_fd) {
    // /dev/stdout means descriptor 1 of the process that opens it, so the command needs a process
    // of its own; the string streams passed to RunCli would not receive what goes there.
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, STDOUT_FILENO);
        // out_fd must not be descriptor 1 itself, or this would close the output just set up.
        close(out_fd);
        args.insert(args.begin(), {"kalvinor-cli", "--program-dir", program_dir});
        // The pointers lead into the strings of args, so the insertion has to be done before they
        // are taken: it moves the strings.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        // _exit ends the child without returning into the test runner and without flushing stream
        // buffers copied from the parent, whose text would otherwise come out twice.
        _exit(cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit code (0 to 255) can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The system's decimal separator may differ from the tests' comma: compare without it.
std::string WithoutSeparators(std::string text) {
    // Every comma and dot is replaced, not only those in numbers, so both sides of a comparison
    // have to pass through here. "12,50" and "12.50" both become "12#50".
    for (char& c : text)
        if (c == ',' || c == '.') c = '#';
    return text;
}

TEST_F(DocumentTargetsTest, HtmlToStandardOutputStreamsTheDocumentInEveryEncoding) {
    AddSampleCatalogue();
    for (const auto& [rg1, encoding] : kEncodings) {
        SCOPED_TRACE(rg1);
        // The child starts from the program directory alone, so the encoding has to reach it
        // through the settings file.
        WriteFile(dir / "Kalvinor.ini", "[HTML]\r\nCodirIndex=" + std::to_string(rg1) + "\r\n");
        const std::string expected = WithoutSeparators(ExpectedIn(encoding, "single/all.htm"));

        // Into a pipe: read after the child has ended (the document is far smaller than a
        // pipe holds).
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Nobody reads until waitpid returns, so a full pipe would block the child in its write
        // and the parent in its wait for good. 1 << 20 asks for a capacity of 1 MiB.
        fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
        EXPECT_EQ(CliInChild(dir.dir(), {"html", "all", "--output", "/dev/stdout"}, fds[1]), 0);
        // The parent's write end has to be closed before the loop: while it is open, read waits
        // for more data instead of returning 0 at the end.
        close(fds[1]);
        std::string piped;
        char buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            piped.append(buffer, static_cast<std::size_t>(n));
        close(fds[0]);
        EXPECT_EQ(WithoutSeparators(piped), expected);

        // Into a regular file that standard output was sent to.
        const fs::path file = dir / "redirected.htm";
        const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(out, 0);
        EXPECT_EQ(CliInChild(dir.dir(), {"html", "all", "--output", "/dev/stdout"}, out), 0);
        close(out);
        EXPECT_EQ(WithoutSeparators(ReadFile(file)), expected);

        // Into a file removed after standard output was sent to it ("-" names standard output).
        const int removed = open((dir / "removed.htm").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(removed, 0);
        // The name is gone but the open descriptor keeps the file alive, so the result can be read
        // only through it. That is why it was opened for reading too.
        fs::remove(dir / "removed.htm");
        EXPECT_EQ(CliInChild(dir.dir(), {"html", "all", "--output", "-"}, removed), 0);
        std::string kept;
        // The child shares this descriptor's file offset and may leave it at the end of the
        // document. pread takes its own offset, the count of bytes kept so far, and so begins at
        // 0.
        for (ssize_t n; (n = pread(removed, buffer, sizeof buffer, static_cast<off_t>(kept.size()))) > 0;)
            kept.append(buffer, static_cast<std::size_t>(n));
        close(removed);
        EXPECT_EQ(WithoutSeparators(kept), expected);
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        // The document has to go through the link, not take its place under the same name.
        EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    }
}

TEST_F(DocumentTargetsTest, AReportPdfIsNeverWrittenOntoTheCatalogue) {
    AddSampleCatalogue();
    Form();  // the settings file as a first start writes it
    WriteFile(dir / "LAll.RPT", "a report file");
    for (const char* target : {"data/LTOP.DBF", "data/LDEV.DBT", "Kalvinor.ini", "LAll.RPT"}) {
        SCOPED_TRACE(target);
        const auto before = AllFiles();
        std::vector<std::string> args = {"kalvinor-cli", "--program-dir", dir.dir(), "report",
                                         "all",          "--pdf",         dir.dir() + target};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli(static_cast<int>(argv.size()), argv.data(), out, err), 1);
        // The text is matched only up to the kind of file, which differs between the targets.
        EXPECT_NE(err.str().find("Нельзя записать \"" + dir.dir() + target + "\": это "),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(AllFiles(), before);
    }
}

// KOI8-R has bytes for ё, ©, ° and the no-break space, but none for «, — or №, so the expected
// koi8-r page holds references such as "&#171;" for «. The windows-1251 and UTF-8 pages hold the
// characters themselves.
TEST_F(DocumentTargetsTest, PunctuationAndLettersOutsideTheAlphabetReadTheSameInEveryEncoding) {
    AddGroup(7, "«Офис-3000» — №1"_w);
    AddSubgroup(7, 1, "Ёлки и ёлочные украшения…"_w);
    AddItem(7, 1, 1, "Гирлянда „Звезда“ © 2026"_w, "м"_w, 99.5, "–10 °C · €5 ‰ ™"_w);
    AddItem(7, 1, 2, "Ель\u00A01,8 м"_w, "шт"_w, 1500, "Ў ў Ї ї Є є Ґ ґ ‹›"_w);
    TForm1& form = Form();
    for (const auto& [rg1, encoding] : kEncodings) {
        SCOPED_TRACE(rg1);
        form.Settings.RG1 = rg1;
        MoveTo(7, 1);
        const std::string path = dir.dir() + "out.htm";
        dialogs.AnswerSave(path);
        form.N17Click();
        EXPECT_EQ(ReadFile(path), ExpectedIn(encoding, "punctuation/subgroup.htm"));
    }
}

}  // namespace
}  // namespace kalv::test

// Where a document's bytes go: a koi8-r document through its temporary file and one rename
// (never a part of it under the document's name, a kill included), links kept, devices and
// pipes written straight through in every encoding, and the program's own files refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "generator/DocumentFile.h"
#include "generator/HtmlDocument.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// Writes documents through HtmlDocument into files, links, pipes and devices and compares the
// result with the same lines kept in memory. WriteLines gives both sides the same content, and
// InMemory turns it into the bytes expected for an encoding. A koi8-r document for an ordinary
// file grows in "~!SA!~.tmp" and takes its name at Close, while the other two encodings are
// written in place. The tests therefore look for that temporary name and count the directory's
// entries. A document destroyed without Close counts as unfinished.
constexpr DocumentEncoding kAll[] = {DocumentEncoding::kWindows1251, DocumentEncoding::kKoi8R,
                                     DocumentEncoding::kUtf8};

// The same lines, written into memory: the bytes a file of that encoding must hold.
void WriteLines(HtmlDocument& document, int lines) {
    // The line mixes letters koi8-r has with quotes, a dash and "№", which it can give only as
    // references, so its length differs between the encodings. The number makes a lost or repeated
    // line visible.
    for (int i = 0; i < lines; ++i)
        document.Line({"<p>", "«Ёлки» — №"_w, std::to_string(i), " ёмкость</p>"_w});
}
std::string InMemory(DocumentEncoding encoding, int lines) {
    HtmlDocument memory(kInMemory, encoding);
    WriteLines(memory, lines);
    // Closed before the text is taken, as a file is before it is read, so both sides have been
    // finished the same way.
    memory.Close();
    return memory.Text();
}

// Counts entries of any kind directly in the directory: a link, a pipe or a subdirectory is one
// each, and what lies inside a subdirectory is not counted.
std::size_t FilesIn(const fs::path& directory) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

TEST(DocumentFile, AKoi8RDocumentIsWrittenIntoItsTemporaryFileAndRenamedOnceAtClose) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old document" : "a new document");
        TempDir dir;
        const fs::path path = dir / "price.htm";
        if (existed) WriteFile(path, "the old document");
        {
            HtmlDocument document(path.string(), DocumentEncoding::kKoi8R);
            WriteLines(document, 20000);  // more than the buffer: some of it is out already
            if (existed)
                EXPECT_EQ(ReadFile(path), "the old document") << "it stays until the rename";
            else
                EXPECT_FALSE(fs::exists(path)) << "a new document appears with the rename";
            // A size above zero while the document's own name is still untouched shows that the
            // text goes out to the temporary file during the run and is not held back until Close.
            EXPECT_GT(fs::file_size(dir / "~!SA!~.tmp"), 0u);
            document.Close();
        }
        EXPECT_EQ(ReadFile(path), InMemory(DocumentEncoding::kKoi8R, 20000));
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        EXPECT_EQ(FilesIn(dir.path()), 1u);
    }
}

TEST(DocumentFile, WindowsAndUtf8DocumentsAreWrittenInPlaceWithoutATemporaryFile) {
    for (const DocumentEncoding encoding : {DocumentEncoding::kWindows1251, DocumentEncoding::kUtf8}) {
        TempDir dir;
        const fs::path path = dir / "price.htm";
        HtmlDocument document(path.string(), encoding);
        WriteLines(document, 20000);
        // Looked for while the document is still open: after Close a temporary file would have
        // been renamed away and could no longer be told from writing in place.
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        document.Close();
        EXPECT_EQ(ReadFile(path), InMemory(encoding, 20000));
        EXPECT_EQ(FilesIn(dir.path()), 1u);
    }
}

TEST(DocumentFile, AnUnfinishedKoi8RDocumentLeavesNoTemporaryFileAndNoPartOfItsText) {
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "over an old document" : "a new document");
        TempDir dir;
        const fs::path path = dir / "price.htm";
        if (existed) WriteFile(path, "the old document");
        {
            // Close is left out on purpose. The block's end destroys the document as an exception
            // passing through would, and the destructor has to drop the temporary file instead of
            // renaming it.
            HtmlDocument document(path.string(), DocumentEncoding::kKoi8R);
            WriteLines(document, 20000);
        }  // an error ended the run
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        if (existed)
            EXPECT_EQ(ReadFile(path), "the old document") << "never half written";
        else
            EXPECT_FALSE(fs::exists(path));
    }
}

TEST(DocumentFile, ADirectoryUnderTheDocumentsNameFailsWithTheSystemMessageInEveryEncoding) {
    for (const DocumentEncoding encoding : kAll) {
        TempDir dir;
        fs::create_directory(dir / "taken.htm");
        try {
            HtmlDocument document((dir / "taken.htm").string(), encoding);
            FAIL() << "a directory opened as a document";
        } catch (const IoError& e) {
            // EISDIR is the system's error for a directory opened for writing. FAIL leaves the
            // test at once, so this point is reached only through the exception.
            EXPECT_EQ(std::string(e.what()), SystemErrorText(EISDIR));
        }
        // The one entry is the directory made above; the failed opening added nothing beside it.
        EXPECT_EQ(FilesIn(dir.path()), 1u);
    }
}

// A child process writes a big koi8-r document and is killed at some moment; the document's
// name then holds the old document or the whole new one, nothing between.
TEST(DocumentFile, AKilledKoi8RRunNeverLeavesAPartOfTheDocumentUnderItsName) {
    constexpr int kLines = 200000;
    // Made before the forks, as one reference for all rounds. The many lines keep a child busy
    // long enough for a kill to arrive in the middle.
    const std::string whole = InMemory(DocumentEncoding::kKoi8R, kLines);
    int old = 0, finished = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const fs::path path = dir / "price.htm";
        WriteFile(path, "the old document");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            {
                HtmlDocument document(path.string(), DocumentEncoding::kKoi8R);
                WriteLines(document, kLines);
                document.Close();
            }
            // The child must end here: going on, it would run the rest of the tests as a second
            // test program. _exit runs no destructors of local objects, which is why the document
            // lives in a block of its own that has ended by now.
            _exit(0);
        }
        // Wait for the child to have begun (the temporary file appears), then a little more
        // in each round, the last rounds past the end of the run.
        while (!fs::exists(dir / "~!SA!~.tmp") && waitpid(child, nullptr, WNOHANG) == 0)
            std::this_thread::yield();
        // The pause grows with the square of the round, 0, 3, 12, 27 and so on up to 363 ms, so
        // the early kills lie close together and the late ones far apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(round * round * 3));
        // SIGKILL cannot be caught, so no cleanup runs in the child. What protects the old
        // document is the order alone: everything goes into the temporary file first, and one
        // rename then swaps the name.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = ReadFile(path);
        EXPECT_TRUE(now == "the old document" || now == whole)
            << now.size() << " bytes of " << whole.size();
        (now == whole ? finished : old)++;
    }
    // If each child had finished before its kill, the checks above would have shown nothing about
    // an interrupted run. The number of finished runs depends on the machine's speed and is not
    // checked.
    EXPECT_GT(old, 0) << "no kill came in the middle of a run";
}

TEST(DocumentFile, AKoi8RDocumentReachedThroughALinkKeepsTheLinkAndFillsItsTarget) {
    TempDir dir;
    fs::create_directory(dir / "site");
    WriteFile(dir / "site" / "real.htm", "old");
    fs::create_symlink(dir / "site" / "real.htm", dir / "price.htm");
    {
        HtmlDocument document((dir / "price.htm").string(), DocumentEncoding::kKoi8R);
        WriteLines(document, 3);
        document.Close();
    }
    // A rename onto the link's own name would put a plain file in its place and leave the target
    // old, so the link has to be followed before the rename.
    EXPECT_TRUE(fs::is_symlink(dir / "price.htm"));
    EXPECT_EQ(ReadFile(dir / "site" / "real.htm"), InMemory(DocumentEncoding::kKoi8R, 3));
    // The temporary file could have been made beside the target or beside the link, so both
    // directories are looked at.
    EXPECT_FALSE(fs::exists(dir / "site" / "~!SA!~.tmp"));
    EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
}

TEST(DocumentFile, WhateverStandsUnderTheTemporaryNameIsReplacedNotWrittenThrough) {
    TempDir dir;
    WriteFile(dir / "other.txt", "must stay");
    // Each case puts something else under the temporary name. The old file is longer than the new
    // document, so overwriting it without cutting it would leave a tail of "z"; the link would
    // carry the text into other.txt; the pipe has no reader to take it. The makers capture
    // nothing, so they fit a plain function pointer and get the directory as an argument.
    const struct {
        const char* what;
        void (*make)(const TempDir&);
    } cases[] = {
        {"an old temporary file", [](const TempDir& d) { WriteFile(d / "~!SA!~.tmp", std::string(5000, 'z')); }},
        {"a link to another file", [](const TempDir& d) { fs::create_symlink(d / "other.txt", d / "~!SA!~.tmp"); }},
        {"a pipe nobody reads", [](const TempDir& d) { ASSERT_EQ(mkfifo((d / "~!SA!~.tmp").c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one directory, so each document must have freed the temporary name
        // before the next maker can use it.
        c.make(dir);
        {
            HtmlDocument document((dir / "a.htm").string(), DocumentEncoding::kKoi8R);
            WriteLines(document, 2);
            document.Close();
        }
        EXPECT_EQ(ReadFile(dir / "a.htm"), InMemory(DocumentEncoding::kKoi8R, 2));
        EXPECT_EQ(ReadFile(dir / "other.txt"), "must stay");
        // symlink_status looks at the name itself. Following it instead, a link left behind with
        // its target gone would pass for no entry at all.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "~!SA!~.tmp")));
    }
}

// A pipe read by another thread, its bytes collected.
class PipeReader {
public:
    // The pipe is opened inside the thread, because opening it for reading waits until a writer
    // comes and would otherwise stop the test before the document exists.
    explicit PipeReader(const fs::path& fifo)
        : thread_([this, fifo] {
              std::ifstream in(fifo, std::ios::binary);
              bytes_.assign(std::istreambuf_iterator<char>(in), {});
          }) {}
    // Waits until the thread has read to the end, so the writing side must be closed before this
    // call or it never returns. A thread can be joined once, so this may be called once for a
    // reader.
    std::string Bytes() {
        thread_.join();
        return bytes_;
    }

private:
    // Declared before the thread, because members are built in this order and the thread fills the
    // string as soon as it starts.
    std::string bytes_;
    std::thread thread_;
};

TEST(DocumentFile, APipeOrADeviceIsWrittenStraightThroughInEveryEncoding) {
    for (const DocumentEncoding encoding : kAll) {
        SCOPED_TRACE(std::string(CharsetName(encoding)));
        TempDir dir;
        const fs::path fifo = dir / "pipe.htm";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        PipeReader reader(fifo);
        // The reader may not have opened its end yet: a refusal for want of a reader is retried.
        std::unique_ptr<HtmlDocument> document;
        for (int tries = 0; !document; ++tries) {
            try {
                document = std::make_unique<HtmlDocument>(fifo.string(), encoding);
            } catch (const IoError&) {
                ASSERT_LT(tries, 100000);
                std::this_thread::yield();
            }
        }
        // Far more than a pipe usually holds, so the writer has to wait for the reader again and
        // again and the pieces must still join without a gap.
        WriteLines(*document, 30000);
        // The reader sees the end of the pipe once the writing side is shut, so this comes before
        // Bytes.
        document->Close();
        document.reset();
        EXPECT_EQ(reader.Bytes(), InMemory(encoding, 30000));
        EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file beside a pipe";
        EXPECT_TRUE(fs::is_fifo(fifo));

        // A device: a null device made in the directory where the system lets us (as root).
        const fs::path device = dir / "null";
        // Making a device needs rights an ordinary user lacks; the round then ends here, with the
        // pipe already checked. Major 1, minor 3 is the null device on Linux.
        if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) continue;
        HtmlDocument null_device(device.string(), encoding);
        WriteLines(null_device, 10);
        null_device.Close();
        EXPECT_TRUE(fs::is_character_file(device));
        // The two entries are the pipe and the device.
        EXPECT_EQ(FilesIn(dir.path()), 2u) << "no temporary file beside a device";
    }
}

TEST(DocumentFile, APipeThatNobodyReadsIsRefusedAtOnce) {
    TempDir dir;
    const fs::path fifo = dir / "pipe.htm";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const DocumentEncoding encoding : kAll) {
        try {
            HtmlDocument document(fifo.string(), encoding);
            FAIL() << "opened a pipe without a reader";
        } catch (const IoError& e) {
            // A plain opening for writing would wait for a reader, and the test would hang; the
            // refusal has to come from the opening itself. The message is windows-1251 and is
            // turned into UTF-8 to be compared.
            EXPECT_EQ(Cp1251ToUtf8(e.what()), "Канал \"" + fifo.string() + "\" никто не читает");
        }
    }
    EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(DocumentFile, TheProgramsOwnFilesAreRefusedBeforeAnythingIsWritten) {
    for (const DocumentEncoding encoding : kAll) {
        SCOPED_TRACE(std::string(CharsetName(encoding)));
        TempDir dir;
        fs::create_directory(dir / "data");
        const std::string table = dir.dir() + "data/LDEV.DBF";
        WriteFile(table, "table bytes");
        // Each entry pairs a path with the words the refusal uses for it. Kalvinor.ini is listed
        // but does not exist, which must neither disturb the check nor bring the file into being.
        const ProtectedFiles protect{{dir.dir() + "Kalvinor.ini", std::string("файл настроек"_w)},
                                     {table, std::string("таблица каталога"_w)}};
        // The symbolic link leads to the table's path, but the hard link is a second name of the
        // same file with a path of its own, so comparing paths alone would miss it.
        fs::create_symlink(table, dir / "link.htm");
        fs::create_hard_link(table, dir / "hard.htm");
        // Under its own path the table is named once; reached by another name, the message gives
        // both the name asked for and the table it leads to.
        const struct {
            std::string path;
            std::string message;
        } cases[] = {
            {table, "Нельзя записать \"" + table + "\": это таблица каталога; ничего не изменено"},
            {dir.dir() + "link.htm", "Нельзя записать \"" + dir.dir() +
                                         "link.htm\": это таблица каталога \"" + table +
                                         "\"; ничего не изменено"},
            {dir.dir() + "hard.htm", "Нельзя записать \"" + dir.dir() +
                                         "hard.htm\": это таблица каталога \"" + table +
                                         "\"; ничего не изменено"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            try {
                HtmlDocument document(c.path, encoding, protect);
                FAIL() << "wrote onto a table";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(Cp1251ToUtf8(e.what()), c.message);
            }
            EXPECT_EQ(ReadFile(table), "table bytes");
        }
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        EXPECT_FALSE(fs::exists(dir / "data" / "~!SA!~.tmp"));
        EXPECT_FALSE(fs::exists(dir / "Kalvinor.ini")) << "a protected file that does not exist";

        // The temporary file of a koi8-r document never lands on a protected file either: a
        // link under its name leading to the table, or a second name of the table, is replaced.
        if (encoding == DocumentEncoding::kKoi8R) {
            // Here the document's own name is not protected, so it must be written. Opening the
            // temporary name as it stands would empty the table through either kind of link;
            // removing the name first takes away just that name and leaves the table's bytes
            // alone.
            for (const bool hard : {false, true}) {
                if (hard)
                    fs::create_hard_link(table, dir / "~!SA!~.tmp");
                else
                    fs::create_symlink(table, dir / "~!SA!~.tmp");
                {
                    HtmlDocument document((dir / "a.htm").string(), encoding, protect);
                    WriteLines(document, 2);
                    document.Close();
                }
                EXPECT_EQ(ReadFile(table), "table bytes");
                EXPECT_EQ(ReadFile(dir / "a.htm"), InMemory(encoding, 2));
                EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "~!SA!~.tmp")));
            }
        }
    }
}

}  // namespace
}  // namespace kalv

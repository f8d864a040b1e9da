// The document file: pieces, the 255-byte cap, CR LF, failures, removal of unfinished documents;
// and the koi8-r conversion with its single rename.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "generator/HtmlDocument.h"
#include "generator/Koi8Conversion.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
namespace fs = std::filesystem;

// The cap counts the bytes of one call, not of the line in the file, so a line made of several
// pieces may be longer than 255.
TEST(HtmlDocument, PiecesAndLinesAreCappedAt255BytesEachWithTheLineEndAfterTheCut) {
    TempDir dir;
    const std::string path = (dir / "a.htm").string();
    const std::string long_text(300, 'x');
    {
        HtmlDocument document(path);
        document.Line({"<html>"});
        document.Piece({"ab", "cd"});
        document.Line({"ef"});
        // 250 + 9 bytes are cut to 255, so "12345" stays and "6789" is lost. The closing tags come
        // in a call with a cap of its own and follow whole.
        document.Piece({std::string_view(long_text).substr(0, 250), "123456789"});
        document.Line({"</font></p>"});
        // 300 bytes become 255, and CR LF is added after the cut, which makes 257 bytes in the
        // file.
        document.Line({long_text});
        document.Line({});
        document.Close();
    }
    EXPECT_EQ(ReadFile(path), "<html>\r\nabcdef\r\n" + std::string(250, 'x') + "12345</font></p>\r\n" +
                                  std::string(255, 'x') + "\r\n\r\n");
}

// A file that was there before the run is never removed, even when the run fails. Its old content
// is gone all the same, since opening empties it.
TEST(HtmlDocument, AnExistingFileIsEmptiedAndKeptWhenTheRunFails) {
    TempDir dir;
    const fs::path path = dir / "old.htm";
    WriteFile(path, "an earlier document, much longer than the new one");
    {
        HtmlDocument document(path.string());
        document.Line({"new"});
        document.Close();
    }
    EXPECT_EQ(ReadFile(path), "new\r\n");
    {
        // The destructor runs without Close, yet the line written so far still reaches the file.
        HtmlDocument unfinished(path.string());
        unfinished.Line({"half"});
    }  // left without Close: an error ended the run
    EXPECT_EQ(ReadFile(path), "half\r\n");
}

// The counterpart of the test above: here the document object created the file itself, so its
// destructor takes the file away again.
TEST(HtmlDocument, AnUnfinishedDocumentThatTheRunCreatedIsRemoved) {
    TempDir dir;
    const fs::path path = dir / "new.htm";
    {
        HtmlDocument unfinished(path.string());
        unfinished.Line({"half"});
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST(HtmlDocument, CreateFailsWithTheSystemMessage) {
    TempDir dir;
    fs::create_directory(dir / "taken.htm");
    try {
        HtmlDocument document((dir / "taken.htm").string());
        FAIL() << "a directory opened as a document";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), SystemErrorText(EISDIR));
    }
    // A missing parent directory is an error too; it is not created on the way.
    EXPECT_THROW(HtmlDocument((dir / "missing/a.htm").string()), IoError);
}

// The two links point at each other, so following them never ends and the system gives up with an
// error.
TEST(HtmlDocument, FailuresSpeakRussian) {
    TempDir dir;
    fs::create_symlink("b.htm", dir / "a.htm");
    fs::create_symlink("a.htm", dir / "b.htm");
    struct Case {
        std::string path;
        const char* text;
    };
    const Case cases[] = {
        {dir.dir() + "a.htm", "Слишком много уровней символических ссылок"},
        {dir.dir() + "missing/a.htm", "Нет такого файла или каталога"},
        {"/dev/full", "Нет места на устройстве"},
    };
    // The whole life of the document stands in the try block because the cases fail at different
    // points: a missing directory fails on opening, while /dev/full can be opened and fails only
    // when bytes are written to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            HtmlDocument document(c.path);
            document.Line({"<html>"});
            document.Close();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            // The message is in windows-1251 and the expected text in UTF-8, hence the conversion.
            EXPECT_EQ(Cp1251ToUtf8(e.what()), c.text);
        }
    }
    // A failed opening must not remove what already stood at the path.
    EXPECT_TRUE(fs::is_symlink(dir / "a.htm"));
}

// The few bytes stay in the buffer, so Line does not throw and the error first shows in Close. The
// device was there before the run, so it is not removed as an unfinished document.
TEST(HtmlDocument, AWriteToAFullDeviceFailsAtTheLatestOnCloseAndTheDeviceStays) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    HtmlDocument document("/dev/full");
    document.Line({"<html>"});
    EXPECT_THROW(document.Close(), IoError);
    EXPECT_TRUE(fs::exists("/dev/full"));
}

// 100000 lines of 202 bytes make about 20 MB, far more than is held back in memory. Close is never
// called inside the check, so the error has to come out of Line.
TEST(HtmlDocument, ABigDocumentFailsOnAFullDeviceWhileItIsWritten) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    HtmlDocument document("/dev/full");
    const std::string piece(200, 'y');
    EXPECT_THROW(
        for (int i = 0; i < 100000; ++i) document.Line({piece}), IoError);
}

// --- koi8-r ---

struct Koi8Case {
    const char* name;
    // Whole file contents as raw bytes. They are std::string because one case holds a zero byte,
    // at which a C string would end.
    std::string in;
    std::string out;
};

// One way of writing a document: the same calls go to a file and into memory.
using Writing = void (*)(HtmlDocument&);

TEST(HtmlDocument, InMemoryTheBytesAreThoseOfTheFile) {
    // Writing is a plain function pointer, so the lambdas below cannot capture anything; the texts
    // are static to be usable in them.
    static const std::string long_text(300, 'x');
    static const std::string russian = [] {
        // 11 + 25 * 10 = 261 bytes in windows-1251, just over the cap. After the 6 bytes of face="
        // only 249 bytes of it fit, and the closing part is lost entirely.
        std::string text("Прайс-Лист "_w);
        for (int i = 0; i < 25; ++i) text += "ёЖиК-ЯмА. "_w;
        return text;
    }();
    static const std::string big(300 * 1024, 'b');  // more than the buffer holds
    const struct {
        const char* what;
        Writing write;
    } cases[] = {
        {"nothing", [](HtmlDocument&) {}},
        {"an empty line", [](HtmlDocument& d) { d.Line({}); }},
        {"pieces and lines",
         [](HtmlDocument& d) {
             d.Line({"<html>"});
             d.Piece({"ab", "cd"});
             d.Line({"ef"});
         }},
        {"a piece cut at 255 with the line end after the cut",
         [](HtmlDocument& d) {
             d.Piece({std::string_view(long_text).substr(0, 250), "123456789"});
             d.Line({"</font></p>"});
             d.Line({long_text});
             // The empty first part takes no room, the second fills all 255 bytes, and "tail" is
             // dropped.
             d.Line({"", long_text, "tail"});
         }},
        {"windows-1251 text cut at 255",
         [](HtmlDocument& d) {
             d.Line({"face=\"", russian, "\">"});
             d.Piece({russian});
         }},
        {"composed lines",
         [](HtmlDocument& d) {
             std::string block;
             HtmlDocument::ComposeLine(block, {"<tr>"});
             HtmlDocument::ComposeLine(block, {long_text, "cut"});
             for (int i = 0; i < 2000; ++i) d.Lines(block);
         }},
        {"more than the buffer, in pieces and at once",
         [](HtmlDocument& d) {
             // 3000 lines of 257 bytes are about 771000 bytes, so the buffer has to be emptied
             // many times before the large block arrives.
             for (int i = 0; i < 3000; ++i) d.Line({long_text});
             d.Lines(big);
             d.Piece({"end"});
         }},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name serves all cases, so a short document after a long one also shows that the
        // file was emptied.
        const std::string path = (dir / "doc.htm").string();
        {
            HtmlDocument file(path);
            c.write(file);
            file.Close();
        }
        HtmlDocument memory(kInMemory);
        c.write(memory);
        memory.Close();
        EXPECT_EQ(memory.Text(), ReadFile(path));
        EXPECT_TRUE(memory.path().empty());
    }
    // The one entry is doc.htm: the documents in memory left no file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The conversion changes only the bytes 0xC0 to 0xFF, the letters А to я. Ё and ё lie outside that
// range in windows-1251, at 0xA8 and 0xB8, and keep their bytes.
TEST(ConvertFileToKoi8R, OnlyRussianLettersChangeAndEveryLineEndsWithCrLf) {
    const std::string all_other = [] {
        // CR and LF are left out because they end lines and have cases of their own. The other 190
        // bytes below 0xC0, zero included, have to pass unchanged.
        std::string s;
        for (int b = 0; b < 0xC0; ++b)
            if (b != '\r' && b != '\n') s += static_cast<char>(b);
        return s;
    }();
    // A line ends at LF or at the end of the file, and a CR just before that end belongs to it. So
    // "b\r" at the end gives "b\r\n" and not "b\r\r\n", while the CR inside "a\rb" is kept. An
    // empty file has no line and gets no line end.
    const Koi8Case cases[] = {
        {"greeting", std::string("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n"),
         std::string("\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2!\r\n")},
        {"yo stays", std::string("\xA8\xEB\xEA\xE0\r\n"), std::string("\xA8\xCC\xCB\xC1\r\n")},
        {"all other bytes", all_other + "\r\n", all_other + "\r\n"},
        {"last line without end", "<p>\r\nend", "<p>\r\nend\r\n"},
        {"empty file", "", ""},
        {"lone line feed", "a\nb\r\n", "a\r\nb\r\n"},
        {"empty lines", "\r\n\r\n", "\r\n\r\n"},
        {"lone carriage return is a byte", "a\rb", "a\rb\r\n"},
        {"carriage return ending the file ends the last line", "a\r\nb\r", "a\r\nb\r\n"},
        {"long line", std::string(100000, '\xE0') + "\r\n", std::string(100000, '\xC1') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir / "doc.htm";
        WriteFile(path, c.in);
        EXPECT_TRUE(ConvertFileToKoi8R(path.string()));
        EXPECT_EQ(ReadFile(path), c.out);
        EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
    }
}

// windows-1251 holds these 64 letters in alphabetical order and KOI8-R does not, so no fixed
// offset would do: А goes from 0xC0 to 0xE1, but В from 0xC2 to 0xF7.
TEST(ConvertFileToKoi8R, EveryRussianLetterGoesToItsKoi8Byte) {
    TempDir dir;
    std::string in;
    for (int b = 0xC0; b <= 0xFF; ++b) in += static_cast<char>(b);
    WriteFile(dir / "a.htm", in + "\r\n");
    ASSERT_TRUE(ConvertFileToKoi8R((dir / "a.htm").string()));
    // KOI8-R (RFC 1489) of А..Я, а..я.
    const std::string koi8 =
        "\xE1\xE2\xF7\xE7\xE4\xE5\xF6\xFA\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0"
        "\xF2\xF3\xF4\xF5\xE6\xE8\xE3\xFE\xFB\xFD\xFF\xF9\xF8\xFC\xE0\xF1"
        "\xC1\xC2\xD7\xC7\xC4\xC5\xD6\xDA\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0"
        "\xD2\xD3\xD4\xD5\xC6\xC8\xC3\xDE\xDB\xDD\xDF\xD9\xD8\xDC\xC0\xD1";
    EXPECT_EQ(ReadFile(dir / "a.htm"), koi8 + "\r\n");
}

// A document that cannot be opened is reported by the return value, unlike a temporary file that
// cannot be created, which throws.
TEST(ConvertFileToKoi8R, AFileThatCannotBeOpenedGivesFalseAndChangesNothing) {
    TempDir dir;
    EXPECT_FALSE(ConvertFileToKoi8R((dir / "missing.htm").string()));
    fs::create_directory(dir / "dir.htm");
    EXPECT_FALSE(ConvertFileToKoi8R((dir / "dir.htm").string()));
    EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
}

// Everything after the last slash is replaced. A colon does not count as a separator:
// "c:price.htm" is a bare name, and its temporary file goes to the current directory without the
// "c:".
TEST(ConvertFileToKoi8R, TheTemporaryFileStandsBesideTheDocumentOrInTheCurrentDirectory) {
    EXPECT_EQ(Koi8TemporaryPath("/srv/web/price.htm"), "/srv/web/~!SA!~.tmp");
    EXPECT_EQ(Koi8TemporaryPath("price.htm"), "~!SA!~.tmp");
    EXPECT_EQ(Koi8TemporaryPath("c:price.htm"), "~!SA!~.tmp");
    EXPECT_EQ(Koi8TemporaryPath("/price.htm"), "/~!SA!~.tmp");

    TempDir dir;
    const fs::path before = fs::current_path();
    // A bare name can be tried only from inside the directory. The old current directory is
    // restored before dir is destroyed, so later tests do not run from a removed one.
    fs::current_path(dir.path());
    WriteFile("bare.htm", "\xE0\r\n");
    EXPECT_TRUE(ConvertFileToKoi8R("bare.htm"));
    fs::current_path(before);
    EXPECT_EQ(ReadFile(dir / "bare.htm"), "\xC1\r\n");
    EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
}

// If the old file were only overwritten from its start, the rest of the 1000 bytes would follow
// "x" and its line end in the document.
TEST(ConvertFileToKoi8R, AnOldTemporaryFileIsEmptiedFirst) {
    TempDir dir;
    WriteFile(dir / "~!SA!~.tmp", std::string(1000, 'z'));
    WriteFile(dir / "a.htm", "x\r\n");
    EXPECT_TRUE(ConvertFileToKoi8R((dir / "a.htm").string()));
    EXPECT_EQ(ReadFile(dir / "a.htm"), "x\r\n");
    EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
}

// A directory stands where the temporary file should go. The document keeps its windows-1251 byte
// 0xE0, so nothing in it is touched until the temporary file is open.
TEST(ConvertFileToKoi8R, ATemporaryFileThatCannotBeCreatedFailsAndLeavesTheDocument) {
    TempDir dir;
    fs::create_directory(dir / "~!SA!~.tmp");
    WriteFile(dir / "a.htm", "\xE0\r\n");
    try {
        ConvertFileToKoi8R((dir / "a.htm").string());
        FAIL() << "a directory opened as the temporary file";
    } catch (const IoError& e) {
        EXPECT_EQ(std::string(e.what()), SystemErrorText(EISDIR));
    }
    EXPECT_EQ(ReadFile(dir / "a.htm"), "\xE0\r\n");
}

// The path is given in windows-1251, as the _w literal makes it, while the names used to create
// the directory and to check the results are plain UTF-8 literals. Both the document and its
// temporary file have to go through the conversion of the path.
TEST(ConvertFileToKoi8R, RussianPathsAreUtf8OnDisk) {
    TempDir dir;
    fs::create_directory(dir.dir() + "Цены");
    const std::string path = dir.dir() + std::string("Цены/Прайс.htm"_w);
    {
        HtmlDocument document(path);
        document.Line({"\xE0"});
        document.Close();
    }
    EXPECT_TRUE(ConvertFileToKoi8R(path));
    EXPECT_EQ(ReadFile(dir.dir() + "Цены/Прайс.htm"), "\xC1\r\n");
    EXPECT_FALSE(fs::exists(dir.dir() + "Цены/~!SA!~.tmp"));
}

}  // namespace
}  // namespace kalv

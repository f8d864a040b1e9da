/*
 * Pins down how a profile file of sections and key=value lines is read, changed and written back.
 * A ProfileFile takes its text from the path given to the constructor, lookups and writes work on
 * that text, and Save puts it on disk or throws ProfileWriteError. The saving tests compare the
 * file byte for byte, so line ends, spelling and the place of each line are part of what is
 * promised. They also count directory entries to show that no temporary file stays behind.
 */
#include "platform/profile/ProfileFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Uses the fixed name p.ini, so a second Load in the same directory overwrites the first file. The
// directory must outlive the result if that is to be saved.
ProfileFile Load(const TempDir& dir, std::string_view text) {
    WriteFile(dir / "p.ini", text);
    return ProfileFile(dir.dir() + "p.ini");
}

TEST(ProfileFile, Reading) {
    TempDir dir;
    // Each line tries one rule: blanks around key and value go but inner ones stay, a matching
    // pair of quotes is removed but a lone one is kept, and of repeated keys the first wins. Line
    // ends are mixed on purpose, CR LF and plain LF.
    const ProfileFile p = Load(dir,
                               "Top=before any section\r\n"
                               "[HTML]\r\n"
                               "NameFile=c:\\a.htm\r\n"
                               "  Spaced  =  value with  inner  \t\r\n"
                               "Empty=\r\n"
                               "Quoted=\"Times New Roman\"\r\n"
                               "Single='x'\r\n"
                               "Half=\"x\r\n"
                               "; Comment=1\r\n"
                               "NoEquals\r\n"
                               "Twice=first\r\n"
                               "twice=second\r\n"
                               "Eq=a=b\r\n"
                               "Hex=0x10\r\n"
                               "Neg=-5\r\n"
                               "Yes=yes\r\n"
                               "Two=2\r\n"
                               "[html]\r\n"
                               "Other=in the second section of that name\r\n"
                               "[ Font_HEAD ]\n"
                               "Name=Arial\n"
                               "[Русский]\r\n"
                               "Ключ=Значение\r\n"_w);
    struct Case {
        std::string section, key;
        // No value means that the key was not found; an empty string means that it is there with
        // nothing after the equals sign.
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {"HTML", "NameFile", "c:\\a.htm"},
        {"html", "NAMEFILE", "c:\\a.htm"},
        {"HTML", "Spaced", "value with  inner"},
        {"HTML", "Empty", ""},
        {"HTML", "Quoted", "Times New Roman"},
        {"HTML", "Single", "x"},
        {"HTML", "Half", "\"x"},
        {"HTML", "; Comment", std::nullopt},
        {"HTML", "NoEquals", std::nullopt},
        {"HTML", "Twice", "first"},
        {"HTML", "Eq", "a=b"},
        {"HTML", "Other", std::nullopt},  // only the first section of a name counts
        {"HTML", "Missing", std::nullopt},
        {"Missing", "NameFile", std::nullopt},
        {"", "Top", std::nullopt},
        {"Font_HEAD", "Name", "Arial"},
        {std::string("русский"_w), std::string("КЛЮЧ"_w), std::string("Значение"_w)},
    };
    for (const auto& c : cases) EXPECT_EQ(p.ReadString(c.section, c.key), c.value) << c.key;

    // The 0x prefix selects base 16, so 0x10 gives 16. Text that is not a number gives no value
    // rather than 0, which keeps it apart from a stored 0.
    EXPECT_EQ(p.ReadInteger("HTML", "Hex"), 16);
    EXPECT_EQ(p.ReadInteger("HTML", "Neg"), -5);
    EXPECT_EQ(p.ReadInteger("HTML", "Yes"), std::nullopt);
    EXPECT_EQ(p.ReadInteger("HTML", "Empty"), std::nullopt);
    EXPECT_EQ(p.ReadInteger("HTML", "Missing"), std::nullopt);
    // A flag is read as a number and is true for 2 and -5 alike; the word "yes" is no number and
    // so gives no value.
    EXPECT_EQ(p.ReadBool("HTML", "Two"), true);
    EXPECT_EQ(p.ReadBool("HTML", "Neg"), true);
    EXPECT_EQ(p.ReadBool("HTML", "Yes"), std::nullopt);
}

TEST(ProfileFile, MissingOrUnreadableFileReadsAsEmpty) {
    TempDir dir;
    EXPECT_EQ(ProfileFile(dir.dir() + "none.ini").Text(), "");
    // A directory under the file's name exists but cannot be read as text; the constructor must
    // take it as empty and not throw.
    fs::create_directory(dir / "dir.ini");
    const ProfileFile p(dir.dir() + "dir.ini");
    EXPECT_EQ(p.Text(), "");
    EXPECT_EQ(p.ReadString("A", "B"), std::nullopt);
}

TEST(ProfileFile, WritingKeepsWhatItDoesNotKnowInPlace) {
    TempDir dir;
    ProfileFile p = Load(dir,
                         "; settings\n"
                         "[Other]\n"
                         "X = 1\n"
                         "\n"
                         "[html]\n"
                         "namefile = old\n"
                         "Unknown=keep\n"
                         "\n"
                         "[Last]\n"
                         "Y=2");
    // The existing key is found whatever its case and rewritten where it stands, as
    // "namefile=new": the file's spelling stays, the blanks around the equals sign go. The
    // untouched "X = 1" keeps its blanks.
    p.WriteString("HTML", "NameFile", "new");
    // A new key goes after the last non-blank line of its section, so the blank line before [Last]
    // still separates the two.
    p.WriteInteger("HTML", "CodirIndex", -1);
    p.WriteBool("Font_HEAD", "Bold", true);
    // Must land in the section made by the line before it, despite the different case; the heading
    // keeps the first spelling.
    p.WriteBool("font_head", "Italic", false);
    // The loaded text ends in "Y=2" without a line end, so one has to be added before the new line
    // can follow.
    p.WriteString("Last", "Z", "");
    p.Save();
    EXPECT_EQ(ReadFile(dir / "p.ini"),
              "; settings\r\n"
              "[Other]\r\n"
              "X = 1\r\n"
              "\r\n"
              "[html]\r\n"
              "namefile=new\r\n"
              "Unknown=keep\r\n"
              "CodirIndex=-1\r\n"
              "\r\n"
              "[Last]\r\n"
              "Y=2\r\n"
              "Z=\r\n"
              "[Font_HEAD]\r\n"
              "Bold=1\r\n"
              "Italic=0\r\n");
}

TEST(ProfileFile, NewFileAndUnchangedSecondSave) {
    TempDir dir;
    const std::string path = dir.dir() + "new.ini";
    {
        ProfileFile p(path);
        p.WriteString("A", "k", "Прайс-Лист"_w);
        p.WriteString("B", "k", "  blanks kept  ");
        p.Save();
    }
    const std::string first = ReadFile(path);
    EXPECT_EQ(first, "[A]\r\nk=" + std::string("Прайс-Лист"_w) + "\r\n[B]\r\nk=  blanks kept  \r\n");
    ProfileFile again(path);
    // Section and key differ from the file only in case and the value is the same, so the saved
    // bytes must not change and no second section may appear.
    again.WriteString("a", "K", "Прайс-Лист"_w);
    again.Save();
    EXPECT_EQ(ReadFile(path), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(ProfileFile, FailedSaveNamesTheFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    // A directory in the file's place stops the save for root too, whom permission bits alone
    // would not hold back. The file inside keeps it from being removed as an empty directory.
    fs::create_directory(dir / "Kalvinor.ini");
    WriteFile(dir / "Kalvinor.ini" / "inside", "x");
    const std::string path = dir.dir() + "Kalvinor.ini";
    ProfileFile p(path);
    p.WriteString("PRN", "Preview", "1");
    try {
        p.Save();
        FAIL() << "no error";
    } catch (const ProfileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // Nothing was set here, yet Save must still report that it cannot write: the missing parent
    // directory is not created.
    ProfileFile nowhere(dir.dir() + "missing/Kalvinor.ini");
    EXPECT_THROW(nowhere.Save(), ProfileWriteError);
}

TEST(ProfileFile, SaveWritesThroughASymbolicLinkAndKeepsTheMode) {
    TempDir dir;
    WriteFile(dir / "real.ini", "[A]\r\nk=1\r\n");
    // Owner-only access differs from what a new file gets under a usual umask, so a replacement
    // that did not carry the mode over would show.
    fs::permissions(dir / "real.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(dir / "real.ini", dir / "link.ini");
    ProfileFile p(dir.dir() + "link.ini");
    p.WriteString("A", "k", "2");
    p.Save();
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(ReadFile(dir / "real.ini"), "[A]\r\nk=2\r\n");
    EXPECT_EQ(fs::status(dir / "real.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace kalv

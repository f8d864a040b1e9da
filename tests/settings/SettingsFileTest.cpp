/*
 * Checks how the settings pages are loaded from an ini file and saved back to it. LoadSettings
 * fills the controls, replacing missing or unusable values by defaults and forcing others into
 * range; SaveSettings writes the controls back, tidying some of them as it goes. Most tests load,
 * change a few controls, save, and then look at the file's bytes or read single keys through
 * ProfileFile. Failed saves must leave both the file and the pages as they were. The last test
 * covers NormaliseDirName by itself.
 */
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/profile/ProfileFile.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Each test runs with HOME in a temporary directory, so that the default directory is known.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("HOME");
        had_home_ = old != nullptr;
        // The value is copied before setenv runs, since setenv may invalidate the pointer that
        // getenv returned.
        if (old) old_home_ = old;
        // A fixed path makes the default of NameDirSeparate come out exactly as kDefaultFile
        // spells it.
        setenv("HOME", "/home/ivan", 1);
    }
    // HOME belongs to the whole process, so it is put back for later tests. If it was not set
    // before, it is removed, which is not the same as setting it to an empty string.
    void TearDown() override {
        if (had_home_)
            setenv("HOME", old_home_.c_str(), 1);
        else
            unsetenv("HOME");
    }
    std::string Path() const { return dir_.dir() + "Kalvinor.ini"; }

    TempDir dir_;
    bool had_home_ = false;
    std::string old_home_;
};

// The file a first save writes from no settings file (UTF-8, LF; compared as windows-1251, CR LF).
constexpr std::string_view kDefaultFile =
    "[PRN]\n"
    "Preview=1\n"
    "[HTML]\n"
    "NameFile=\n"
    "NameEditorHTML=\n"
    "CodirIndex=0\n"
    "BkColorIndex=15\n"
    "NameHead=Прайс-Лист\n"
    "SeparateGroup=0\n"
    "SeparateSGroup=0\n"
    "NameDirSeparate=/home/ivan/Kalvinor.htm/\n"
    "ClearDirSeparate=1\n"
    "Modern=0\n"
    "PriceDecimals=-1\n"
    "[Font_HEAD]\n"
    "Name=Times New Roman\n"
    "ColorIndex=0\n"
    "Size=7\n"
    "Underline=1\n"
    "Bold=1\n"
    "Italic=0\n"
    "[Font_SGrp]\n"
    "Name=Times New Roman\n"
    "ColorIndex=0\n"
    "Size=5\n"
    "Underline=0\n"
    "Bold=1\n"
    "Italic=0\n"
    "[Font_TableHead]\n"
    "BkColorIndex=8\n"
    "Name=Times New Roman\n"
    "ColorIndex=9\n"
    "Size=3\n"
    "Underline=0\n"
    "Bold=1\n"
    "Italic=0\n"
    "[Font_Table]\n"
    "LineColorIndex=4\n"
    "Name=Times New Roman\n"
    "ColorIndex=0\n"
    "Size=3\n"
    "Underline=0\n"
    "Bold=0\n"
    "Italic=0\n";

// Turns a readable literal into the bytes expected on disk. The text is converted first and each
// line feed then gets its carriage return, so the input must not contain CR LF already.
std::string Windows(std::string_view utf8_lf) {
    std::string out;
    for (char c : Utf8ToCp1251(utf8_lf)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST_F(SettingsFileTest, TheTableHasTheKeysInOrderWithKindsThatFitTheirControls) {
    const auto& keys = SettingKeys();
    // The same 38 keys as in kDefaultFile: 1 in PRN, 11 in HTML, 6 each in Font_HEAD and
    // Font_SGrp, 7 each in Font_TableHead and Font_Table.
    ASSERT_EQ(keys.size(), 38u);
    std::vector<std::string> sections;
    for (const auto& k : keys) {
        // A section is noted whenever it differs from the one before, so a section whose keys were
        // split up would appear twice and fail the comparison below.
        if (sections.empty() || sections.back() != k.section) sections.emplace_back(k.section);
        // Text and check controls fix the kind of their key; every other control holds a number.
        const SettingKind expected = std::holds_alternative<TextControl>(k.control)    ? SettingKind::Text
                                     : std::holds_alternative<CheckControl>(k.control) ? SettingKind::YesNo
                                                                                       : SettingKind::Integer;
        EXPECT_EQ(k.kind, expected) << k.section << "/" << k.key;
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"PRN", "HTML", "Font_HEAD", "Font_SGrp",
                                                  "Font_TableHead", "Font_Table"}));
}

TEST_F(SettingsFileTest, NoFileLoadsTheDefaultsAndTwoSavesWriteTheSameBytes) {
    SettingsPages pages;
    // Loading must replace what a control already held, even when the default is empty.
    pages.Edit5 = "designed";
    LoadSettings(Path(), pages);
    EXPECT_TRUE(pages.N24);
    EXPECT_EQ(pages.CurrentDocumentName, "");
    EXPECT_EQ(pages.Edit5, "");
    EXPECT_EQ(pages.Edit6, "");
    EXPECT_EQ(pages.HtmlEditorName, "");
    EXPECT_EQ(pages.RG1, 0);
    EXPECT_EQ(pages.ComboBox0, 15);
    EXPECT_EQ(pages.Edit0, "Прайс-Лист"_w);
    EXPECT_EQ(pages.Edit7, "/home/ivan/Kalvinor.htm/");
    EXPECT_TRUE(pages.CheckBox16);
    EXPECT_EQ(pages.ListBox3, 9);
    EXPECT_EQ(pages.ComboBox3, 8);
    EXPECT_EQ(pages.ComboBox4, 4);
    EXPECT_EQ(pages.SpinEdit2, "5");
    EXPECT_FALSE(pages.CheckBox9) << "a first run starts with CheckBox9 clear, unlike its design";

    SaveSettings(Path(), pages);
    const std::string first = ReadFile(Path());
    EXPECT_EQ(first, Windows(kDefaultFile));
    // Saving what has just been saved must change nothing, so the first save may not leave a
    // control in a state that writes differently.
    SaveSettings(Path(), pages);
    EXPECT_EQ(ReadFile(Path()), first);

    // The same again through a full round trip: pages filled from the file must write that file
    // back byte for byte.
    SettingsPages again;
    LoadSettings(Path(), again);
    SaveSettings(Path(), again);
    EXPECT_EQ(ReadFile(Path()), first);
}

TEST_F(SettingsFileTest, EdgeCasesOfAWrittenFile) {
    const std::string name_file = "/docs/" + std::string(90, 'n') + ".htm";  // 100 characters
    ASSERT_EQ(name_file.size(), 100u);
    // Sections and keys are written here in different letter case, with blanks around values,
    // hexadecimal numbers, values out of range and entries the program does not know. Loading has
    // to cope with them all, and saving must leave the unknown ones in place.
    WriteFile(Path(), Windows("; written by hand\n"
                              "[Unknown]\n"
                              "A=1\n"
                              "[prn]\n"
                              "PREVIEW=0x0\n"
                              "[html]\n"
                              "namefile=  " + name_file + "  \n"
                              "NameEditorHTML=  /usr/bin/bluefish \n"
                              "CodirIndex=3\n"
                              "BkColorIndex=0x10\n"
                              "NameHead=\n"
                              "Extra=kept\n"
                              "NameDirSeparate=  /srv/Docs  \n"
                              "ClearDirSeparate=0\n"
                              "[Font_HEAD]\n"
                              "Name=  Arial  \n"
                              "ColorIndex=16\n"
                              "Size=12\n"
                              "Bold=2\n"
                              "Italic=yes\n"
                              "[Font_SGrp]\n"
                              "Size=0\n"
                              "Bold=yes\n"
                              "ColorIndex=65539\n"
                              "[Font_TableHead]\n"
                              "ColorIndex=-1\n"
                              "Size=0x5\n"
                              "[FONT_TABLE]\n"
                              "ColorIndex=-65535\n"
                              "Size=abc\n"));
    SettingsPages pages;
    LoadSettings(Path(), pages);
    EXPECT_FALSE(pages.N24);
    EXPECT_EQ(pages.CurrentDocumentName, name_file);
    EXPECT_EQ(pages.Edit5, name_file);
    EXPECT_EQ(pages.SD1FileName, name_file) << "paths are not cut to 79 characters here";
    EXPECT_EQ(pages.HtmlEditorName, "/usr/bin/bluefish");
    EXPECT_EQ(pages.Edit6, "/usr/bin/bluefish");
    EXPECT_EQ(pages.RG1, 2) << "an index past the last item loads as the last item, UTF-8";
    // 0x10 is 16, one past the last colour. Unlike the encoding above, a colour index past the end
    // selects nothing instead of the last item; ColorIndex=16 does the same for ListBox1 below.
    EXPECT_EQ(pages.ComboBox0, -1);
    EXPECT_EQ(pages.Edit0, "") << "a key present with an empty value is no missing key";
    // Blanks are dropped and a final slash is added, while letter case stays.
    EXPECT_EQ(pages.Edit7, "/srv/Docs/");
    EXPECT_FALSE(pages.CheckBox16);
    EXPECT_EQ(pages.Edit1, "Arial") << "the profile reading drops blanks around values";
    EXPECT_EQ(pages.ListBox1, -1);
    // Font sizes are held in 1 to 7, so 12 becomes 7, and the 0 of Font_SGrp becomes 1.
    EXPECT_EQ(pages.SpinEdit1, "7");
    EXPECT_TRUE(pages.CheckBox1);   // missing: default
    EXPECT_TRUE(pages.CheckBox2);   // 2
    EXPECT_FALSE(pages.CheckBox3);  // yes: not a number, default 0
    EXPECT_EQ(pages.SpinEdit2, "1");
    EXPECT_TRUE(pages.CheckBox5);   // yes: default 1
    // 65539 is 0x10003, whose low 16 bits are 3.
    EXPECT_EQ(pages.ListBox2, 3) << "only the low 16 bits of a selection index count";
    EXPECT_EQ(pages.ListBox3, -1);
    EXPECT_EQ(pages.SpinEdit3, "5");
    EXPECT_EQ(pages.ListBox4, 1);   // -65535 = 0xFFFF0001
    EXPECT_EQ(pages.SpinEdit4, "3");  // not a number: default

    SaveSettings(Path(), pages);
    ProfileFile saved(Path());
    EXPECT_EQ(saved.ReadString("HTML", "NameFile"), name_file);
    // The file receives the corrected values from the controls and not what was written by hand: 3
    // has become 2, and 0x10 has become -1.
    EXPECT_EQ(saved.ReadString("HTML", "CodirIndex"), "2");
    EXPECT_EQ(saved.ReadString("HTML", "BkColorIndex"), "-1");
    EXPECT_EQ(saved.ReadString("HTML", "NameHead"), "");
    EXPECT_EQ(saved.ReadString("HTML", "NameDirSeparate"), "/srv/Docs/");
    EXPECT_EQ(saved.ReadString("Font_HEAD", "ColorIndex"), "-1");
    EXPECT_EQ(saved.ReadString("Font_HEAD", "Size"), "7");
    EXPECT_EQ(saved.ReadString("Font_HEAD", "Bold"), "1");
    EXPECT_EQ(saved.ReadString("Font_HEAD", "Italic"), "0");
    EXPECT_EQ(saved.ReadString("Font_SGrp", "Size"), "1");
    EXPECT_EQ(saved.ReadString("Font_SGrp", "ColorIndex"), "3");
    const std::string text = ReadFile(Path());
    EXPECT_TRUE(text.starts_with("; written by hand\r\n[Unknown]\r\nA=1\r\n[prn]")) << text;
    // Existing lines keep their place and the spelling of their names; just the value changes,
    // here from 0x0 to 0.
    EXPECT_NE(text.find("[prn]\r\nPREVIEW=0\r\n[html]\r\nnamefile="), std::string::npos);
    EXPECT_NE(text.find("NameHead=\r\nExtra=kept\r\nNameDirSeparate="), std::string::npos);
    // Keys the section already had are rewritten where they stand, and the missing LineColorIndex
    // is added after them with its default 4.
    EXPECT_NE(text.find("[FONT_TABLE]\r\nColorIndex=1\r\nSize=3\r\nLineColorIndex=4\r\n"),
              std::string::npos)
        << text;
}

// Too high an encoding index is pulled down to the last item, but a negative one becomes -1,
// meaning no selection, and is saved as such.
TEST_F(SettingsFileTest, ANegativeEncodingLoadsWithNoneSelected) {
    WriteFile(Path(), "[HTML]\r\nCodirIndex=-5\r\n");
    SettingsPages pages;
    LoadSettings(Path(), pages);
    EXPECT_EQ(pages.RG1, -1);
    SaveSettings(Path(), pages);
    EXPECT_EQ(ProfileFile(Path()).ReadString("HTML", "CodirIndex"), "-1");
}

// The modern form's two keys: the check box as any yes/no key, the price decimals held in -1..4.
TEST_F(SettingsFileTest, TheModernFormAndItsPriceDecimalsLoadIntoTheirRange) {
    // Numbers outside the range go to the nearer end, so 7 gives 4 and -3 gives -1. A text that is
    // no number gives the default -1, and 0x3 is read as hexadecimal. For Modern any number but 0
    // counts as yes, while "yes" and an empty value fall back to the default, no.
    const struct {
        const char* modern;
        const char* decimals;
        bool checked;
        int value;
        const char* saved;
    } cases[] = {
        {"1", "2", true, 2, "2"},   {"0", "0", false, 0, "0"},  {"5", "4", true, 4, "4"},
        {"yes", "7", false, 4, "4"}, {"1", "-3", true, -1, "-1"}, {"0", "abc", false, -1, "-1"},
        {"", "0x3", false, 3, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.modern) + " / " + c.decimals);
        WriteFile(Path(), std::string("[HTML]\r\nModern=") + c.modern + "\r\nPriceDecimals=" + c.decimals + "\r\n");
        SettingsPages pages;
        pages.CheckBox17 = true;  // a first run's default replaces what the control held
        LoadSettings(Path(), pages);
        EXPECT_EQ(pages.CheckBox17, c.checked);
        EXPECT_EQ(pages.SpinEdit5, c.value);
        SaveSettings(Path(), pages);
        EXPECT_EQ(ProfileFile(Path()).ReadString("HTML", "PriceDecimals"), c.saved);
        EXPECT_EQ(ProfileFile(Path()).ReadString("HTML", "Modern"), c.checked ? "1" : "0");
    }
}

// Controls differ in whether a save changes them. Edit7 is rewritten in its normal form, while
// Edit0, Edit6 and the spin edits keep what was typed and only the stored value is tidied.
TEST_F(SettingsFileTest, SaveTrimsWhatItWritesAndNormalisesTheDirectoryEdit) {
    SettingsPages pages;
    LoadSettings(Path(), pages);
    pages.Edit0 = "  Цены  "_w;
    pages.Edit6 = "  /opt/editor  ";
    pages.Edit7 = "  /srv/web  ";
    // On saving, a size that is no number becomes 1, and 12 becomes 7. On loading, by contrast, an
    // unusable size gives the key's default.
    pages.SpinEdit1 = "abc";
    pages.SpinEdit2 = "12";
    pages.CurrentDocumentName = " /tmp/a.htm ";
    SaveSettings(Path(), pages);
    const ProfileFile saved(Path());
    EXPECT_EQ(saved.ReadString("HTML", "NameHead"), "Цены"_w);
    EXPECT_EQ(pages.Edit0, "  Цены  "_w) << "Edit0 keeps what was typed";
    EXPECT_EQ(pages.HtmlEditorName, "/opt/editor");
    EXPECT_EQ(pages.Edit6, "  /opt/editor  ");
    EXPECT_EQ(pages.Edit7, "/srv/web/");
    EXPECT_EQ(saved.ReadString("HTML", "NameDirSeparate"), "/srv/web/");
    EXPECT_EQ(saved.ReadString("Font_HEAD", "Size"), "1");
    EXPECT_EQ(saved.ReadString("Font_SGrp", "Size"), "7");
    EXPECT_EQ(pages.SpinEdit1, "abc") << "a spin edit keeps its text";
    // Read from the raw bytes because ProfileFile drops the blanks around values and would hide
    // the difference.
    EXPECT_NE(ReadFile(Path()).find("NameFile= /tmp/a.htm \r\n"), std::string::npos)
        << "NameFile is written unchanged";
}

TEST_F(SettingsFileTest, SaveOntoAPathThatCannotBeWrittenStopsAtTheFirstKey) {
    // A directory with the name of the settings file can be neither read nor replaced as a file,
    // which makes the save fail whatever rights the test runs with.
    fs::create_directory(dir_ / "Kalvinor.ini");
    SettingsPages pages;
    LoadSettings(Path(), pages);  // unreadable: the defaults
    EXPECT_EQ(pages.ComboBox0, 15);
    // Both values would be changed by a save that got as far as their keys: Edit6 would be copied
    // trimmed to HtmlEditorName, and Edit7 would gain its slash. They show below where the save
    // stopped.
    pages.Edit6 = " /opt/editor ";
    pages.Edit7 = " /srv/web ";
    try {
        SaveSettings(Path(), pages);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + Path());
    }
    EXPECT_EQ(pages.HtmlEditorName, "") << "the keys after the failing one were not reached";
    EXPECT_EQ(pages.Edit7, " /srv/web ");
    EXPECT_TRUE(fs::is_directory(dir_ / "Kalvinor.ini"));
    // One entry, the directory itself, so the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, ASaveThatCannotBeWrittenWholeChangesNeitherTheFileNorThePages) {
    // A file size limit below the size of the new text: the write fails in the middle.
    SettingsPages pages;
    LoadSettings(Path(), pages);
    SaveSettings(Path(), pages);
    const std::string before = ReadFile(Path());
    // Replaces the 15 characters of "Times New Roman" by 200, which makes the new text about 180
    // bytes longer than the old one, well over the 100 spare bytes allowed below.
    pages.Edit1 = std::string(200, 'A');
    pages.Edit6 = " /opt/editor ";
    pages.Edit7 = " /srv/web ";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. While it is
    // ignored, the write fails with an error that SaveSettings can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Just the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    limited.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    // The exception is caught and its text kept, so that the limit and the signal handler are
    // restored before any check runs; both apply to the whole process.
    try {
        SaveSettings(Path(), pages);
    } catch (const std::exception& e) {
        error = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(error, "Unable to write to " + Path());
    EXPECT_EQ(ReadFile(Path()), before) << "the file keeps every key it held";
    EXPECT_EQ(pages.HtmlEditorName, "");
    EXPECT_EQ(pages.Edit7, " /srv/web ");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

    // The pages still hold everything that was typed, so the same save can be repeated once the
    // limit is gone.
    SaveSettings(Path(), pages);  // the next save works
    EXPECT_EQ(ProfileFile(Path()).ReadString("Font_HEAD", "Name"), std::string(200, 'A'));
    EXPECT_EQ(pages.Edit7, "/srv/web/");
}

TEST(NormaliseDirName, TrimsAndEndsWithASlash) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  /srv/docs  ", "/srv/docs/"},
        {"/srv/docs/", "/srv/docs/"},
        {"", ""},
        {"   ", ""},
        {"Docs", "Docs/"},             // letter case stays
        {"c:\\docs", "c:\\docs/"},
        {std::string(300, 'a'), std::string(300, 'a') + "/"},  // paths are not cut
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        // Works in place, hence the copy, which leaves c.in unchanged for the failure message.
        NormaliseDirName(s);
        EXPECT_EQ(s, c.out) << '"' << c.in << '"';
    }
}

}  // namespace
}  // namespace kalv

// The modern document form: every run's documents byte for byte, styles and price formats away
// from the defaults, texts that hold markup, and the choice off leaving the classic form alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#include <functional>
#include <string>

#include "generator/GeneratorFixture.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// The tests here drive the form's menu commands: pick the place with MoveTo, queue the save answer
// or set the output directory, run the command, then compare what was written with the stored
// documents under modern/.
class ModernDocumentsTest : public GeneratorFixture {
protected:
    // CheckBox17 chooses the modern form. CheckBox16 is cleared as well, and the set runs below
    // queue no answer to a confirmation.
    TForm1& ModernForm() {
        TForm1& form = Form();
        form.Settings.CheckBox17 = true;
        form.Settings.CheckBox16 = false;
        return form;
    }
    // Compares a written file with its expectation.
    void ExpectFile(const fs::path& written, const std::string& relative) {
        EXPECT_EQ(ReadFile(written), Expected("modern/" + relative)) << relative;
    }
};

TEST_F(ModernDocumentsTest, TheSingleDocumentsOfEachScope) {
    AddSampleCatalogue();
    TForm1& form = ModernForm();
    // Group 2 has no subgroups, hence the cases without one. The whole-list case starts from 3/5
    // rather than from the first group.
    const struct {
        void (TForm1::*command)();
        std::int32_t group;
        std::optional<std::int32_t> subgroup;
        const char* expected;
    } cases[] = {
        {&TForm1::N17Click, 1, 1, "single/subgroup.htm"},
        {&TForm1::N17Click, 2, std::nullopt, "single/subgroup-none.htm"},
        {&TForm1::N19Click, 1, 2, "single/group.htm"},
        {&TForm1::N19Click, 2, std::nullopt, "single/group-without-subgroups.htm"},
        {&TForm1::N18Click, 3, 5, "single/all.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        MoveTo(c.group, c.subgroup);
        // The answer has to be queued before the command runs, because the command asks for the
        // file name.
        dialogs.AnswerSave(dir.dir() + "out.htm");
        (form.*c.command)();
        // The notice is the last entry of the transcript; the save dialog comes before it.
        EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
        ExpectFile(dir / "out.htm", c.expected);
    }
}

TEST_F(ModernDocumentsTest, TheDocumentSetsOfEachScopeWithOptionsOneAndTwo) {
    AddSampleCatalogue();
    TForm1& form = ModernForm();
    const struct {
        void (TForm1::*command)();
        bool two;
        const char* expected_dir;
    } cases[] = {
        {&TForm1::N17Click, false, "separate-subgroup"},
        {&TForm1::N19Click, false, "separate-group-opt1"},
        {&TForm1::N19Click, true, "separate-group-opt2"},
        {&TForm1::N18Click, false, "separate-all-opt1"},
        {&TForm1::N18Click, true, "separate-all-opt2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected_dir);
        // Each case gets a directory of its own, so documents of one set can't be counted in the
        // next. The test doesn't create it; that is left to the run.
        const fs::path set = dir / c.expected_dir;
        // CheckBox13 turns a single document into a set, and CheckBox14 then picks option (2) over
        // option (1).
        form.Settings.CheckBox13 = true;
        form.Settings.CheckBox14 = c.two;
        form.Settings.Edit7 = set.string() + "/";
        MoveTo(1, 1);
        (form.*c.command)();
        // The expectation is built from the directory listing, so a document missing from the set
        // or one too many fails the comparison just as a differing byte does.
        std::map<std::string, std::string> expected;
        for (const auto& entry :
             fs::directory_iterator(SourcePath(std::string("tests/generator/data/modern/") + c.expected_dir)))
            expected[entry.path().filename().string()] =
                Expected(std::string("modern/") + c.expected_dir + "/" + entry.path().filename().string());
        EXPECT_EQ(FilesIn(set), expected);
    }
}

TEST_F(ModernDocumentsTest, StylesPriceFormatsAndTextsThatHoldMarkup) {
    AddSampleCatalogue();
    // These texts would open a comment, close the table or start a script if they reached the page
    // as markup.
    AddGroup(4, "Тест <!-- & \"кавычки\""_w);
    AddSubgroup(4, 1, "</table><script>alert(1)</script>"_w);
    // The prices try the number format at two decimals: 1234567.891 has to be rounded and has
    // seven integer digits, -999.995 lies between -999.99 and -1000.00, and 0.004 is too small to
    // show.
    AddItem(4, 1, 1, "<b>Жирный</b> &amp; \"x\""_w, "<i>", 1234567.891, "a > b & c < d");
    AddItem(4, 1, 2, "Ноль"_w, "", 0, "");
    AddItem(4, 1, 3, "Минус"_w, "", -999.995, "");
    AddItem(4, 1, 4, "Мелочь"_w, "", 0.004, "");
    TForm1& form = ModernForm();
    SettingsPages& p = form.Settings;
    const struct {
        const char* expected;
        std::int32_t group;
        std::function<void(SettingsPages&)> set;
    } cases[] = {
        {"styled/markup-decimals-2.htm", 4,
         [](SettingsPages& s) {
             s.SpinEdit5 = 2;
             s.Edit0 = "  Цены <b>& \"скидки\"</b>  "_w;
             s.ComboBox0 = 11;
             s.Edit1 = "Arial, Helvetica", s.SpinEdit1 = "4", s.ListBox1 = 4;
             s.CheckBox1 = false, s.CheckBox2 = false, s.CheckBox3 = true;
             // Written raw, this font name would end both an attribute value and the style
             // element.
             s.Edit2 = "Bad \"face\" </style>", s.SpinEdit2 = "03", s.ListBox2 = 1;
             s.CheckBox4 = s.CheckBox6 = true, s.CheckBox5 = false;
             // An index of -1 means that nothing is selected in the list.
             s.ComboBox3 = -1, s.ComboBox4 = -1;
             s.Edit3 = "", s.SpinEdit3 = "2", s.ListBox3 = 2;
             s.Edit4 = "Verdana", s.SpinEdit4 = "1", s.ListBox4 = 5;
             s.CheckBox10 = true, s.CheckBox11 = s.CheckBox12 = true;
         }},
        {"styled/blank-heading-decimals-0.htm", 3,
         [](SettingsPages& s) {
             s.SpinEdit5 = 0;
             // Spaces only, so the heading is not empty as a string yet has nothing to show.
             s.Edit0 = "   ";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // The settings are loaded anew for each case, so that the fonts and colours of the first
        // don't leak into the second. The load may overwrite CheckBox17 too, so it is set
        // afterwards.
        LoadSettings(dir.dir() + "none.ini", p);
        p.CheckBox17 = true;
        c.set(p);
        MoveTo(c.group);
        dialogs.AnswerSave(dir.dir() + "styled.htm");
        form.N19Click();
        ExpectFile(dir / "styled.htm", c.expected);
    }
}

// Every kind of document (single of each scope; the subgroup, group and whole-list sets with
// option (1) and with (2): main, contents and subgroup documents) in each encoding, over a
// catalogue whose texts hold markup, through the strict parse and tidy (validate_html.py).
TEST_F(ModernDocumentsTest, EveryKindOfDocumentPassesAStrictParseAndTidy) {
    AddSampleCatalogue();
    // The texts mix markup with characters such as the guillemets, the dash and the numero sign,
    // which KOI8-R lacks, so escaping and encoding are tried together.
    AddGroup(4, "<!-- Тест & \"кавычки\" ёЁ №"_w);
    AddSubgroup(4, 1, "</table><script>alert(1)</script>"_w);
    // An empty subgroup name, and below it an item with neither name nor price, cover the blank
    // cells.
    AddSubgroup(4, 2, "");
    AddItem(4, 1, 1, "<b>Жирный</b> &amp; «ёлки» — …"_w, "<i>", 1234567.891, "a > b & c < d ]]>");
    AddItem(4, 1, 2, "", "", std::nullopt, "");
    TForm1& form = ModernForm();
    form.Settings.Edit0 = "Цены <b>& \"скидки\"</b> «в силе»"_w;
    form.Settings.Edit2 = "Bad \"face\" </style>";
    form.Settings.SpinEdit5 = 2;
    std::vector<std::string> files;
    int n = 0;
    // The indexes stand for windows-1251, KOI8-R and UTF-8.
    for (const int encoding : {0, 1, 2}) {
        form.Settings.RG1 = encoding;
        for (const auto command : {&TForm1::N17Click, &TForm1::N19Click, &TForm1::N18Click}) {
            for (const std::int32_t group : {1, 4}) {
                MoveTo(group, 1);
                // The set loop below leaves both boxes changed, so they are cleared before every
                // single document.
                form.Settings.CheckBox13 = form.Settings.CheckBox14 = false;
                // The counter n is shared by files and sets, so no run overwrites the output of
                // another.
                const std::string single = dir.dir() + "single" + std::to_string(n++) + ".htm";
                dialogs.AnswerSave(single);
                (form.*command)();
                files.push_back(single);
                for (const bool two : {false, true}) {
                    const fs::path set = dir / ("set" + std::to_string(n++));
                    form.Settings.CheckBox13 = true;
                    form.Settings.CheckBox14 = two;
                    form.Settings.Edit7 = set.string() + "/";
                    (form.*command)();
                    for (const auto& [name, bytes] : FilesIn(set)) files.push_back((set / name).string());
                }
            }
        }
    }
    std::string command = "/usr/bin/python3 " + SourcePath("tests/generator/validate_html.py").string();
    for (const std::string& file : files) command += " '" + file + "'";
    // Both output streams go to a file, whose text becomes the failure message below.
    command += " > '" + dir.dir() + "validation.txt' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << ReadFile(dir / "validation.txt");
    // Three encodings, three commands and two groups give 18 single documents and 36 sets. Sets of
    // one document each would make only 54, so the bound also catches sets that come out too
    // small.
    EXPECT_GE(files.size(), 60u);
}

TEST_F(ModernDocumentsTest, WithTheChoiceOffTheClassicFormIsWritten) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox17 = false;
    form.Settings.SpinEdit5 = 2;  // read by the modern form only
    MoveTo(1, 1);
    dialogs.AnswerSave(dir.dir() + "classic.htm");
    form.N17Click();
    // The expectation is the classic one, outside modern/, so a price written with the two
    // decimals set above would show up here.
    EXPECT_EQ(ReadFile(dir / "classic.htm"), Expected("single/subgroup.htm"));
}

}  // namespace
}  // namespace kalv::test

// The six runs through the menu handlers, against real tables and files: every document byte for
// byte in every encoding, the dialogs in order, the clearing of the directory, the position
// after the run, and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "generator/GeneratorFixture.h"
#include "generator/HtmlDocument.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

enum class Scope { Subgroup, Group, All };

// The item numbers do not follow the scopes in order: N17 is the subgroup, N19 the group and N18
// the whole catalogue. Tests that call a handler directly rely on the same mapping.
void RunCommand(TForm1& form, Scope scope) {
    switch (scope) {
        case Scope::Subgroup: form.N17Click(); break;
        case Scope::Group: form.N19Click(); break;
        case Scope::All: form.N18Click(); break;
    }
}

// Taken once before and once after a run and compared with ==, which is how the tests prove that a
// run returned to where it started.
CataloguePosition PositionOf(TForm1& form) { return form.catalogue.RememberPosition(); }

class DocumentRunsTest : public GeneratorFixture {};

// The three items of RG1 with their names for traces.
struct EncodingChoice {
    int rg1;
    DocumentEncoding encoding;
    // Starts with a space because it is appended directly to the trace text after the document's
    // name.
    const char* name;
};
constexpr EncodingChoice kEncodings[] = {
    {0, DocumentEncoding::kWindows1251, " windows-1251"},
    {1, DocumentEncoding::kKoi8R, " koi8-r"},
    {2, DocumentEncoding::kUtf8, " utf-8"},
};

// --- Single documents ---

struct SingleCase {
    const char* expected;
    Scope scope;
    std::int32_t group;
    // Holds nullopt for a group that has no subgroup to stand on.
    std::optional<std::int32_t> subgroup;
};

TEST_F(DocumentRunsTest, SingleDocumentsAreWrittenByteForByteInEveryEncoding) {
    AddSampleCatalogue();
    const SingleCase cases[] = {
        {"single/subgroup.htm", Scope::Subgroup, 1, 1},
        {"single/subgroup-none.htm", Scope::Subgroup, 2, std::nullopt},
        {"single/group.htm", Scope::Group, 1, 2},
        {"single/group-without-subgroups.htm", Scope::Group, 2, std::nullopt},
        {"single/all.htm", Scope::All, 3, 5},
    };
    TForm1& form = Form();
    // Three encodings times five cases make fifteen runs into the same out.htm, so each run also
    // has to replace the previous document completely: a leftover tail of a longer one would break
    // the byte comparison.
    for (const EncodingChoice& e : kEncodings) {
        for (const SingleCase& c : cases) {
            SCOPED_TRACE(std::string(c.expected) + e.name);
            form.Settings.RG1 = e.rg1;
            MoveTo(c.group, c.subgroup);
            // Row 1 is the second row, so it exists only when the table holds at least two.
            // Standing there keeps the starting point away from the first item, where a run that
            // merely rewound the table would end up.
            if (form.Table3.RowCount() > 1) form.DataSource3.MoveToRow(1);
            const CataloguePosition before = PositionOf(form);
            const std::string path = dir.dir() + "out.htm";
            // The answer has to be queued before the command, because the save dialog opens and is
            // answered inside the handler.
            dialogs.AnswerSave(path);
            dialogs.ClearTranscript();
            RunCommand(form, c.scope);
            EXPECT_EQ(ReadFile(path), ExpectedIn(e.encoding, c.expected));
            EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
            // The entry just before the last one: the beep must come directly before the closing
            // message. With the entries save, beep, message the size is 3 and index 1 is the beep.
            EXPECT_EQ(dialogs.Transcript()[dialogs.Transcript().size() - 2], "beep plain");
            EXPECT_EQ(PositionOf(form), before);
            EXPECT_EQ(form.Settings.CurrentDocumentName, path);
            EXPECT_EQ(form.Settings.Edit5, path);
            // The run must not leave its temporary file behind in the directory.
            EXPECT_FALSE(fs::exists(dir / "~!SA!~.tmp"));
        }
    }
}

TEST_F(DocumentRunsTest, TheSaveDialogIsSD1StartingAtTheCurrentDocument) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CurrentDocumentName = dir.dir() + "last.htm";
    MoveTo(1, 1);
    dialogs.AnswerSave(dir.dir() + "new.htm");
    form.N17Click();
    // The transcript is compared whole and was not cleared first, so this also proves that nothing
    // else was shown. The text after the arrow is the answer given to the dialog, and name= is the
    // name it opened with.
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"save \"Сохранить HTM-документ. Выбор имени файла.\" name=\"" + dir.dir() +
                         "last.htm\" filter=\"HTM - файл|*.HTM|Все файлы|*.*\" index=1 ext=\"HTM\" "
                         "flags=overwrite-prompt -> \"" + dir.dir() + "new.htm\"",
                     "beep plain", "message: Готово !"}));
    EXPECT_EQ(form.SD1.file_name, dir.dir() + "new.htm");
    // The settings were saved before the run, and hold the name once it is shown again.
    SettingsPages reloaded;
    // Reads into a separate object, so the values held by the form, which already has the new
    // name, cannot satisfy the check.
    LoadSettings(dir.dir() + "Kalvinor.ini", reloaded);
    EXPECT_EQ(reloaded.CurrentDocumentName, dir.dir() + "last.htm");
}

// No sample data is added here. The group run and the whole-catalogue run must then give the same
// document, while the subgroup run has an expected file of its own.
TEST_F(DocumentRunsTest, AnEmptyCatalogueWritesTheFrameAndTheBareAnchors) {
    TForm1& form = Form();
    const struct {
        Scope scope;
        const char* expected;
    } cases[] = {{Scope::All, "single/all-empty-catalogue.htm"},
                 {Scope::Group, "single/all-empty-catalogue.htm"},
                 {Scope::Subgroup, "single/subgroup-empty-catalogue.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        dialogs.AnswerSave(dir.dir() + "empty.htm");
        RunCommand(form, c.scope);
        EXPECT_EQ(ReadFile(dir / "empty.htm"), Expected(c.expected));
    }
}

TEST_F(DocumentRunsTest, ACancelledDialogWritesNothingAndMovesNothing) {
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(3, 5);
    // Row 2 is the third item, far enough from the start that any movement of the item table
    // shows.
    form.DataSource3.MoveToRow(2);
    const CataloguePosition before = PositionOf(form);
    for (const Scope scope : {Scope::Subgroup, Scope::Group, Scope::All}) {
        dialogs.CancelSave();
        dialogs.ClearTranscript();
        RunCommand(form, scope);
        // The single entry is the save dialog itself: a cancelled run gives no beep, no closing
        // message and no error.
        ASSERT_EQ(dialogs.Transcript().size(), 1u);
        EXPECT_EQ(PositionOf(form), before);
        // The item row is checked on the table as well as through the remembered position.
        EXPECT_EQ(form.Table3.CurrentRow(), std::optional<std::size_t>(2));
    }
    EXPECT_EQ(FilesIn(dir.path()).count("out.htm"), 0u);
}

TEST_F(DocumentRunsTest, AFailedWriteShowsTheSystemErrorWithoutNoticeOrReturn) {
    // On Linux this device can be opened for writing, but writes to it fail with ENOSPC, so the
    // run fails while writing and not while creating. Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(1, 1);
    dialogs.AnswerSave("/dev/full");
    dialogs.ClearTranscript();
    form.N18Click();
    const Lines& shown = dialogs.Transcript();
    // The save dialog and the error, with no beep or closing message between or after them. It is
    // an ASSERT because the next check indexes the second entry.
    ASSERT_EQ(shown.size(), 2u);
    // The system's message alone; the document's name stands in Edit5.
    EXPECT_EQ(shown[1], "standard error [Kalvinor]: " + Cp1251ToUtf8(SystemErrorText(ENOSPC)) + ".");
    // The walk reached the last group and stays there.
    EXPECT_EQ(form.catalogue.CurrentGroupCode(), 3);
    // A target that existed before the run must survive the failure; only a document newly created
    // by the run is removed, as the next test shows.
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(DocumentRunsTest, AFailedCreateEndsTheRunAndAnUnfinishedNewDocumentIsRemoved) {
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(1, 1);
    // The directory "missing" does not exist, so the document cannot even be created.
    dialogs.AnswerSave(dir.dir() + "missing/out.htm");
    form.N17Click();
    EXPECT_EQ(dialogs.Transcript().size(), 2u);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. The
    // rest of the text comes from the system and is left open.
    EXPECT_EQ(dialogs.Transcript()[1].rfind("standard error [Kalvinor]: ", 0), 0u);

    // A colour list without a selection stops the run at the first body text: the new file goes.
    form.Settings.ListBox4 = -1;
    dialogs.AnswerSave(dir.dir() + "nocolour.htm");
    dialogs.ClearTranscript();
    form.N17Click();
    EXPECT_EQ(dialogs.Transcript().back(),
              "standard error [Kalvinor]: Не выбран цвет шрифта в колонке \"Таблица\".");
    EXPECT_FALSE(fs::exists(dir / "nocolour.htm"));

    // ... but not while no body text is written: a subgroup without items.
    MoveTo(1, 2);
    // ListBox4 is still -1 here. The missing colour matters only when a text needs it, so this run
    // ends normally.
    dialogs.AnswerSave(dir.dir() + "nocolour.htm");
    dialogs.ClearTranscript();
    form.N17Click();
    EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
}

// A price that another program stored as something that is not a number stops every run at
// that item with the engine's error in the standard error box (no "Готово !"), whatever the
// scope; the table is left as it was, and once the price is put right the next run is complete.
TEST_F(DocumentRunsTest, AStoredPriceThatIsNotANumberStopsTheRunWithTheEnginesError) {
    AddSampleCatalogue();
    const fs::path items = dir / "data" / "LDEV.DBF";
    const std::string good = ReadFile(items);
    // A DBF header stores its own length in bytes 8 and 9 and the record length in bytes 10 and
    // 11, low byte first. For example 0x61 0x01 gives 0x0161, or 353. The casts stop bytes of 0x80
    // and above from becoming negative and spoiling the result.
    const std::size_t header =
        static_cast<unsigned char>(good[8]) | static_cast<unsigned char>(good[9]) << 8;
    const std::size_t record =
        static_cast<unsigned char>(good[10]) | static_cast<unsigned char>(good[11]) << 8;
    std::string damaged = good;
    // Skips the header, the whole first record, the one-byte deletion mark of the second, and the
    // 11 and 64 bytes of the fields in front of the price, which puts it 76 bytes into the second
    // record.
    const std::size_t price = header + record + 1 + 11 + 64;  // the second item's CENA
    // Fourteen spaces and six characters fill exactly the 20 bytes replaced, so every later byte
    // of the table stays in place.
    damaged.replace(price, 20, std::string(14, ' ') + "1.2.3e");
    WriteFile(items, damaged);
    TForm1& form = Form();
    // The error counts records from one, so the second item is record 2, and it quotes the stored
    // text without the leading spaces.
    const std::string expected = "standard error [Kalvinor]: Значение не является числом: поле "
                                 "CENA, запись 2: \"1.2.3e\" (файл " +
                                 dir.dir() + "data/LDEV.DBF).";
    for (const Scope scope : {Scope::Subgroup, Scope::Group, Scope::All}) {
        SCOPED_TRACE(static_cast<int>(scope));
        MoveTo(1, 1);
        dialogs.AnswerSave(dir.dir() + "out.htm");
        dialogs.ClearTranscript();
        RunCommand(form, scope);
        // Calling back() on an empty transcript would be undefined, so the loop stops here if
        // nothing was shown.
        ASSERT_FALSE(dialogs.Transcript().empty());
        EXPECT_EQ(dialogs.Transcript().back(), expected);
        // Compares the complete file, so any write to the table during the failed run would show.
        EXPECT_EQ(ReadFile(items), damaged);
    }
    // The form stays open while the file is put right, so the next run has to pick up the
    // corrected price without a new form.
    WriteFile(items, good);
    MoveTo(1, 1);
    dialogs.AnswerSave(dir.dir() + "out.htm");
    dialogs.ClearTranscript();
    form.N17Click();
    EXPECT_EQ(ReadFile(dir / "out.htm"), Expected("single/subgroup.htm"));
    EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
}

// A colour list without a selection stops the run at the first text of its style. A document
// that an earlier run finished is kept, holding every line written before that text.
TEST_F(DocumentRunsTest, AColourListWithoutASelectionStopsAtTheFirstTextOfItsStyle) {
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(1, 1);
    const std::string whole = Expected("single/subgroup.htm");
    // Ends right after the opening of the font tag, because the attributes follow on the next
    // line. Both the heading row and the item rows of the table use this text.
    const std::string row_font = "     <p align=\"center\"><font\r\n";
    const std::size_t head_font = whole.find(row_font);
    // The search starts at the end of the first table row, so it finds the first font of the item
    // rows and not the one in the heading row.
    const std::size_t body_font = whole.find(row_font, whole.find("</tr>\r\n"));
    // The cut differs by style. For the first two lists the document stops before the paragraph
    // that needs the colour. In the table the 30 bytes of row_font are already written when the
    // colour is asked for, so they are added to the position found.
    const struct {
        // A pointer to member lets one loop clear a different list in each case.
        int SettingsPages::*list;
        const char* column;
        std::size_t kept;  // bytes of the finished document that stay
    } cases[] = {
        {&SettingsPages::ListBox1, "Заголовок", whole.find("<p align=\"center\"><font color=\"Black\" size=\"7\"")},
        {&SettingsPages::ListBox2, "Группа-ПодГруппа", whole.find("<p align=\"center\"><font color=\"Black\" size=\"5\"")},
        {&SettingsPages::ListBox3, "Заголовок Таблицы", head_font + row_font.size()},
        {&SettingsPages::ListBox4, "Таблица", body_font + row_font.size()},
    };
    const std::string path = dir.dir() + "kept.htm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // Loads from a name this test never writes, which brings the settings back to a state with
        // every colour selected. Without it the -1 of the previous case would stop the complete
        // run below.
        LoadSettings(dir.dir() + "none.ini", form.Settings);
        dialogs.AnswerSave(path);
        form.N17Click();
        // The finished document must be in place first; otherwise the second run would create a
        // new file, and a failed run removes a new file.
        ASSERT_EQ(ReadFile(path), whole);
        form.Settings.*c.list = -1;
        dialogs.AnswerSave(path);
        dialogs.ClearTranscript();
        form.N17Click();
        EXPECT_EQ(dialogs.Transcript().back(), std::string("standard error [Kalvinor]: Не выбран цвет шрифта в колонке \"") +
                                                   c.column + "\".");
        // The old document began with the same bytes, so the exact length matters: it proves that
        // the file was rewritten and ends where the run stopped.
        EXPECT_EQ(ReadFile(path), whole.substr(0, c.kept));
    }
}

TEST_F(DocumentRunsTest, StylesAwayFromTheDefaultsAndCutPieces) {
    AddSampleCatalogue();
    // Names of 64 bytes for the "long" case below, which stands on this group and its subgroup.
    AddGroup(9, std::string(64, '\xDF'));
    AddSubgroup(9, 1, std::string(64, '\xFE'));
    TForm1& form = Form();
    SettingsPages& p = form.Settings;
    struct Case {
        const char* expected;
        std::int32_t group;
        std::optional<std::int32_t> subgroup;
        // Applied on top of freshly reset settings, so each case lists only what it changes.
        std::function<void(SettingsPages&)> set;
    } cases[] = {
        {"styled/subgroup.htm", 1, 1,
         [](SettingsPages& s) {
             // Unlike a colour list, a combo box without a selection does not stop the run: this
             // case still has a complete expected document.
             s.ComboBox0 = -1;
             s.Edit0 = "Цены на 1 мая"_w;
             s.Edit1 = "Arial", s.SpinEdit1 = "3", s.ListBox1 = 4;
             s.CheckBox1 = s.CheckBox2 = s.CheckBox3 = true;
             // Sizes are kept as typed text, so "03" with its leading zero is a different value
             // from the "3" above.
             s.Edit2 = "Arial Cyr", s.SpinEdit2 = "03", s.ListBox2 = 1;
             s.CheckBox4 = true, s.CheckBox5 = false, s.CheckBox6 = true;
             s.ComboBox3 = -1;
             s.Edit3 = "Courier New", s.SpinEdit3 = "03", s.ListBox3 = 2;
             s.CheckBox7 = s.CheckBox8 = s.CheckBox9 = true;
             s.ComboBox4 = 12;
             s.Edit4 = "Verdana", s.SpinEdit4 = "03", s.ListBox4 = 5;
             s.CheckBox10 = false, s.CheckBox11 = s.CheckBox12 = true;
         }},
        {"plain-heading/subgroup.htm", 2, std::nullopt,
         [](SettingsPages& s) {
             s.Edit0.clear();
             s.CheckBox1 = s.CheckBox2 = s.CheckBox3 = false;
         }},
        {"long/subgroup.htm", 9, 1,
         [](SettingsPages& s) {
             // A heading of 300 bytes and a font name of 100 bytes; the expected document fixes
             // how much of them is written.
             s.Edit0 = std::string(300, '\xC6');
             s.Edit2 = std::string(100, 'F');
             s.CheckBox4 = s.CheckBox5 = s.CheckBox6 = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Undoes the previous case; otherwise its fonts and ticks would leak into this one.
        LoadSettings(dir.dir() + "none.ini", p);
        c.set(p);
        MoveTo(c.group, c.subgroup);
        dialogs.AnswerSave(dir.dir() + "styled.htm");
        form.N17Click();
        EXPECT_EQ(ReadFile(dir / "styled.htm"), Expected(c.expected));
    }
}

// --- Separate documents ---

struct SetCase {
    Scope scope;
    std::string expected_dir;  // empty: the single subgroup document
    std::string main_file;
    // The wording differs by run: the subgroup run has no space before the exclamation mark, the
    // other two have one.
    const char* ready;
};

class SeparateRunsTest : public DocumentRunsTest {
protected:
    // The directory that receives the set, as typed (the save normalises it).
    std::string Typed() const { return "  " + dir.dir() + "set  "; }
    std::string Normalised() const { return dir.dir() + "set/"; }

    // Maps each file name to its full content in the given encoding, in the same form as FilesIn
    // returns, so a single comparison finds missing, extra and differing documents alike.
    std::map<std::string, std::string> ExpectedSet(const SetCase& c, DocumentEncoding encoding) {
        std::map<std::string, std::string> files;
        if (c.expected_dir.empty()) {
            files["10001.htm"] = ExpectedIn(encoding, "single/subgroup.htm");
            return files;
        }
        // The set is whatever the reference directory holds, so a file added there becomes an
        // expected document without a change here.
        for (const auto& entry : fs::directory_iterator(SourcePath("tests/generator/data/" + c.expected_dir)))
            files[entry.path().filename().string()] =
                ExpectedIn(encoding, c.expected_dir + "/" + entry.path().filename().string());
        return files;
    }
};

TEST_F(SeparateRunsTest, EachRunWritesItsSetWithOptionsOneTwoAndBothInEveryEncoding) {
    AddSampleCatalogue();
    TForm1& form = Form();
    for (const EncodingChoice& e : kEncodings) {
        // Option one alone, both, and option two alone. With three encodings and three scopes this
        // makes 27 runs.
        for (const auto& [one, two] : {std::pair{true, false}, {true, true}, {false, true}}) {
            // Only option two decides which set is expected: with it on, the result must be the
            // same whether option one is ticked or not.
            const std::string opt = two ? "opt2" : "opt1";
            const SetCase cases[] = {
                {Scope::Subgroup, "", "10001.htm", "Готово!"},
                {Scope::Group, "separate-group-" + opt, "g1.htm", "Готово !"},
                {Scope::All, "separate-all-" + opt, "price.htm", "Готово !"},
            };
            for (const SetCase& c : cases) {
                SCOPED_TRACE(c.main_file + (one ? " (1)" : "") + (two ? " (2)" : "") +
                             e.name);
                form.Settings.RG1 = e.rg1;
                form.Settings.CheckBox13 = one;
                form.Settings.CheckBox14 = two;
                form.Settings.CheckBox16 = true;
                // Has to be typed again for each run, because the run replaces it with the
                // normalised directory.
                form.Settings.Edit7 = Typed();
                fs::create_directories(Normalised());
                // The upper-case extension checks that the clearing ignores case, although the
                // question speaks of "*.htm". The text file next to it must survive.
                WriteFile(Normalised() + "old.HTM", "stale");
                WriteFile(Normalised() + "keep.txt", "other");
                MoveTo(1, 1);
                form.DataSource3.MoveToRow(1);
                const CataloguePosition before = PositionOf(form);
                dialogs.AnswerConfirm(Answer::Ok);
                dialogs.ClearTranscript();
                RunCommand(form, c.scope);

                const std::string main_path = Normalised() + c.main_file;
                // No save dialog appears in a separate run. The question about clearing comes
                // first, then the name of the main document, and the beep and closing message come
                // last.
                EXPECT_EQ(dialogs.Transcript(),
                          (Lines{"confirm: Вы желаете удалить ВСЕ \"*.htm\" из каталога \"" +
                                     Normalised() + "\" ? -> ok",
                                 "message: \"Главный\" документ : \"" + main_path + "\"",
                                 "beep plain",
                                 std::string("message: ") + c.ready + "  \"Главный\" документ : \"" +
                                     main_path + "\""}));
                EXPECT_EQ(dialogs.DefaultButtons().back(), "cancel") << "Enter alone deletes nothing";
                auto expected = ExpectedSet(c, e.encoding);
                // The old document is deliberately not added to the expected set, so the
                // comparison below also proves that it was deleted.
                expected["keep.txt"] = "other";
                EXPECT_EQ(FilesIn(Normalised()), expected);
                EXPECT_EQ(form.Settings.CurrentDocumentName, main_path);
                EXPECT_EQ(form.Settings.Edit7, Normalised());
                EXPECT_EQ(PositionOf(form), before);
                // The next run starts from a new directory, so no document of this run can pass
                // for one of the next.
                fs::remove_all(Normalised());
            }
        }
    }
}

TEST_F(SeparateRunsTest, TheClearingQuestionCancelledOrSwitchedOffKeepsOldDocuments) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox13 = true;
    form.Settings.Edit7 = Typed();
    fs::create_directories(Normalised());
    WriteFile(Normalised() + "old.htm", "stale");
    MoveTo(1, 1);

    form.Settings.CheckBox16 = true;
    // Cancelling refuses only the deletion. The run goes on and writes its document beside the old
    // one.
    dialogs.AnswerConfirm(Answer::Cancel);
    form.N17Click();
    EXPECT_EQ(FilesIn(Normalised()).count("old.htm"), 1u);
    EXPECT_EQ(FilesIn(Normalised()).at("10001.htm"), Expected("single/subgroup.htm"));

    form.Settings.CheckBox16 = false;
    dialogs.ClearTranscript();
    form.N19Click();
    // With the option off the question is not asked at all, so the first entry is already the name
    // of the main document.
    EXPECT_EQ(dialogs.Transcript().front(),
              "message: \"Главный\" документ : \"" + Normalised() + "g1.htm\"");
    EXPECT_EQ(FilesIn(Normalised()).count("old.htm"), 1u);
}

TEST_F(SeparateRunsTest, AnEmptyDirectoryWritesBareNamesIntoTheCurrentDirectory) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox13 = form.Settings.CheckBox14 = true;
    // Blanks alone count as an empty directory.
    form.Settings.Edit7 = "   ";
    fs::create_directory(dir / "cwd");
    const fs::path before = fs::current_path();
    // Bare names are resolved against the current directory, which belongs to the whole process.
    // It is therefore moved to an empty directory for the run and put back right after it, before
    // the checks.
    fs::current_path(dir / "cwd");
    MoveTo(1);
    dialogs.ClearTranscript();
    form.N18Click();
    fs::current_path(before);
    EXPECT_EQ(dialogs.Transcript().front(), "message: \"Главный\" документ : \"price.htm\"");
    EXPECT_EQ(form.Settings.CurrentDocumentName, "price.htm");
    EXPECT_EQ(FilesIn(dir / "cwd").size(), 7u);
    EXPECT_EQ(FilesIn(dir / "cwd").at("g1.htm"), Expected("separate-all-opt2/g1.htm"));
}

TEST_F(SeparateRunsTest, AMissingDirectoryShowsOnlyWhenTheMainDocumentCannotBeCreated) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox13 = true;
    form.Settings.CheckBox16 = false;
    // A plain file in place of a parent directory makes the path impossible to create, whatever
    // the run tries.
    WriteFile(dir / "file", "a file where a directory should be");
    form.Settings.Edit7 = dir.dir() + "file/sub/";
    MoveTo(1, 1);
    dialogs.ClearTranscript();
    form.N18Click();
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    // The main document is announced before its creation is attempted, so the message appears even
    // though the error follows.
    EXPECT_EQ(dialogs.Transcript()[0],
              "message: \"Главный\" документ : \"" + dir.dir() + "file/sub/price.htm\"");
    EXPECT_EQ(dialogs.Transcript()[1].rfind("standard error [Kalvinor]: ", 0), 0u);
}

TEST_F(SeparateRunsTest, AFailureInTheMiddleKeepsTheFinishedDocumentsAndNamesTheFailedOne) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.Settings.CheckBox13 = form.Settings.CheckBox14 = true;
    form.Settings.CheckBox16 = false;
    form.Settings.Edit7 = dir.dir() + "set/";
    // A directory cannot be opened as a file for writing, so the run fails exactly at this
    // document. The call creates "set" as well.
    fs::create_directories(dir / "set" / "10002.htm");  // a directory where a document goes
    // Starts in group 3 so that group 1, checked at the end, can only come from the walk and not
    // from the starting point.
    MoveTo(3, 5);
    form.N18Click();
    const auto files = FilesIn(dir / "set");
    // The main document and that of group 1 are complete before the subgroup documents are
    // written, so a later failure leaves them whole. Group 3 is not reached.
    EXPECT_EQ(files.at("price.htm"), Expected("separate-all-opt2/price.htm"));
    EXPECT_EQ(files.at("g1.htm"), Expected("separate-all-opt2/g1.htm"));
    EXPECT_EQ(files.at("10001.htm"), Expected("separate-all-opt2/10001.htm"));
    EXPECT_EQ(files.count("g3.htm"), 0u);
    // The setting follows the document being written, so after a failure it names the one that
    // failed.
    EXPECT_EQ(form.Settings.CurrentDocumentName, dir.dir() + "set/10002.htm");
    EXPECT_EQ(dialogs.Transcript().back().rfind("standard error [Kalvinor]: ", 0), 0u);
    EXPECT_EQ(form.catalogue.CurrentGroupCode(), 1);  // where the walk stopped
}

// --- The option rules ---

TEST_F(DocumentRunsTest, OptionTwoTicksOptionOneAndUntickingOneWhileTwoIsOnOnlyWarns) {
    TForm1& form = Form();
    // The value is set before the handler is called, because the handlers act on the state after
    // the click.
    form.Settings.CheckBox14 = true;
    form.CheckBox14Click();
    EXPECT_TRUE(form.Settings.CheckBox13);
    EXPECT_TRUE(dialogs.Transcript().empty());

    form.Settings.CheckBox13 = false;
    form.CheckBox13Click();
    // The handler warns but does not tick the option again, so the user's choice stands.
    EXPECT_FALSE(form.Settings.CheckBox13);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain", "message: Если вклчен (2), то логично предположить, что (1), "
                                   "также должен быть включен !  Или нет ?"}));

    form.Settings.CheckBox14 = false;
    dialogs.ClearTranscript();
    // With option two off neither handler has anything to say, and option one is not switched back
    // on.
    form.CheckBox13Click();
    form.CheckBox14Click();
    EXPECT_TRUE(dialogs.Transcript().empty());
    EXPECT_FALSE(form.Settings.CheckBox13);
}

TEST_F(DocumentRunsTest, TheCommandsResetTheRecordRuleFlags) {
    TForm1& form = Form();
    // Both flags start opposite to the values expected below. The dialog is cancelled, so the
    // reset must not depend on a document being written.
    form.catalogue.InsertByCommand = true;
    form.catalogue.ConfirmDelete = false;
    dialogs.CancelSave();
    form.N19Click();
    EXPECT_FALSE(form.catalogue.InsertByCommand);
    EXPECT_TRUE(form.catalogue.ConfirmDelete);
}

}  // namespace
}  // namespace kalv::test

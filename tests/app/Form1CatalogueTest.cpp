// The main form's catalogue: creation, the guard, the add commands, edit mode and packing, and
// the record rules' refusals as the user sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "platform/dbase/Database.h"
#include "support/FixedPorts.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Runs the main form's menu handlers against real dBase tables in a temporary directory, then
// compares the scripted dialogs' transcript with the tables' state. The constructor makes the
// tables unless a derived fixture declines, and builds the form. Opening the tables is left to
// FormCreate, which tests call themselves or through Seed before any command. Errors raised inside
// RunTableAction come back as false plus a transcript line, so one comparison covers both wording
// and order. The form is declared last and therefore destroyed before the dialogs, clock, starter
// and directory it was built with.
class Form1CatalogueTest : public ::testing::Test {
  protected:
    explicit Form1CatalogueTest(bool make_tables = true) {
        if (make_tables) {
            std::filesystem::create_directory(dir / "data");
            CreateCatalogueTables(dbase::AliasDirectory(dir.dir()));
        }
        form = std::make_unique<TForm1>(
            FormPorts{dialogs, clock, FixedRegionalSettings(), &starter}, dir.dir());
    }

    // Groups 1 and 2 with subgroup 1 each (through F5) and items 1 and 2 in group 2's; group
    // 2, its subgroup and item 1 current; edit mode on.
    void Seed() {
        form->FormCreate();
        form->N8Click();
        // Each N4Click consumes one queued answer, so the answer has to be queued before the
        // click. The group added last stays current, which is why the items below land under group
        // 2.
        for (const char* code : {"1", "2"}) {
            dialogs.AnswerInput(code);
            form->N4Click();
        }
        // Only CODE and NAME are set. The item keys that tests expect, such as 000020001000001,
        // are filled in by the catalogue from the current subgroup.
        ASSERT_TRUE(form->RunTableAction([&] {
            for (int code : {1, 2}) {
                form->Table3.Append();
                form->Table3.SetInteger("CODE", code);
                form->Table3.SetText("NAME", "item " + std::to_string(code));
                form->Table3.Post();
            }
            form->Table3.First();
        }));
        // Drops the two input boxes of the F5 calls, so a test's transcript begins with its own
        // first action.
        dialogs.ClearTranscript();
    }

    CataloguePosition Position() const { return form->catalogue.RememberPosition(); }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingStarter starter;
    std::unique_ptr<TForm1> form;
};

TEST_F(Form1CatalogueTest, CreationOpensTheTablesReadOnlyOnTheirFirstRecordsAndLinksThem) {
    Seed();
    // A second form over the same files shows what creation alone does with stored records. Edit
    // mode, which Seed switched on, does not carry over to it.
    form = std::make_unique<TForm1>(FormPorts{dialogs, clock, FixedRegionalSettings(), &starter},
                                    dir.dir());
    form->FormCreate();
    EXPECT_EQ(dialogs.Transcript(), Lines{});
    EXPECT_FALSE(form->EditMode());
    EXPECT_TRUE(form->Table3.IsOpen());
    // A subgroup identifier is group × 10000 + code, so group 1 with subgroup 1 gives 10001. That
    // subgroup has no items, hence the empty item key.
    EXPECT_EQ(Position(), (CataloguePosition{1, 10001, ""}));
    EXPECT_EQ(form->EditSGrp.Text, "???");
    EXPECT_FALSE(form->catalogue.InsertByCommand);
    EXPECT_TRUE(form->catalogue.ConfirmDelete);
    EXPECT_TRUE(form->N9.Checked);
    EXPECT_FALSE(form->N8.Checked);
    form->Table1.Next();
    // Moving the group table alone carries the linked tables along. The item key is the subgroup
    // identifier padded to nine digits and the item code padded to six: 000020001 followed by
    // 000001.
    EXPECT_EQ(Position(), (CataloguePosition{2, 20001, "000020001000001"}));
    EXPECT_EQ(form->Label1.Caption, "1. item 1");
}

// The same form over a directory without the catalogue's tables. Construction still succeeds, and
// the failure appears when FormCreate opens the first table.
class Form1WithoutTablesTest : public Form1CatalogueTest {
  protected:
    Form1WithoutTablesTest() : Form1CatalogueTest(false) {}
};

TEST_F(Form1WithoutTablesTest, AnErrorWhileCreatingIsShownAndSkipsTheRest) {
    form->FormCreate();
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    const std::string& shown = dialogs.Transcript()[0];
    // rfind with position 0 tests for a prefix. The rest of the message comes from the engine, so
    // only the table's file name and the closing period are checked.
    EXPECT_EQ(shown.rfind("standard error [Kalvinor]: ", 0), 0u) << shown;
    EXPECT_NE(shown.find("LTOP.DBF"), std::string::npos) << shown;
    EXPECT_EQ(shown.back(), '.');
    EXPECT_FALSE(form->Table1.IsOpen());
    EXPECT_FALSE(form->Timer1.Enabled);  // the marquee does not start
    // The program goes on: a command shows its own error and nothing breaks.
    form->N8Click();
    EXPECT_EQ(dialogs.Transcript().size(), 2u);
}

TEST_F(Form1CatalogueTest, EditModeIsShownByTheCheckMarksAndLabel1sColours) {
    Seed();
    form->Table1.Next();
    // Group 2 is current here, so a mode switch that sent the tables back to their first records
    // would show as a changed position.
    const CataloguePosition before = Position();
    struct Step {
        void (TForm1::*handler)();
        bool on;
        Colour background, text;
    };
    // Both modes are entered, and N8Click comes twice in a row to show that switching on what is
    // already on changes nothing.
    const Step steps[] = {{&TForm1::N9Click, false, Colour::kYellow, Colour::kBlack},
                          {&TForm1::N8Click, true, Colour::kRed, Colour::kWhite},
                          {&TForm1::N8Click, true, Colour::kRed, Colour::kWhite},
                          {&TForm1::N9Click, false, Colour::kYellow, Colour::kBlack}};
    for (const Step& step : steps) {
        (form.get()->*step.handler)();
        EXPECT_EQ(form->EditMode(), step.on);
        EXPECT_EQ(form->N8.Checked, step.on);
        EXPECT_EQ(form->N9.Checked, !step.on);
        EXPECT_EQ(form->Label1.Color, step.background);
        EXPECT_EQ(form->Label1.FontColor, step.text);
        EXPECT_EQ(Position(), before);
    }
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(Form1CatalogueTest, CommandsThatChangeTheCatalogueRefuseWithEditModeOff) {
    Seed();
    form->N9Click();
    // The three add commands and packing share one guard. The notice is the whole transcript, so
    // the guard acts before any input box opens.
    for (void (TForm1::*command)() :
         {&TForm1::N4Click, &TForm1::N5Click, &TForm1::N12Click, &TForm1::N13Click}) {
        dialogs.ClearTranscript();
        (form.get()->*command)();
        EXPECT_EQ(dialogs.Transcript(),
                  (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}));
    }
}

TEST_F(Form1CatalogueTest, RefusalsOfTheRulesShowInTheStandardErrorBoxWithAPeriod) {
    Seed();
    // Outside the add commands InsertByCommand is off, and the rules then refuse an append to the
    // group or subgroup table.
    EXPECT_FALSE(form->RunTableAction([&] { form->Table1.Append(); }));
    EXPECT_FALSE(form->RunTableAction([&] { form->Table2.Append(); }));
    // The answer is queued before the delete because ConfirmDelete, on since creation, makes the
    // rule ask at once. Answering cancel raises the refusal that forms the last transcript line.
    dialogs.AnswerConfirm(Answer::Cancel);
    EXPECT_FALSE(form->RunTableAction([&] { form->Table1.Delete(); }));
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"standard error [Kalvinor]: Для того, чтобы ввести новую Группу - нажмите F5.",
                     "standard error [Kalvinor]: Для того, чтобы ввести новую ПодГруппу - нажмите "
                     "F6.",
                     "beep plain",
                     "confirm: Вы желаете удалить ВСЮ Группу вместе с ПолдГруппами и с "
                     "Услугами/Товаром ? -> cancel",
                     "standard error [Kalvinor]: Отказ пользователя от УДАЛЕНИЯ !."}));
    // None of the three refusals moves the current records.
    EXPECT_EQ(Position(), (CataloguePosition{2, 20001, "000020001000001"}));
}

TEST_F(Form1CatalogueTest, AddCommandsMoveTheFocusToTheirGrid) {
    Seed();
    dialogs.AnswerInput("3");
    form->N4Click();
    EXPECT_EQ(form->ActiveGrid, CatalogueGrid::kDBGrid1);
    // F5 makes the group together with its first subgroup, 3 × 10000 + 1 = 30001, which has no
    // items yet.
    EXPECT_EQ(Position(), (CataloguePosition{3, 30001, ""}));
    dialogs.AnswerInput("2");
    form->N5Click();
    EXPECT_EQ(form->ActiveGrid, CatalogueGrid::kDBGrid2);
    EXPECT_EQ(Position(), (CataloguePosition{3, 30002, ""}));
    // Clearing the focus first shows that F7 sets the grid itself, whatever was active before.
    form->ActiveGrid = CatalogueGrid::kNone;
    form->N12Click();
    EXPECT_EQ(form->ActiveGrid, CatalogueGrid::kDBGrid3);
    EXPECT_EQ(Position(), (CataloguePosition{3, 30002, "000030002000001"}));
}

TEST_F(Form1CatalogueTest, ASubgroupCodeOutOfRangeShowsTheRangeErrorAndLeavesNoRecordInInsert) {
    Seed();
    // A subgroup code must fit 16 signed bits, at most 32767. 70000 passes as a number in the
    // input box and fails only when it is stored in the field.
    dialogs.AnswerInput("70000");
    form->N5Click();
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    EXPECT_EQ(dialogs.Transcript()[1].rfind("standard error [Kalvinor]: ", 0), 0u);
    EXPECT_EQ(dialogs.Transcript()[1].back(), '.');
    EXPECT_EQ(form->Table2.State(), dbase::TableState::kBrowse);
    // Every later command is free to post: F5 adds its group.
    dialogs.ClearTranscript();
    dialogs.AnswerInput("9");
    form->N4Click();
    EXPECT_EQ(dialogs.Transcript().size(), 1u);  // the input box only
    EXPECT_EQ(Position().group_code, 9);
}

TEST_F(Form1CatalogueTest, PackReportsDoneAndKeepsThePosition) {
    Seed();
    // Moves to item 2, so that keeping the position can be told apart from returning to the first
    // record.
    form->Table3.Next();
    form->N13Click();
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Готово !"}));
    EXPECT_EQ(Position(), (CataloguePosition{2, 20001, "000020001000002"}));
    EXPECT_FALSE(form->catalogue.InsertByCommand);
}

TEST_F(Form1CatalogueTest, ClosingStoresAPendingEditOrStaysOpenWhenItCannot) {
    Seed();
    form->Table3.Edit();
    form->Table3.SetText("NAME", "typed");
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_EQ(form->Table3.GetText("NAME"), "typed");
    EXPECT_TRUE(std::filesystem::exists(dir / "Kalvinor.ini"));

    form->Table3.Edit();
    // CODE is normally read-only, so the flag is lifted to empty it. As a required field left
    // empty, it makes the post fail.
    form->Table3.SetFieldReadOnly("CODE", false);
    form->Table3.Clear("CODE");
    dialogs.ClearTranscript();
    EXPECT_FALSE(form->FormCloseQuery());
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u);
    // After the failed post the record is still being edited, so what was typed is not lost and
    // can be corrected.
    EXPECT_EQ(form->Table3.State(), dbase::TableState::kEdit);
}

}  // namespace
}  // namespace kalv::test

// The "Печать" menu on the form: N7Click, N15Click, N16Click (RunReport) and N24Click, with
// the scripted Dialogs fake, a recording report runtime and real tables and settings file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Database.h"
#include "support/FixedPorts.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::FixedClock;
using test::Lines;

class RecordingRuntime : public ReportRuntime {
public:
    // The run is stored as a copy, so the earlier entries stay as they were when the form prepares
    // its next report.
    void Run(const ReportRun& run) override { runs.push_back(run); }
    std::vector<ReportRun> runs;
};

// The transcript puts the given answer behind the question, so the tests append "ok" or "cancel"
// to this text.
const std::string kQuestion = "confirm: Вы не забыли установить формат бумаги A4, книжная ? -> ";

// The constructor makes only the empty tables. Report files, rows and the form are added by each
// test in that order, because the form should find them in place when FormCreate() runs.
class Form1PrintingTest : public ::testing::Test {
protected:
    Form1PrintingTest() {
        db = dbase::AliasDirectory(dir.dir());
        std::filesystem::create_directories(db);
        CreateCatalogueTables(db);
    }

    // Copies the real report files from the source tree. A test that leaves this call out gets the
    // message about a missing report file.
    void PutReports() {
        for (const char* name : {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"})
            std::filesystem::copy_file(test::SourcePath(std::string("reports/") + name), dir / name);
    }

    // Group 1 with subgroup 1, group 5 without subgroups, group 12 with subgroups 3 and 4, past
    // the record rules.
    void FillCatalogue() {
        dbase::Table groups, subgroups;
        ConfigureCatalogueTable(groups, GroupsTableSpec(), db);
        ConfigureCatalogueTable(subgroups, SubgroupsTableSpec(), db);
        for (dbase::Table* t : {&groups, &subgroups}) {
            // The write locks of the tables and of the key fields are lifted before Open(), so
            // that codes and identifiers can be stored directly.
            t->SetReadOnly(false);
            for (const char* f : {"CODE", "CODEGRP", "IDTHIS"}) t->SetFieldReadOnly(f, false);
            t->Open();
        }
        for (const auto& [g, s] :
             {std::pair{1, 1}, std::pair{5, 0}, std::pair{12, 3}, std::pair{12, 4}}) {
            // Group 12 occurs twice in the list, once for each of its subgroups, and must be
            // appended only the first time.
            if (!groups.FindKey(g)) {
                groups.Append();
                groups.SetInteger("CODE", g);
                groups.SetText("NAME", "Группа"_w);
                groups.Post();
            }
            // A zero stands for a group without subgroups, so only the group row is written.
            if (s == 0) continue;
            subgroups.Append();
            subgroups.SetInteger("CODE", s);
            subgroups.SetText("NAME", "Подгруппа"_w);
            subgroups.SetInteger("CODEGRP", g);
            // The identifier joins both codes: subgroup 3 of group 12 gets 120003, the key a later
            // test searches for. The code alone would not do, as it is only counted within its
            // group.
            subgroups.SetInteger("IDTHIS", MakeSubgroupId(s, g));
            subgroups.Post();
        }
    }

    TForm1& Form(ProgramStarter* starter = nullptr, ReportRuntime* runtime = nullptr) {
        // Without a runtime of its own a test gets the recorder. The returned reference is valid
        // until the next call, which replaces the form.
        form = std::make_unique<TForm1>(
            FormPorts{dialogs, clock, RegionalSettings{}, starter, runtime ? runtime : &recorder},
            dir.dir());
        form->FormCreate();
        // Whatever FormCreate() had to say is dropped, so a test sees only the messages of its own
        // clicks.
        dialogs.ClearTranscript();
        return *form;
    }

    // Moves the grids as a user does.
    void MoveTo(dbase::DataSource& source, std::int64_t key) {
        // A failed assertion leaves only this helper, not the test that called it. It does keep a
        // missing row from being dereferenced below.
        ASSERT_TRUE(source.GetTable().FindKey(key));
        source.MoveToRow(*source.GetTable().CurrentRow());
    }

    std::string PreviewKey() {
        const std::string ini = test::ReadFile(dir / "Kalvinor.ini");
        const std::size_t at = ini.find("Preview=");
        // Nine characters are "Preview=" and one digit. A file without the key gives an empty
        // text.
        return at == std::string::npos ? "" : ini.substr(at, 9);
    }

    test::TempDir dir;
    std::string db;
    test::ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingRuntime recorder;
    // Declared last and so destroyed first, while the dialogs, the clock, the runtime and the
    // directory it was given still exist.
    std::unique_ptr<TForm1> form;
};

TEST_F(Form1PrintingTest, AMissingReportFileIsNamedInFullAndNothingIsAsked) {
    FillCatalogue();
    TForm1& f = Form();
    for (const auto& [click, name] :
         {std::pair{&TForm1::N7Click, "LAll.RPT"}, std::pair{&TForm1::N15Click, "LGrp.RPT"},
          std::pair{&TForm1::N16Click, "LSGrp.RPT"}}) {
        dialogs.ClearTranscript();
        (f.*click)();
        // One line is the whole transcript: the file is looked for before the paper question, so
        // no answer has to be prepared.
        EXPECT_EQ(dialogs.Transcript(), Lines{"error: НЕ обнаружен файл-отчет : " + dir.dir() + name});
    }
    EXPECT_TRUE(recorder.runs.empty());
}

TEST_F(Form1PrintingTest, CancelInThePaperQuestionPrintsNothing) {
    PutReports();
    FillCatalogue();
    TForm1& f = Form();
    dialogs.AnswerConfirm(Answer::Cancel);
    f.N15Click();
    EXPECT_EQ(dialogs.Transcript(), Lines{kQuestion + "cancel"});
    EXPECT_TRUE(recorder.runs.empty());
}

TEST_F(Form1PrintingTest, EachReportGetsItsFileAndTheInitialValueOfTheCurrentRecords) {
    PutReports();
    FillCatalogue();
    TForm1& f = Form();
    // The group comes first because the subgroups on offer depend on it, as the test with group 5
    // shows.
    MoveTo(f.DataSource1, 12);
    MoveTo(f.DataSource2, 120003);

    dialogs.AnswerConfirm(Answer::Ok).AnswerConfirm(Answer::Ok).AnswerConfirm(Answer::Ok);
    // The report without values is run last. Values left in the report object by the first two
    // clicks would then turn up in the third run.
    f.N15Click();
    f.N16Click();
    f.N7Click();
    EXPECT_EQ(dialogs.Transcript(), (Lines{kQuestion + "ok", kQuestion + "ok", kQuestion + "ok"}));
    ASSERT_EQ(recorder.runs.size(), 3u);
    EXPECT_EQ(recorder.runs[0].report_file, dir.dir() + "LGrp.RPT");
    EXPECT_EQ(recorder.runs[0].initial_values, std::vector<std::string>{"@CodeGrp=<12>"});
    EXPECT_EQ(recorder.runs[1].report_file, dir.dir() + "LSGrp.RPT");
    EXPECT_EQ(recorder.runs[1].initial_values, std::vector<std::string>{"@idSGrp=<120003>"});
    EXPECT_EQ(recorder.runs[2].report_file, dir.dir() + "LAll.RPT");
    EXPECT_TRUE(recorder.runs[2].initial_values.empty());  // nothing left of the group report
    for (const ReportRun& run : recorder.runs) {
        EXPECT_TRUE(run.preview);  // N24 is ticked on a first run
        EXPECT_EQ(run.copies, 1);
        EXPECT_EQ(run.start_page, 1);
        EXPECT_EQ(run.end_page, 9999);
    }
    // The report object keeps the directory and the bare file name apart; the runtime receives
    // them joined, as checked above.
    EXPECT_EQ(f.Report1.ReportDir, dir.dir());
    EXPECT_EQ(f.Report1.ReportName, "LAll.RPT");
}

TEST_F(Form1PrintingTest, AnEmptyCatalogueGivesEmptyValues) {
    PutReports();
    TForm1& f = Form();
    dialogs.AnswerConfirm(Answer::Ok).AnswerConfirm(Answer::Ok);
    f.N15Click();
    f.N16Click();
    ASSERT_EQ(recorder.runs.size(), 2u);
    // Without a current record the value is still passed, with nothing between the brackets. It is
    // neither left out nor turned into a zero.
    EXPECT_EQ(recorder.runs[0].initial_values, std::vector<std::string>{"@CodeGrp=<>"});
    EXPECT_EQ(recorder.runs[1].initial_values, std::vector<std::string>{"@idSGrp=<>"});
}

TEST_F(Form1PrintingTest, AGroupWithoutSubgroupsGivesTheEmptySubgroupValue) {
    PutReports();
    FillCatalogue();
    TForm1& f = Form();
    MoveTo(f.DataSource1, 5);
    dialogs.AnswerConfirm(Answer::Ok).AnswerConfirm(Answer::Ok);
    // Group 5 is current but has no subgroup row. The subgroup report must not fall back on a
    // subgroup of another group, and the group report still gets the 5.
    f.N16Click();
    f.N15Click();
    ASSERT_EQ(recorder.runs.size(), 2u);
    EXPECT_EQ(recorder.runs[0].initial_values, std::vector<std::string>{"@idSGrp=<>"});
    EXPECT_EQ(recorder.runs[1].initial_values, std::vector<std::string>{"@CodeGrp=<5>"});
}

TEST_F(Form1PrintingTest, ThePreviewSwitchWarnsWhenUntickedAndIsSavedAtOnce) {
    PutReports();
    TForm1& f = Form();
    // The rest of the test counts on starting from the ticked state, so that the first click
    // unticks and warns while the second ticks again in silence.
    ASSERT_TRUE(f.Settings.N24);

    f.N24Click();
    EXPECT_FALSE(f.Settings.N24);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain",
                     "message: Подумай, Бестолочь !  У тебя есть лишняя бумага и краска для принтера ?"}));
    // The file is read while the form is still open, so the click itself must have written it and
    // not the closing of the form.
    EXPECT_EQ(PreviewKey(), "Preview=0");
    dialogs.AnswerConfirm(Answer::Ok);
    f.N7Click();
    // Unticking the preview does not remove the paper question: the prepared answer is used up
    // here as well.
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_FALSE(recorder.runs[0].preview);  // printed at once, one copy
    EXPECT_EQ(recorder.runs[0].copies, 1);

    dialogs.ClearTranscript();
    f.N24Click();
    EXPECT_TRUE(f.Settings.N24);
    EXPECT_TRUE(dialogs.Transcript().empty());
    EXPECT_EQ(PreviewKey(), "Preview=1");
    dialogs.AnswerConfirm(Answer::Ok);
    f.N7Click();
    ASSERT_EQ(recorder.runs.size(), 2u);
    EXPECT_TRUE(recorder.runs[1].preview);
}

TEST_F(Form1PrintingTest, ASettingsFileThatCannotBeWrittenIsReportedAfterTheToggle) {
    // Opening a directory for writing fails for every user, which makes the failure certain
    // without changing permissions.
    std::filesystem::create_directory(dir / "Kalvinor.ini");  // a directory where the file goes
    TForm1& f = Form();
    f.N24Click();
    // The switch keeps its new position although it could not be saved. The error comes last,
    // after the beep and the warning.
    EXPECT_FALSE(f.Settings.N24);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain",
                     "message: Подумай, Бестолочь !  У тебя есть лишняя бумага и краска для принтера ?",
                     "standard error [Kalvinor]: Unable to write to " + dir.dir() + "Kalvinor.ini."}));
}

TEST_F(Form1PrintingTest, TheRuntimeIsStartedThroughTheFormsStarterAndAFailureIsShown) {
    PutReports();
    FillCatalogue();
    test::RecordingStarter starter;
    // The runtime is left out of the ports here, so the form has to start the report program
    // through the starter. The Form() helper cannot be used, since it puts in the recorder.
    form = std::make_unique<TForm1>(FormPorts{dialogs, clock, RegionalSettings{}, &starter}, dir.dir());
    form->FormCreate();
    MoveTo(form->DataSource1, 12);
    dialogs.ClearTranscript();

    dialogs.AnswerConfirm(Answer::Ok);
    form->N15Click();
    ASSERT_EQ(starter.calls.size(), 1u);
    // Only the end of the name is compared, because the directory before it depends on where the
    // tests run.
    EXPECT_TRUE(starter.calls[0].program.ends_with("kalvinor-report")) << starter.calls[0].program;
    // The initial value travels as an argument of its own behind "--value". "--preview" is there
    // because the switch is still ticked.
    EXPECT_EQ(starter.calls[0].arguments,
              (std::vector<std::string>{dir.dir() + "LGrp.RPT", "--value", "@CodeGrp=<12>",
                                        "--preview"}));

    starter.result = start_result::kFileNotFound;
    dialogs.ClearTranscript();
    dialogs.AnswerConfirm(Answer::Ok);
    form->N7Click();
    // The first line is the paper question and the second the error, so the start is tried only
    // after the answer.
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    // The message repeats the command line as it was tried. This report has no initial value, so
    // "--value" is absent, and kFileNotFound appears as the number 2.
    EXPECT_EQ(dialogs.Transcript()[1],
              "standard error [Kalvinor]: Не удается запустить программу отчетов: " +
                  starter.calls[1].program + " " + dir.dir() + "LAll.RPT --preview (код ошибки 2).");
}

TEST_F(Form1PrintingTest, AHalfTypedRowThatCannotBeStoredEndsTheCommandFirst) {
    PutReports();
    FillCatalogue();
    TForm1& f = Form();
    f.N8Click();  // edit mode
    MoveTo(f.DataSource1, 12);
    dialogs.ClearTranscript();
    f.Table3.Append();  // a new item row without its required code
    f.Table3.SetText("NAME", "Без кода"_w);
    // The command first tries to store the open row, which fails for want of the code. No answer
    // is prepared, and the single line shows that the paper question was not reached.
    f.N16Click();
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_TRUE(dialogs.Transcript()[0].starts_with("standard error")) << dialogs.Transcript()[0];
    EXPECT_TRUE(recorder.runs.empty());

    // The preview switch: no beep, no toggle, the settings file left as it was.
    const std::string ini = test::ReadFile(dir / "Kalvinor.ini");
    // The marker tells an untouched file from one written anew with the same settings, since a
    // file built from the settings alone would lose it.
    test::WriteFile(dir / "Kalvinor.ini", ini + "; marker\r\n");
    dialogs.ClearTranscript();
    // The row is still waiting to be stored, so this click meets the same error. It has to come
    // before the toggle, or the switch would change although the command was broken off.
    f.N24Click();
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_TRUE(dialogs.Transcript()[0].starts_with("standard error")) << dialogs.Transcript()[0];
    EXPECT_TRUE(f.Settings.N24);
    EXPECT_EQ(test::ReadFile(dir / "Kalvinor.ini"), ini + "; marker\r\n");
}

}  // namespace
}  // namespace kalv

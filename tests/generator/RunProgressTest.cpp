// What the document runs tell the progress port: the stages with their totals, every section
// (and, in a set, every document) as it is written, the final figures, and the end before the
// final notice; and that a run with a progress port writes the very bytes and shows the very
// boxes of a run without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "generator/GeneratorFixture.h"
#include "settings/SettingsFile.h"
#include "support/FixedPorts.h"
#include "support/RecordingProgress.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;
using Kind = RecordingProgress::Kind;
using Totals = std::vector<std::optional<std::uint64_t>>;

enum class Scope { Subgroup, Group, All };

struct ProgressCase {
    const char* name;
    Scope scope;
    bool set;       // option (1): a document set
    bool option2;   // option (2): a document per subgroup
    Totals totals;  // of each stage's Begin
    std::vector<std::string> steps;  // every step's detail, in order
};

// The sample catalogue: group 1 with subgroups 1 and 2, group 2 without, group 3 with one.
const ProgressCase kCases[] = {
    {"subgroup", Scope::Subgroup, false, false, {1}, {"Разделов: 1 из 1", "Разделов: 1 из 1"}},
    {"group", Scope::Group, false, false, {2},
     {"Разделов: 1 из 2", "Разделов: 2 из 2", "Разделов: 2 из 2"}},
    {"whole list", Scope::All, false, false, {3, 3},
     {"Содержание: групп 1 из 3", "Содержание: групп 2 из 3", "Содержание: групп 3 из 3",
      "Разделов: 1 из 3", "Разделов: 2 из 3", "Разделов: 3 из 3", "Разделов: 3 из 3"}},
    {"subgroup set", Scope::Subgroup, true, false, {1},
     {"Документов: 0 из 1, разделов: 1 из 1", "Документов: 1 из 1, разделов: 1 из 1",
      "Документов: 1 из 1, разделов: 1 из 1"}},
    {"group set (1)", Scope::Group, true, false, {2},
     {"Документов: 0 из 1, разделов: 1 из 2", "Документов: 0 из 1, разделов: 2 из 2",
      "Документов: 1 из 1, разделов: 2 из 2", "Документов: 1 из 1, разделов: 2 из 2"}},
    {"group set (2)", Scope::Group, true, true, {2},
     {"Документов: 1 из 3, разделов: 0 из 2", "Документов: 2 из 3, разделов: 0 из 2",
      "Документов: 2 из 3, разделов: 1 из 2", "Документов: 3 из 3, разделов: 1 из 2",
      "Документов: 3 из 3, разделов: 2 из 2", "Документов: 3 из 3, разделов: 2 из 2"}},
    {"whole list set (1)", Scope::All, true, false, {3, 3},
     {"Содержание: групп 1 из 3", "Содержание: групп 2 из 3", "Содержание: групп 3 из 3",
      "Документов: 1 из 4, разделов: 0 из 3", "Документов: 1 из 4, разделов: 1 из 3",
      "Документов: 1 из 4, разделов: 2 из 3", "Документов: 2 из 4, разделов: 2 из 3",
      "Документов: 3 из 4, разделов: 2 из 3", "Документов: 3 из 4, разделов: 3 из 3",
      "Документов: 4 из 4, разделов: 3 из 3", "Документов: 4 из 4, разделов: 3 из 3"}},
    {"whole list set (2)", Scope::All, true, true, {3, 3},
     {"Содержание: групп 1 из 3", "Содержание: групп 2 из 3", "Содержание: групп 3 из 3",
      "Документов: 1 из 7, разделов: 0 из 3", "Документов: 2 из 7, разделов: 0 из 3",
      "Документов: 3 из 7, разделов: 0 из 3", "Документов: 3 из 7, разделов: 1 из 3",
      "Документов: 4 из 7, разделов: 1 из 3", "Документов: 4 из 7, разделов: 2 из 3",
      "Документов: 5 из 7, разделов: 2 из 3", "Документов: 6 из 7, разделов: 2 из 3",
      "Документов: 7 из 7, разделов: 2 из 3", "Документов: 7 из 7, разделов: 3 из 3",
      "Документов: 7 из 7, разделов: 3 из 3"}},
};

class RunProgressTest : public GeneratorFixture {
protected:
    struct Outcome {
        std::map<std::string, std::string> files;
        Lines transcript;
    };

    std::string Out() const { return dir.dir() + "out/"; }

    // One run of the case's command from group 1, subgroup 1, in a form of its own, into
    // Out() (emptied first); progress may be null.
    Outcome Run(const ProgressCase& c, int rg1, Progress* progress, ScriptedDialogs& dialogs) {
        fs::remove_all(Out());
        fs::create_directories(Out());
        FixedClock clock;
        TForm1 form(FormPorts{dialogs, clock, FixedRegionalSettings(), nullptr, nullptr, progress},
                    dir.dir());
        LoadSettings(dir.dir() + "Kalvinor.ini", form.Settings);
        form.FormCreate();
        form.Settings.RG1 = rg1;
        form.Settings.CheckBox13 = c.set;
        form.Settings.CheckBox14 = c.option2;
        form.Settings.CheckBox16 = true;
        form.Settings.Edit7 = Out();
        if (c.set)
            dialogs.AnswerConfirm(Answer::Ok);
        else
            dialogs.AnswerSave(Out() + "price.htm");
        switch (c.scope) {
            case Scope::Subgroup: form.N17Click(); break;
            case Scope::Group: form.N19Click(); break;
            case Scope::All: form.N18Click(); break;
        }
        return {FilesIn(Out()), dialogs.Transcript()};
    }
};

TEST_F(RunProgressTest, EachRunReportsItsStagesSectionsAndDocumentsAndEndsBeforeTheNotice) {
    AddSampleCatalogue();
    for (const ProgressCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        RecordingProgress progress(&dialogs);
        Run(c, false, &progress, dialogs);

        Totals totals;
        std::vector<std::string> steps;
        for (const auto& e : progress.Of(Kind::kBegin)) totals.push_back(e.total);
        for (const auto& e : progress.Of(Kind::kStep)) steps.push_back(e.text);
        EXPECT_EQ(totals, c.totals);
        EXPECT_EQ(steps, c.steps);
        for (const auto& e : progress.Of(Kind::kBegin))
            EXPECT_EQ(e.text, c.set ? "Создание HTML-документов" : "Создание HTML-документа");

        // Begun after the save dialog, or after the clearing question and the main document's
        // notice; ended once, last, before the beep and "Готово".
        const std::size_t shown_first = c.set ? 2 : 1;
        EXPECT_EQ(progress.events.front().kind, Kind::kBegin);
        EXPECT_EQ(progress.events.front().dialogs_before, shown_first);
        ASSERT_EQ(progress.Of(Kind::kEnd).size(), 1u);
        EXPECT_EQ(progress.events.back().kind, Kind::kEnd);
        EXPECT_EQ(progress.events.back().dialogs_before, shown_first);
        ASSERT_EQ(dialogs.Transcript().size(), shown_first + 2);
        EXPECT_EQ(dialogs.Transcript()[shown_first], "beep plain");
    }
}

TEST_F(RunProgressTest, ARunWithProgressWritesTheSameBytesAndShowsTheSameBoxesAsOneWithout) {
    AddSampleCatalogue();
    for (const ProgressCase& c : kCases) {
        std::optional<std::vector<std::string>> windows_1251_steps;
        for (const int rg1 : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " RG1=" + std::to_string(rg1));
            ScriptedDialogs plain_dialogs, shown_dialogs;
            const Outcome plain = Run(c, rg1, nullptr, plain_dialogs);
            RecordingProgress progress(&shown_dialogs);
            const Outcome shown = Run(c, rg1, &progress, shown_dialogs);
            EXPECT_FALSE(plain.files.empty());
            EXPECT_EQ(shown.files, plain.files);
            EXPECT_EQ(shown.transcript, plain.transcript);
            // Documents are encoded as they are written: every encoding tells the same steps.
            std::vector<std::string> steps;
            for (const auto& e : progress.Of(Kind::kStep)) steps.push_back(e.text);
            if (!windows_1251_steps) windows_1251_steps = steps;
            EXPECT_EQ(steps, *windows_1251_steps);
        }
    }
}

TEST_F(RunProgressTest, AFailedRunEndsTheProgressBeforeItsErrorIsShown) {
    AddSampleCatalogue();
    fs::create_directories(dir / "blocked" / "price.htm");  // a directory where the file goes
    ScriptedDialogs dialogs;
    RecordingProgress progress(&dialogs);
    FixedClock clock;
    TForm1 form(FormPorts{dialogs, clock, FixedRegionalSettings(), nullptr, nullptr, &progress},
                dir.dir());
    form.FormCreate();
    form.Settings.CheckBox13 = true;
    form.Settings.CheckBox16 = false;
    form.Settings.Edit7 = dir.dir() + "blocked/";
    form.N18Click();
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    EXPECT_EQ(dialogs.Transcript()[1].rfind("standard error", 0), 0u) << dialogs.Transcript()[1];
    ASSERT_EQ(progress.Of(Kind::kEnd).size(), 1u);
    EXPECT_EQ(progress.events.back().kind, Kind::kEnd);
    EXPECT_EQ(progress.events.back().dialogs_before, 1u) << "ended before the error box";
}

}  // namespace
}  // namespace kalv::test

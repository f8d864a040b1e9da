// What the import tells the progress port: the items deleted first, then the lines read with
// the bytes of the text as the measure, the end before "Готово !" (and before the box of a file
// that cannot be opened); with the dialogs over the progress, every box comes right after the
// display stepped aside; and the same items and boxes as an import without progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "support/FixedPorts.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using Kind = RecordingProgress::Kind;

constexpr int kLines = 600;
constexpr int kIncorrectLine = 300;

class TextImportProgressTest : public ::testing::Test {
protected:
    TextImportProgressTest() {
        std::filesystem::create_directory(dir / "data");
        CreateCatalogueTables(dir.dir() + "data/");
    }

    // A form in edit mode over group 1, subgroup 3 with three items.
    std::unique_ptr<TForm1> MakeForm(Dialogs& dialogs, Progress* progress) {
        auto form = std::make_unique<TForm1>(
            FormPorts{dialogs, clock, FixedRegionalSettings(), nullptr, nullptr, progress},
            dir.dir());
        form->FormCreate();
        form->N8Click();
        if (form->Table1.IsEmpty()) {
            for (dbase::Table* t : {&form->Table1, &form->Table2}) {
                form->catalogue.InsertByCommand = true;
                t->Append();
                t->SetFieldReadOnly("CODE", false);
                t->SetInteger("CODE", t == &form->Table1 ? 1 : 3);
                t->Post();
                form->catalogue.InsertByCommand = false;
            }
            for (int code : {1, 2, 3}) {
                form->Table3.Append();
                form->Table3.SetInteger("CODE", code);
                form->Table3.Post();
            }
        }
        return form;
    }

    // kLines lines: a comment, an empty line, an incorrect line, the rest items.
    std::string FileText() const {
        std::string text;
        for (int k = 1; k <= kLines; ++k) {
            if (k == 1)
                text += "* items";
            else if (k == 2)
                text += "";
            else if (k == kIncorrectLine)
                text += "x|wrong|1|2|3";
            else
                text += std::to_string(k) + std::string("|Болт М"_w) + std::to_string(k) +
                        std::string("|1.50|шт|note"_w);
            text += "\r\n";
        }
        return text;
    }

    // The bytes up to the end of line k (without its line end).
    static std::uint64_t EndOfLine(const std::string& text, int k) {
        std::size_t at = 0;
        for (int i = 0; i < k; ++i) at = text.find("\r\n", i == 0 ? 0 : at + 2);
        return at;
    }

    std::vector<std::string> Items(TForm1& form) {
        std::vector<std::string> rows;
        for (std::size_t row = 0; row < form.Table3.RowCount(); ++row)
            rows.push_back(Cp1251ToUtf8(form.Table3.GetTextAt(row, "CODE") + "|" +
                                        form.Table3.GetTextAt(row, "NAME") + "|" +
                                        form.Table3.GetTextAt(row, "PRIM")));
        return rows;
    }

    static void Script(ScriptedDialogs& dialogs, const std::string& path) {
        dialogs.AnswerOpen(path).AnswerYesNoCancel(Answer::Yes).AnswerYesNoCancel(Answer::Yes);
    }

    TempDir dir;
    FixedClock clock;
};

TEST_F(TextImportProgressTest, DeletionAndLinesAreReportedAndTheBoxesComeAsWithoutProgress) {
    const std::string text = FileText();
    WriteFile(dir / "items.txt", text);
    const std::string path = dir.dir() + "items.txt";

    ScriptedDialogs plain_dialogs;
    auto plain = MakeForm(plain_dialogs, nullptr);
    plain_dialogs.ClearTranscript();
    Script(plain_dialogs, path);
    plain->N26Click();
    const std::vector<std::string> plain_items = Items(*plain);
    plain.reset();
    ASSERT_EQ(plain_items.size(), static_cast<std::size_t>(kLines - 3));

    ScriptedDialogs dialogs;
    RecordingProgress progress(&dialogs);
    ProgressAwareDialogs over_progress(dialogs, progress);
    auto form = MakeForm(over_progress, &progress);  // the items again as before the import
    for (form->Table3.First(); !form->Table3.Eof();) form->Table3.Delete();
    for (int code : {1, 2, 3}) {
        form->Table3.Append();
        form->Table3.SetInteger("CODE", code);
        form->Table3.Post();
    }
    dialogs.ClearTranscript();
    progress.Clear();
    Script(dialogs, path);
    form->N26Click();
    EXPECT_EQ(Items(*form), plain_items);
    EXPECT_EQ(dialogs.Transcript(), plain_dialogs.Transcript());

    // The three questions, then the stages; the incorrect line's box interrupts the display.
    const auto begins = progress.Of(Kind::kBegin);
    ASSERT_EQ(begins.size(), 2u);
    EXPECT_EQ(begins[0].text, "Импорт из текстового файла");
    EXPECT_EQ(begins[0].total, std::optional<std::uint64_t>(3));
    EXPECT_EQ(begins[0].dialogs_before, 3u);
    EXPECT_EQ(begins[1].total, std::optional<std::uint64_t>(text.size()));

    std::vector<std::pair<std::uint64_t, std::string>> steps;
    for (const auto& e : progress.Of(Kind::kStep)) steps.emplace_back(e.done, e.text);
    const std::vector<std::pair<std::uint64_t, std::string>> expected = {
        {3, "Удалено записей: 3 из 3"},
        {EndOfLine(text, 256), "Прочитано строк: 256"},
        {EndOfLine(text, 512), "Прочитано строк: 512"},
        {text.size(), "Прочитано строк: 600"},
    };
    EXPECT_EQ(steps, expected);

    // The open dialog, the two questions, the incorrect line's box and "Готово !".
    const auto interrupts = progress.Of(Kind::kInterrupt);
    ASSERT_EQ(interrupts.size(), 5u);
    const Lines& shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[3], "beep plain");
    EXPECT_EQ(shown[4], "error: Строка " + std::to_string(kIncorrectLine) + " НЕ корректна");
    EXPECT_EQ(interrupts[3].dialogs_before, 4u) << "right before the box, after its beep";
    EXPECT_EQ(progress.events.back().kind, Kind::kInterrupt);  // before "Готово !": ended already
    ASSERT_EQ(progress.Of(Kind::kEnd).size(), 1u);
    EXPECT_EQ(progress.Of(Kind::kEnd)[0].dialogs_before, 5u) << "ended before the final beep";
    EXPECT_EQ(shown[6], "message: Готово !");
}

TEST_F(TextImportProgressTest, AFileThatCannotBeOpenedEndsTheProgressBeforeItsBox) {
    ScriptedDialogs dialogs;
    RecordingProgress progress(&dialogs);
    auto form = MakeForm(dialogs, &progress);
    dialogs.ClearTranscript();
    Script(dialogs, dir.dir() + "missing.txt");
    form->N26Click();
    ASSERT_EQ(dialogs.Transcript().size(), 4u);
    EXPECT_EQ(dialogs.Transcript()[3].rfind("error: Не вижу файла", 0), 0u);
    ASSERT_EQ(progress.events.size(), 3u);  // the deletion: begin, the final figures, end
    EXPECT_EQ(progress.events[1].text, "Удалено записей: 3 из 3");
    EXPECT_EQ(progress.events[2].kind, Kind::kEnd);
    EXPECT_EQ(progress.events[2].dialogs_before, 3u);
    EXPECT_TRUE(form->Table3.IsEmpty());
}

}  // namespace
}  // namespace kalv::test

#include "support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/dialogs/StandardError.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

TEST(ScriptedDialogs, RecordsEverythingShownInOrderAndAnswersFromTheScript) {
    ScriptedDialogs dialogs;
    dialogs.AnswerConfirm(Answer::Ok)
        .AnswerYesNoCancel(Answer::No)
        .AnswerInput("12")
        .CancelInput()
        .AnswerSave("/tmp/price.htm", 2)
        .CancelOpen();

    // Beeps and messages take nothing from the queue: the six answers above serve the six
    // questions, while the transcript ends with eleven lines.
    dialogs.Beep(BeepKind::Plain);
    EXPECT_EQ(dialogs.ConfirmOkCancel("Очистить каталог ?"_w), Answer::Ok);
    EXPECT_EQ(dialogs.AskYesNoCancel("Заменить ?"_w), Answer::No);
    EXPECT_EQ(dialogs.InputBox("Группа"_w, "Код :"_w, "1"), std::optional<std::string>("12"));
    EXPECT_EQ(dialogs.InputBox("Группа"_w, "Код :"_w, ""), std::nullopt);
    FileDialogState sd1;
    sd1.title = "Сохранить"_w;
    sd1.filter = "HTML|*.htm";
    sd1.default_ext = "htm";
    sd1.file_name = "old.htm";
    sd1.overwrite_prompt = true;
    EXPECT_TRUE(dialogs.SaveFile(sd1));
    // The state goes both ways. The transcript line shows the values passed in ("old.htm", index
    // 1), while the caller gets back the scripted path and filter 2.
    EXPECT_EQ(sd1.file_name, "/tmp/price.htm");
    EXPECT_EQ(sd1.filter_index, 2);
    FileDialogState od1;
    od1.file_name = "keep";
    EXPECT_FALSE(dialogs.OpenFile(od1));
    EXPECT_EQ(od1.file_name, "keep");
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
    dialogs.Beep(BeepKind::CriticalStop);
    dialogs.Message(MessageKind::Error, "Ошибка"_w, "Заголовок"_w);
    // The text goes in without a final full stop and is recorded with one, under the title
    // Kalvinor.
    ShowStandardError(dialogs, "Unable to write to /x/Kalvinor.ini");

    EXPECT_EQ(dialogs.Transcript(),
              (Lines{
                  "beep plain",
                  "confirm: Очистить каталог ? -> ok",
                  "ask: Заменить ? -> no",
                  "input [Группа] Код : \"1\" -> \"12\"",
                  "input [Группа] Код : \"\" -> cancel",
                  "save \"Сохранить\" name=\"old.htm\" filter=\"HTML|*.htm\" index=1 ext=\"htm\" "
                  "flags=overwrite-prompt -> \"/tmp/price.htm\"",
                  "open \"\" name=\"keep\" filter=\"\" index=1 ext=\"\" -> cancel",
                  "message: Готово !",
                  "beep critical-stop",
                  "error [Заголовок]: Ошибка",
                  "standard error [Kalvinor]: Unable to write to /x/Kalvinor.ini.",
              }));
    EXPECT_TRUE(dialogs.ScriptDone());
}

TEST(ScriptedDialogs, FontDialogTakesTheScriptedChoice) {
    ScriptedDialogs dialogs;
    FontChoice chosen{.face = "Arial", .points = 14, .colour = 0x0000FF, .bold = true};
    dialogs.AnswerFont(chosen).CancelFont();
    FontChoice f{.face = "Times New Roman", .points = 12, .italic = true, .underline = true};
    EXPECT_TRUE(dialogs.ChooseFont(f));
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(f.points, 14);
    // The first answer replaced the whole choice, so italic and underline are gone from the second
    // transcript line; cancelling then leaves Arial as it was.
    EXPECT_FALSE(dialogs.ChooseFont(f));
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(dialogs.TranscriptText(),
              "font \"Times New Roman\" 12pt colour=0x000000 italic underline -> \"Arial\" 14pt "
              "colour=0x0000FF bold\n"
              "font \"Arial\" 14pt colour=0x0000FF bold -> cancel\n");
}

TEST(ScriptedDialogs, UnexpectedDialogFailsTheTestAndThrows) {
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            EXPECT_THROW(dialogs.ConfirmOkCancel("?"), UnexpectedDialog);
        },
        "unexpected dialog: confirm: ?");
    // The mismatched question must not use up the open answer. OpenFile takes it before the block
    // ends, since a leftover would raise a second failure and EXPECT_NONFATAL_FAILURE accepts
    // exactly one.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.AnswerOpen("/a");
            EXPECT_THROW(dialogs.AskYesNoCancel("Да?"_w), UnexpectedDialog);
            dialogs.ClearTranscript();
            FileDialogState st;
            dialogs.OpenFile(st);  // the scripted answer is still there, and is used now
        },
        "the script expects next: open -> \"/a\"");
}

TEST(ScriptedDialogs, LeftOverAnswersFailTheTest) {
    // The inner block matters: the leftovers are reported by the destructor, which has to run
    // while the macro is still collecting failures.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.AnswerConfirm(Answer::Cancel).AnswerInput("x");
        },
        "scripted dialog answers left unused:\n  confirm -> cancel\n  input -> \"x\"");
}

}  // namespace
}  // namespace kalv::test

// The dialogs over a progress display: the same boxes, texts and answers as the inner dialogs,
// each box preceded by an interruption of the display; beeps pass without one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/progress/ProgressAwareDialogs.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedDialogs.h"

namespace kalv::test {
namespace {

using Kind = RecordingProgress::Kind;

TEST(ProgressAwareDialogsTest, EveryBoxIsShownByTheInnerDialogsRightAfterTheDisplayStepsAside) {
    ScriptedDialogs inner;
    // The recorder is given the inner dialogs so that each event can note in dialogs_before how
    // many entries they had logged by then.
    RecordingProgress progress(&inner);
    ProgressAwareDialogs dialogs(inner, progress);
    inner.AnswerConfirm(Answer::Ok)
        .AnswerYesNoCancel(Answer::No)
        .AnswerInput("текст"_w)
        .AnswerOpen("/tmp/in.txt")
        .AnswerSave("/tmp/out.htm")
        .CancelFont();

    FileDialogState open_state, save_state;
    FontChoice font;
    // One call for each kind of box. The loop below relies on each call adding one event and one
    // transcript line, so that call i belongs to event i.
    const std::function<void()> calls[] = {
        [&] { dialogs.Message(MessageKind::Plain, "Готово !"_w); },
        [&] { EXPECT_EQ(dialogs.ConfirmOkCancel("Удалить?"_w), Answer::Ok); },
        [&] { EXPECT_EQ(dialogs.AskYesNoCancel("Режим"_w), Answer::No); },
        [&] { EXPECT_EQ(dialogs.InputBox("К", "П", "п"), std::optional<std::string>("текст"_w)); },
        [&] { EXPECT_TRUE(dialogs.OpenFile(open_state)); },
        [&] { EXPECT_TRUE(dialogs.SaveFile(save_state)); },
        [&] { EXPECT_FALSE(dialogs.ChooseFont(font)); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        calls[i]();
        ASSERT_EQ(progress.events.size(), i + 1);
        EXPECT_EQ(progress.events[i].kind, Kind::kInterrupt);
        // The order shows in this number: at i = 3 three boxes came before, so the interruption
        // must have seen 3. Had the box been shown first, it would have seen 4.
        EXPECT_EQ(progress.events[i].dialogs_before, i) << "the display steps aside first";
        EXPECT_EQ(inner.Transcript().size(), i + 1);
    }
    EXPECT_EQ(inner.Transcript().front(), "message: Готово !");
    // The chosen name lands in the caller's own state object, so the wrapper must hand that object
    // on and not a copy.
    EXPECT_EQ(save_state.file_name, "/tmp/out.htm");

    dialogs.Beep(BeepKind::Hand);
    EXPECT_EQ(inner.Transcript().back(), "beep hand");
    // The beep adds a line to the transcript, but the events stay at the seven of the boxes.
    EXPECT_EQ(progress.events.size(), std::size(calls)) << "a beep needs no room";
}

}  // namespace
}  // namespace kalv::test

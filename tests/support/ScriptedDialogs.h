// The scripted Dialogs fake. It records a transcript of everything the program shows, in order,
// and answers the questions, input boxes and file and font dialogs from a script that the test
// gives beforehand. Messages and beeps need no answer: they are only recorded.
//
//   ScriptedDialogs dialogs;
//   dialogs.AnswerConfirm(Answer::Ok).AnswerSave(dir.dir() + "price.htm");
//   ... run the command ...
//   EXPECT_EQ(dialogs.Transcript(), (Lines{"beep plain", "confirm: Очистить? -> ok", ...}));
//
// Answers are consumed in the order given; a dialog that needs an answer when the next scripted
// answer is of another kind, or when the script is used up, fails the test (ADD_FAILURE) and
// throws UnexpectedDialog. A scripted answer left unused when the fake goes fails the test.
//
// Texts given to the script are windows-1251, like every text of the port ("Овощи"_w). The
// transcript is UTF-8, so that tests and failure output read plainly. Transcript lines:
//   beep plain | beep critical-stop | beep hand
//   message: T | information: T | warning: T | error: T | standard error: T
//       a non-empty caption C comes before the colon: "standard error [Kalvinor]: T"
//   confirm: T -> ok|cancel
//   ask: T -> yes|no|cancel
//   input [C] P "proposal" -> "answer"|cancel
//   open|save "title" name="initial" filter="F" index=N ext="E"[ flags=a,b] -> "chosen"|cancel
//       flags: overwrite-prompt, path-must-exist, file-must-exist, create-prompt
//   font "face" 12pt colour=0x0000FF[ bold][ italic][ underline][ strike-out] -> <same>|cancel
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/Dialogs.h"

namespace kalv::test {

using Lines = std::vector<std::string>;

class UnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() = default;
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The script.
    ScriptedDialogs& AnswerConfirm(Answer answer);      // Answer::Ok or Answer::Cancel
    ScriptedDialogs& AnswerYesNoCancel(Answer answer);  // Answer::Yes, No or Cancel
    ScriptedDialogs& AnswerInput(std::string_view text);
    ScriptedDialogs& CancelInput();
    // OK with this full path; filter_index 0 leaves the dialog's filter index as it was.
    ScriptedDialogs& AnswerOpen(std::string_view path, int filter_index = 0);
    ScriptedDialogs& CancelOpen();
    ScriptedDialogs& AnswerSave(std::string_view path, int filter_index = 0);
    ScriptedDialogs& CancelSave();
    ScriptedDialogs& AnswerFont(const FontChoice& choice);
    ScriptedDialogs& CancelFont();

    // What was shown, one UTF-8 line per dialog or beep, in order.
    const Lines& Transcript() const { return transcript_; }
    // The transcript as one text, lines ended by "\n".
    std::string TranscriptText() const;
    void ClearTranscript() { transcript_.clear(); }
    // True when every scripted answer has been used.
    bool ScriptDone() const { return script_.empty(); }

    // Dialogs
    void Beep(BeepKind kind) override;
    void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) override;
    Answer ConfirmOkCancel(std::string_view text) override;
    Answer AskYesNoCancel(std::string_view text) override;
    // Asked as the plain calls; the default button goes to DefaultButtons(), not the transcript.
    Answer ConfirmOkCancelDefault(std::string_view text, Answer default_button) override;
    Answer AskYesNoCancelDefault(std::string_view text, Answer default_button) override;
    // The default button of every question, in order, as "ok", "cancel", "yes" or "no" (the
    // plain calls have their first button: "ok" or "yes").
    const Lines& DefaultButtons() const { return defaults_; }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view proposal) override;
    bool OpenFile(FileDialogState& state) override;
    bool SaveFile(FileDialogState& state) override;
    bool ChooseFont(FontChoice& choice) override;

private:
    enum class Kind { Confirm, YesNoCancel, Input, Open, Save, Font };
    struct Scripted {
        Kind kind;
        bool ok = true;  // false: Cancel (or the Answer below for questions)
        Answer answer = Answer::Ok;
        std::string text;  // input text or chosen path, windows-1251
        int filter_index = 0;
        FontChoice font;
    };

    ScriptedDialogs& Add(Kind kind, bool ok, std::string_view text = {}, int filter_index = 0);
    // The next scripted answer of that kind; fails the test and throws when there is none.
    Scripted Take(Kind kind, const std::string& shown);
    bool FileDialog(Kind kind, FileDialogState& state);
    static std::string Describe(const Scripted& s);

    std::deque<Scripted> script_;
    Lines defaults_;
    Lines transcript_;
};

}  // namespace kalv::test

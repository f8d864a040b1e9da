// ProgressAwareDialogs: the Dialogs of a program that shows progress. Every box and dialog is
// shown by the inner Dialogs, in the same order and with the same texts and answers; before
// each one the progress display is interrupted, so that nothing of it stays over the box.
// Beeps pass straight on.
#pragma once

#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"

namespace kalv {

class ProgressAwareDialogs final : public Dialogs {
public:
    // Both must outlive this.
    ProgressAwareDialogs(Dialogs& inner, Progress& progress) : inner_(inner), progress_(progress) {}

    void Beep(BeepKind kind) override { inner_.Beep(kind); }
    void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) override {
        progress_.Interrupt();
        inner_.Message(kind, text, caption);
    }
    Answer ConfirmOkCancel(std::string_view text) override {
        progress_.Interrupt();
        return inner_.ConfirmOkCancel(text);
    }
    Answer AskYesNoCancel(std::string_view text) override {
        progress_.Interrupt();
        return inner_.AskYesNoCancel(text);
    }
    Answer ConfirmOkCancelDefault(std::string_view text, Answer default_button) override {
        progress_.Interrupt();
        return inner_.ConfirmOkCancelDefault(text, default_button);
    }
    Answer AskYesNoCancelDefault(std::string_view text, Answer default_button) override {
        progress_.Interrupt();
        return inner_.AskYesNoCancelDefault(text, default_button);
    }
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view proposal) override {
        progress_.Interrupt();
        return inner_.InputBox(caption, prompt, proposal);
    }
    bool OpenFile(FileDialogState& state) override {
        progress_.Interrupt();
        return inner_.OpenFile(state);
    }
    bool SaveFile(FileDialogState& state) override {
        progress_.Interrupt();
        return inner_.SaveFile(state);
    }
    bool ChooseFont(FontChoice& choice) override {
        progress_.Interrupt();
        return inner_.ChooseFont(choice);
    }

private:
    Dialogs& inner_;
    Progress& progress_;
};

}  // namespace kalv

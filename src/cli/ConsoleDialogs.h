// The Dialogs port of kalvinor-cli: every box becomes one line on the error stream, in UTF-8;
// every question is answered from ConsoleAnswers, which the command fills from its options.
//
// A question without a prepared answer is answered Cancel (the input box and the file dialogs
// too), so that nothing is changed on the user's behalf; the line shows the answer given.
// ErrorsShown counts the error boxes (error and standard error kinds): a command that showed
// one ends with the refusal exit code.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <string>

#include "platform/dialogs/Dialogs.h"

namespace kalv {

struct ConsoleAnswers {
    Answer ok_cancel = Answer::Cancel;          // ConfirmOkCancel
    Answer yes_no_cancel = Answer::Cancel;      // AskYesNoCancel
    std::deque<Answer> yes_no_cancel_sequence;  // AskYesNoCancel in order, before yes_no_cancel
    std::deque<std::string> inputs;             // input boxes, in order; windows-1251
    std::optional<std::string> open_file;       // full path; windows-1251
    std::optional<std::string> save_file;
};

class ConsoleDialogs : public Dialogs {
  public:
    ConsoleDialogs(std::ostream& err, ConsoleAnswers answers);

    void Beep(BeepKind kind) override;
    void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) override;
    Answer ConfirmOkCancel(std::string_view text) override;
    Answer AskYesNoCancel(std::string_view text) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view proposal) override;
    bool OpenFile(FileDialogState& state) override;
    bool SaveFile(FileDialogState& state) override;
    bool ChooseFont(FontChoice& choice) override;

    int ErrorsShown() const { return errors_shown_; }
    ConsoleAnswers& answers() { return answers_; }

  private:
    void Line(std::string_view tag, std::string_view text);
    bool FileDialog(std::string_view tag, FileDialogState& state,
                    const std::optional<std::string>& answer);

    std::ostream& err_;
    ConsoleAnswers answers_;
    int errors_shown_ = 0;
};

}  // namespace kalv

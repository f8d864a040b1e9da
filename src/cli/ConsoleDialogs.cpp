/*
 * Prints each box as a tagged line and each answer as an indented line below it. Texts from the
 * program arrive in windows-1251 and are converted on output, whereas the tags and answer words
 * written here go out as they are. Queued answers are used up from the front, one per question;
 * the single answers stay in force until the command changes them through answers().
 */
#include "cli/ConsoleDialogs.h"

#include "util/CodePage.h"

namespace kalv {

namespace {

std::string_view AnswerText(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return "OK";
        case Answer::Cancel:
            return "Отмена";
        case Answer::Yes:
            return "Да";
        case Answer::No:
            return "Нет";
    }
    // Reached only by a value outside the four enumerators.
    return "";
}

}  // namespace

// The stream is held by reference and must outlive this object; the answers are moved in and
// owned.
ConsoleDialogs::ConsoleDialogs(std::ostream& err, ConsoleAnswers answers)
    : err_(err), answers_(std::move(answers)) {}

void ConsoleDialogs::Line(std::string_view tag, std::string_view text) {
    if (!tag.empty())
        err_ << tag << ' ';
    err_ << Cp1251ToUtf8(text) << '\n';
    err_.flush();
}

void ConsoleDialogs::Beep(BeepKind) {}

// The caption is dropped: the tag chosen from the kind takes its place.
void ConsoleDialogs::Message(MessageKind kind, std::string_view text, std::string_view) {
    switch (kind) {
        case MessageKind::Plain:
            Line("", text);
            break;
        case MessageKind::Information:
            Line("[информация]", text);
            break;
        case MessageKind::Warning:
            Line("[предупреждение]", text);
            break;
        case MessageKind::Error:
        case MessageKind::StandardError:
            // Both error kinds count, and nothing here lowers the count, so a single error marks
            // the whole run for commands that test ErrorsShown.
            ++errors_shown_;
            Line("[ошибка]", text);
            break;
    }
}

Answer ConsoleDialogs::ConfirmOkCancel(std::string_view text) {
    Line("[вопрос]", text);
    err_ << "  -> " << AnswerText(answers_.ok_cancel) << '\n';
    return answers_.ok_cancel;
}

Answer ConsoleDialogs::AskYesNoCancel(std::string_view text) {
    Answer answer = answers_.yes_no_cancel;
    // With the sequence Yes, No and yes_no_cancel left at Cancel, the first question gets Yes, the
    // second No, and later ones Cancel.
    if (!answers_.yes_no_cancel_sequence.empty()) {
        answer = answers_.yes_no_cancel_sequence.front();
        answers_.yes_no_cancel_sequence.pop_front();
    }
    Line("[вопрос]", text);
    err_ << "  -> " << AnswerText(answer) << '\n';
    return answer;
}

std::optional<std::string> ConsoleDialogs::InputBox(std::string_view caption,
                                                    std::string_view prompt,
                                                    std::string_view proposal) {
    Line("[ввод]",
         std::string(caption) + ": " + std::string(prompt) + " [" + std::string(proposal) + "]");
    // No queued text means Cancel, which differs from a queued empty string: that one is returned
    // as typed text.
    if (answers_.inputs.empty()) {
        err_ << "  -> " << AnswerText(Answer::Cancel) << '\n';
        return std::nullopt;
    }
    std::string text = std::move(answers_.inputs.front());
    answers_.inputs.pop_front();
    err_ << "  -> " << Cp1251ToUtf8(text) << '\n';
    return text;
}

bool ConsoleDialogs::FileDialog(std::string_view tag, FileDialogState& state,
                                const std::optional<std::string>& answer) {
    Line(tag, state.title);
    if (!answer) {
        err_ << "  -> " << AnswerText(Answer::Cancel) << '\n';
        return false;
    }
    // The state's file name is written only when an answer exists, so a cancelled dialog leaves it
    // as it was. The answer is not used up and serves later dialogs of the same sort too.
    state.file_name = *answer;
    err_ << "  -> " << Cp1251ToUtf8(*answer) << '\n';
    return true;
}

bool ConsoleDialogs::OpenFile(FileDialogState& state) {
    return FileDialog("[открыть]", state, answers_.open_file);
}

bool ConsoleDialogs::SaveFile(FileDialogState& state) {
    return FileDialog("[сохранить]", state, answers_.save_file);
}

// ConsoleAnswers has no field for a font, so the choice is always cancelled and left unchanged.
bool ConsoleDialogs::ChooseFont(FontChoice&) {
    Line("[шрифт]", "");
    err_ << "  -> " << AnswerText(Answer::Cancel) << '\n';
    return false;
}

}  // namespace kalv

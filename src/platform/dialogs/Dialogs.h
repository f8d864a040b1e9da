// The Dialogs port: everything the program shows to the user and asks of the user.
//
// All texts are windows-1251. The core decides what is shown and when; an implementation only
// shows it: Qt boxes in the window (gui/), the terminal in kalvinor-cli (cli/), and a scripted
// fake with a transcript in the tests (tests/support/). A call returns when the user has
// answered; nothing here throws except a fake that meets a dialog its script did not expect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kalv {

enum class BeepKind { Plain, CriticalStop, Hand };

// The boxes with an OK button only.
enum class MessageKind {
    Plain,        // a message box with OK and no icon ("Готово !")
    Information,  // information icon
    Warning,      // warning icon
    Error,        // error icon
    StandardError // the standard error box: stop icon, caption = application title
};

enum class Answer { Ok, Cancel, Yes, No };

// The state of a common open or save dialog. It belongs to its owner (OD1 and SD1 live on the
// form); a dialog shows it and, on OK, writes the chosen full path into file_name and the chosen
// filter entry into filter_index.
struct FileDialogState {
    std::string title;
    std::string filter;       // "Описание|*.HTM|Все файлы|*.*": pairs of description and mask
    int filter_index = 1;     // 1-based entry of filter
    std::string default_ext;  // without the dot, "HTM"
    std::string file_name;    // initial and chosen name
    bool overwrite_prompt = false;
    bool path_must_exist = false;
    bool file_must_exist = false;
    bool create_prompt = false;
};

// What the font dialog takes and gives back. colour is a 0x00BBGGRR value.
struct FontChoice {
    std::string face;
    int points = 10;
    std::uint32_t colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void Beep(BeepKind kind) = 0;
    // A box with one OK button. caption may be empty: the implementation's usual caption.
    virtual void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) = 0;
    // A confirmation box with OK and Cancel: Answer::Ok or Answer::Cancel.
    virtual Answer ConfirmOkCancel(std::string_view text) = 0;
    // A confirmation box with Yes, No and Cancel.
    virtual Answer AskYesNoCancel(std::string_view text) = 0;
    // The same two boxes for a question whose first answer deletes or replaces data: the
    // default button (the one Enter presses) is default_button, the safe answer (Cancel, or No),
    // instead of the first. An implementation whose boxes have no default button asks as the
    // plain calls do.
    virtual Answer ConfirmOkCancelDefault(std::string_view text, Answer default_button) {
        (void)default_button;
        return ConfirmOkCancel(text);
    }
    virtual Answer AskYesNoCancelDefault(std::string_view text, Answer default_button) {
        (void)default_button;
        return AskYesNoCancel(text);
    }
    // The input box: the edited text on OK, nothing on Cancel.
    virtual std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                                std::string_view proposal) = 0;
    // Common file dialogs: true on OK (state.file_name is then the chosen full path).
    virtual bool OpenFile(FileDialogState& state) = 0;
    virtual bool SaveFile(FileDialogState& state) = 0;
    // The font dialog: true on OK with choice filled in; false leaves choice as it was.
    virtual bool ChooseFont(FontChoice& choice) = 0;
};

}  // namespace kalv

/*
 * Plays the user for code that opens dialogs: a test queues answers beforehand, and each dialog
 * takes the next one from the front of the queue. Take insists that the kind matches, so the order
 * of the dialogs is tested too. Each dialog, message and beep adds a line to the transcript, in
 * UTF-8, which tests compare as text. Dialogs that do not match the script fail the test at once,
 * and answers left over fail it when the object is destroyed.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Texts arrive from the program in CP1251, while the transcript and the test sources are UTF-8.
std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
std::string Quoted(std::string_view cp1251) { return "\"" + U(cp1251) + "\""; }

const char* AnswerName(Answer a) {
    switch (a) {
        case Answer::Ok: return "ok";
        case Answer::Cancel: return "cancel";
        case Answer::Yes: return "yes";
        case Answer::No: return "no";
    }
    return "?";
}

std::string FontText(const FontChoice& f) {
    char colour[16];
    // Six hex digits at least, so 255 is written 0x0000FF. Even a full 32-bit value takes 10
    // characters and fits the buffer.
    std::snprintf(colour, sizeof colour, "0x%06X", static_cast<unsigned>(f.colour));
    std::string s = Quoted(f.face) + " " + std::to_string(f.points) + "pt colour=" + colour;
    if (f.bold) s += " bold";
    if (f.italic) s += " italic";
    if (f.underline) s += " underline";
    if (f.strike_out) s += " strike-out";
    return s;
}

std::string FileDialogText(const char* verb, const FileDialogState& st) {
    std::string s = std::string(verb) + " " + Quoted(st.title) + " name=" + Quoted(st.file_name) +
                    " filter=" + Quoted(st.filter) + " index=" + std::to_string(st.filter_index) +
                    " ext=" + Quoted(st.default_ext);
    std::string flags;
    // Joins the names of the set flags with commas, as in "overwrite-prompt,path-must-exist". With
    // none set the flags part is left out altogether.
    auto flag = [&flags](bool on, const char* name) {
        if (!on) return;
        if (!flags.empty()) flags += ',';
        flags += name;
    };
    flag(st.overwrite_prompt, "overwrite-prompt");
    flag(st.path_must_exist, "path-must-exist");
    flag(st.file_must_exist, "file-must-exist");
    flag(st.create_prompt, "create-prompt");
    if (!flags.empty()) s += " flags=" + flags;
    return s;
}

}  // namespace

// Unused answers mean that a dialog the test counted on never came. The failure is only recorded,
// since a destructor must not throw.
ScriptedDialogs::~ScriptedDialogs() {
    if (script_.empty()) return;
    std::string left;
    for (const auto& s : script_) left += "\n  " + Describe(s);
    ADD_FAILURE() << "scripted dialog answers left unused:" << left
                  << "\ntranscript:\n" << TranscriptText();
}

std::string ScriptedDialogs::TranscriptText() const {
    std::string text;
    for (const auto& line : transcript_) text += line + "\n";
    return text;
}

// All the scripting calls end here. With ok false the entry stands for a cancelled dialog and its
// text is not used. Returning the object lets a test chain its answers.
ScriptedDialogs& ScriptedDialogs::Add(Kind kind, bool ok, std::string_view text, int filter_index) {
    Scripted s;
    s.kind = kind;
    s.ok = ok;
    s.text = std::string(text);
    s.filter_index = filter_index;
    script_.push_back(std::move(s));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::AnswerConfirm(Answer answer) {
    Add(Kind::Confirm, true);
    // Add has just put the entry at the back of the queue, so the answer is filled in there.
    script_.back().answer = answer;
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerYesNoCancel(Answer answer) {
    Add(Kind::YesNoCancel, true);
    script_.back().answer = answer;
    return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerInput(std::string_view text) {
    return Add(Kind::Input, true, text);
}
ScriptedDialogs& ScriptedDialogs::CancelInput() { return Add(Kind::Input, false); }
ScriptedDialogs& ScriptedDialogs::AnswerOpen(std::string_view path, int filter_index) {
    return Add(Kind::Open, true, path, filter_index);
}
ScriptedDialogs& ScriptedDialogs::CancelOpen() { return Add(Kind::Open, false); }
ScriptedDialogs& ScriptedDialogs::AnswerSave(std::string_view path, int filter_index) {
    return Add(Kind::Save, true, path, filter_index);
}
ScriptedDialogs& ScriptedDialogs::CancelSave() { return Add(Kind::Save, false); }
ScriptedDialogs& ScriptedDialogs::AnswerFont(const FontChoice& choice) {
    Add(Kind::Font, true);
    script_.back().font = choice;
    return *this;
}
ScriptedDialogs& ScriptedDialogs::CancelFont() { return Add(Kind::Font, false); }

// Describes a queued answer for failure reports; the transcript lines are built by the dialogs
// themselves.
std::string ScriptedDialogs::Describe(const Scripted& s) {
    switch (s.kind) {
        case Kind::Confirm: return std::string("confirm -> ") + AnswerName(s.answer);
        case Kind::YesNoCancel: return std::string("ask -> ") + AnswerName(s.answer);
        case Kind::Input: return "input -> " + (s.ok ? Quoted(s.text) : "cancel");
        case Kind::Open: return "open -> " + (s.ok ? Quoted(s.text) : "cancel");
        case Kind::Save: return "save -> " + (s.ok ? Quoted(s.text) : "cancel");
        case Kind::Font: return "font -> " + (s.ok ? FontText(s.font) : "cancel");
    }
    return "?";
}

// Hands out the next answer if it is of the kind asked for. Otherwise it notes the dialog as
// unexpected, fails the test and throws, because there is no answer the calling code could go on
// with. The front entry stays in the queue then, so the destructor reports it too.
ScriptedDialogs::Scripted ScriptedDialogs::Take(Kind kind, const std::string& shown) {
    if (script_.empty() || script_.front().kind != kind) {
        // Noted before the failure is reported, so that the transcript printed there already ends
        // with this dialog.
        transcript_.push_back(shown + " -> (unexpected)");
        const std::string next =
            script_.empty() ? "the script has no answer left" : "the script expects next: " +
                                                                    Describe(script_.front());
        ADD_FAILURE() << "unexpected dialog: " << shown << "\n" << next << "\ntranscript:\n"
                      << TranscriptText();
        throw UnexpectedDialog("unexpected dialog: " + shown);
    }
    Scripted s = std::move(script_.front());
    script_.pop_front();
    return s;
}

// Beeps and messages need no scripted answer; they are only noted.
void ScriptedDialogs::Beep(BeepKind kind) {
    switch (kind) {
        case BeepKind::Plain: transcript_.push_back("beep plain"); break;
        case BeepKind::CriticalStop: transcript_.push_back("beep critical-stop"); break;
        case BeepKind::Hand: transcript_.push_back("beep hand"); break;
    }
}

void ScriptedDialogs::Message(MessageKind kind, std::string_view text, std::string_view caption) {
    std::string line;
    switch (kind) {
        case MessageKind::Plain: line = "message"; break;
        case MessageKind::Information: line = "information"; break;
        case MessageKind::Warning: line = "warning"; break;
        case MessageKind::Error: line = "error"; break;
        case MessageKind::StandardError: line = "standard error"; break;
    }
    // The caption appears only when there is one: "error: text" without it, "error [caption]:
    // text" with it.
    if (!caption.empty()) line += " [" + U(caption) + "]";
    transcript_.push_back(line + ": " + U(text));
}

Answer ScriptedDialogs::ConfirmOkCancelDefault(std::string_view text, Answer default_button) {
    Answer answer = ConfirmOkCancel(text);
    // The plain call has just added its own default, and this replaces it with the button really
    // asked for, so defaults_ keeps one entry per question. If the plain call throws, the entry
    // stays as "ok".
    defaults_.back() = AnswerName(default_button);
    return answer;
}

Answer ScriptedDialogs::AskYesNoCancelDefault(std::string_view text, Answer default_button) {
    Answer answer = AskYesNoCancel(text);
    defaults_.back() = AnswerName(default_button);
    return answer;
}

Answer ScriptedDialogs::ConfirmOkCancel(std::string_view text) {
    defaults_.push_back("ok");
    const std::string shown = "confirm: " + U(text);
    const Scripted s = Take(Kind::Confirm, shown);
    transcript_.push_back(shown + " -> " + AnswerName(s.answer));
    return s.answer;
}

Answer ScriptedDialogs::AskYesNoCancel(std::string_view text) {
    // Added before Take, so an unexpected question is counted as well. Yes is the default button
    // unless AskYesNoCancelDefault overwrites it.
    defaults_.push_back("yes");
    const std::string shown = "ask: " + U(text);
    const Scripted s = Take(Kind::YesNoCancel, shown);
    transcript_.push_back(shown + " -> " + AnswerName(s.answer));
    return s.answer;
}

std::optional<std::string> ScriptedDialogs::InputBox(std::string_view caption,
                                                     std::string_view prompt,
                                                     std::string_view proposal) {
    const std::string shown = "input [" + U(caption) + "] " + U(prompt) + " " + Quoted(proposal);
    const Scripted s = Take(Kind::Input, shown);
    transcript_.push_back(shown + " -> " + (s.ok ? Quoted(s.text) : "cancel"));
    // A cancelled box gives no value, which differs from an accepted empty text.
    if (!s.ok) return std::nullopt;
    return s.text;
}

// Serves both file dialogs. On cancel the caller's state stays as it was.
bool ScriptedDialogs::FileDialog(Kind kind, FileDialogState& state) {
    const std::string shown = FileDialogText(kind == Kind::Open ? "open" : "save", state);
    const Scripted s = Take(kind, shown);
    transcript_.push_back(shown + " -> " + (s.ok ? Quoted(s.text) : "cancel"));
    if (!s.ok) return false;
    state.file_name = s.text;
    // A scripted index of 0 leaves the filter that the caller proposed; any other number stands
    // for the user picking a filter.
    if (s.filter_index != 0) state.filter_index = s.filter_index;
    return true;
}

bool ScriptedDialogs::OpenFile(FileDialogState& state) { return FileDialog(Kind::Open, state); }
bool ScriptedDialogs::SaveFile(FileDialogState& state) { return FileDialog(Kind::Save, state); }

// The line shows the proposed font and then the chosen one, so a test can check both. The caller's
// font is replaced only when the dialog was accepted.
bool ScriptedDialogs::ChooseFont(FontChoice& choice) {
    const std::string shown = "font " + FontText(choice);
    const Scripted s = Take(Kind::Font, shown);
    transcript_.push_back(shown + " -> " + (s.ok ? FontText(s.font) : "cancel"));
    if (!s.ok) return false;
    choice = s.font;
    return true;
}

}  // namespace kalv::test

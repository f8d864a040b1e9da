// The Dialogs port in the window: Qt message boxes, the input box, Qt's file dialogs and our
// own font dialog, all modal over the given parent. Standard buttons read in Russian once Qt's
// Russian translations are installed (main.cpp). A box without a caption takes the application
// title. File names are windows-1251, like every path of the program.
//
// File dialogs open in the folder of the name they are given when it has one that exists, else
// in the folder of the current document (SetDocumentFolder), else in the user's home. On this
// platform "*.*" matches every name (also one without a dot), and a programs entry ("*.EXE")
// lists every file, since programs here have no extension; no default extension is added to a
// name chosen under either entry. The input box is at least as wide as its caption.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/dialogs/Dialogs.h"

namespace kalv::gui {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // Where the current document lives: a path (windows-1251) whose folder file dialogs start in.
    void SetDocumentFolder(std::function<std::string()> document) { document_ = std::move(document); }
    // The folder a file dialog starts in when its name has none.
    QString DefaultFolder() const;

    void Beep(BeepKind kind) override;
    void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) override;
    Answer ConfirmOkCancel(std::string_view text) override;
    Answer AskYesNoCancel(std::string_view text) override;
    Answer ConfirmOkCancelDefault(std::string_view text, Answer default_button) override;
    Answer AskYesNoCancelDefault(std::string_view text, Answer default_button) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view proposal) override;
    bool OpenFile(FileDialogState& state) override;
    bool SaveFile(FileDialogState& state) override;
    bool ChooseFont(FontChoice& choice) override;

private:
    bool RunFileDialog(FileDialogState& state, bool save);
    QPointer<QWidget> parent_;
    std::function<std::string()> document_;
};

// One entry of a file dialog's filter as the Qt dialog shows it.
struct QtFileFilter {
    QString text;       // "HTML - файлы (*.HTM *.htm)"
    bool programs;      // the entry is for programs (listed as every file)
    QString extension;  // "HTM" for an entry of one extension, else empty
};
std::vector<QtFileFilter> QtFileFilters(std::string_view filter);

// The Qt name filters of a filter text "Описание|*.HTM|Все файлы|*.*", one per entry, each
// listing its masks in both letter cases (the program's masks are case-blind); "*.*" and the
// programs masks become "*".
QStringList QtNameFilters(std::string_view filter);

}  // namespace kalv::gui

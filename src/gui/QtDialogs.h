// The Dialogs port in the window: Qt message boxes, the input box, Qt's file dialogs and our
// own font dialog, all modal over the given parent. Standard buttons read in Russian once Qt's
// Russian translations are installed (main.cpp). A box without a caption takes the application
// title. File names are windows-1251, like every path of the program.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialogs/Dialogs.h"

namespace kalv::gui {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Beep(BeepKind kind) override;
    void Message(MessageKind kind, std::string_view text, std::string_view caption = {}) override;
    Answer ConfirmOkCancel(std::string_view text) override;
    Answer AskYesNoCancel(std::string_view text) override;
    std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                        std::string_view proposal) override;
    bool OpenFile(FileDialogState& state) override;
    bool SaveFile(FileDialogState& state) override;
    bool ChooseFont(FontChoice& choice) override;

private:
    bool RunFileDialog(FileDialogState& state, bool save);
    QPointer<QWidget> parent_;
};

// The Qt name filters of a filter text "Описание|*.HTM|Все файлы|*.*", one per entry, each
// listing its masks in both letter cases (the program's masks are case-blind).
QStringList QtNameFilters(std::string_view filter);

}  // namespace kalv::gui

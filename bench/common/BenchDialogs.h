// A Dialogs port for the benchmarks: every box is printed to standard error and counted, every
// question is answered Cancel, no dialog is shown.
#pragma once

#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dialogs/Dialogs.h"

namespace kalv::bench {

class BenchDialogs : public Dialogs {
  public:
    void Beep(BeepKind) override {}
    void Message(MessageKind, std::string_view text, std::string_view) override {
        std::cerr << "shown: " << text << '\n';
        ++shown;
    }
    Answer ConfirmOkCancel(std::string_view) override { return Answer::Cancel; }
    Answer AskYesNoCancel(std::string_view) override { return Answer::Cancel; }
    std::optional<std::string> InputBox(std::string_view, std::string_view,
                                        std::string_view) override {
        return std::nullopt;
    }
    bool OpenFile(FileDialogState&) override { return false; }
    bool SaveFile(FileDialogState&) override { return false; }
    bool ChooseFont(FontChoice&) override { return false; }
    int shown = 0;
};

}  // namespace kalv::bench

// TForm1: the window's own handlers: the start-up screen check, the page change, the greeting
// marquee, the About box, the grids' exits and the four style pickers.
#include "app/TForm1.h"
#include "settings/SettingsFile.h"
#include "settings/StylePicker.h"
#include "util/CodePage.h"

namespace kalv {

// One side too small is enough: 1024x599 gives the notice, 800x600 does not. On a large enough
// screen the caption that Label14 starts with is cleared; otherwise it stays until the first
// marquee step replaces it.
void TForm1::CheckScreenSize() {
    if (Screen.Width < 800 || Screen.Height < 600) {
        dialogs().Beep(BeepKind::Plain);
        dialogs().Message(MessageKind::Plain,
                          "Внимание! Эта программа ориентирована на работу при разрешении экрана 800x600 точек."_w);
    } else {
        Label14.Caption.clear();
    }
}

// The page is set last, so an error in posting or saving leaves PageIndex on the old page, which
// is what TN1Change reports by false.
void TForm1::ChangePage(int page) {
    PostPendingEdits();
    SaveSettings(SettingsPath(), Settings);
    TN1.PageIndex = page;
}

bool TForm1::TN1Change(int page) {
    return RunHandler([this, page] { ChangePage(page); });
}

// Label14 does not change here; the first timer tick shows the first step.
void TForm1::StartGreeting() {
    marquee.Start(Greeting());
    Timer1.Enabled = true;
}

void TForm1::Timer1Timer() {
    // Stopped for the length of the step and started again after it, so the next interval counts
    // from the end of this one.
    Timer1.Enabled = false;
    Label14.Caption = marquee.Step();
    Timer1.Enabled = true;
}

void TForm1::N3Click() {
    RunHandler([this] {
        PostPendingEdits();
        // The view may have set no About box; the edits are posted all the same.
        if (ShowAboutBox) ShowAboutBox();
    });
}

// Leaving a grid posts the pending edits of the whole catalogue, not of that grid alone.
void TForm1::DBGrid1Exit() { RunHandler([this] { PostPendingEdits(); }); }
void TForm1::DBGrid2Exit() { RunHandler([this] { PostPendingEdits(); }); }
void TForm1::DBGrid3Exit() { RunHandler([this] { PostPendingEdits(); }); }

// The four buttons differ only in their column: button n passes Edit, SpinEdit and ListBox n with
// check boxes 3n-2 to 3n, so the third takes 7, 8 and 9. Nothing is saved here; a later page
// change or the closing of the window writes the settings file.
void TForm1::BitBtn1Click() {
    RunHandler([this] {
        SettingsPages& s = Settings;
        PickTextStyle({s.Edit1, s.SpinEdit1, s.ListBox1, s.CheckBox1, s.CheckBox2, s.CheckBox3}, dialogs());
    });
}

void TForm1::BitBtn2Click() {
    RunHandler([this] {
        SettingsPages& s = Settings;
        PickTextStyle({s.Edit2, s.SpinEdit2, s.ListBox2, s.CheckBox4, s.CheckBox5, s.CheckBox6}, dialogs());
    });
}

void TForm1::BitBtn3Click() {
    RunHandler([this] {
        SettingsPages& s = Settings;
        PickTextStyle({s.Edit3, s.SpinEdit3, s.ListBox3, s.CheckBox7, s.CheckBox8, s.CheckBox9}, dialogs());
    });
}

void TForm1::BitBtn4Click() {
    RunHandler([this] {
        SettingsPages& s = Settings;
        PickTextStyle({s.Edit4, s.SpinEdit4, s.ListBox4, s.CheckBox10, s.CheckBox11, s.CheckBox12}, dialogs());
    });
}

}  // namespace kalv

// TForm1: viewing and editing documents ("Посмотреть в Браузере", "HTML-код",
// "Редактировать в HTML-редакторе") and the choice of the external HTML editor.
#include "app/TForm1.h"
#include "launch/DocumentViewing.h"
#include "platform/starter/SystemProgramStarter.h"
#include "settings/SettingsFile.h"

namespace kalv {
namespace {

// The frame of the three viewing commands, which differ only in the viewer. An error in posting or
// saving reaches the guard before anything is opened.
void ViewingCommand(TForm1& form, DocumentViewer viewer) {
    form.RunHandler([&] {
        form.PostPendingEdits();
        SaveSettings(form.SettingsPath(), form.Settings);
        ViewDocument(viewer, form.OD1, form.Settings.SD1FileName, form.Settings.HtmlEditorName,
                     form.starter(), form.dialogs());
    });
}

}  // namespace

// A starter given in the ports wins. Otherwise one is made at the first call and kept by the form,
// so the returned reference stays good as long as the form does.
ProgramStarter& TForm1::starter() {
    if (ports_.starter) return *ports_.starter;
    if (!own_starter_) own_starter_ = std::make_unique<SystemProgramStarter>();
    return *own_starter_;
}

void TForm1::N21Click() { ViewingCommand(*this, DocumentViewer::Browser); }
void TForm1::HTML3Click() { ViewingCommand(*this, DocumentViewer::Notepad); }
void TForm1::HTML2Click() { ViewingCommand(*this, DocumentViewer::HtmlEditor); }

void TForm1::BitBtn5Click() {
    RunHandler([this] {
        PostPendingEdits();
        // When no editor is chosen, neither Edit6 nor the settings file is touched.
        if (!ChooseHtmlEditor(OD1, Settings.HtmlEditorName, dialogs())) return;
        Settings.Edit6 = Settings.HtmlEditorName;
        SaveSettings(SettingsPath(), Settings);
    });
}

}  // namespace kalv

// TForm1: the document commands of the "HTML-файл" menu and the two option rules.
#include <string>

#include "app/TForm1.h"
#include "generator/DocumentRuns.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

// The form as the document runs see it.
class FormDocumentHost final : public DocumentRunHost {
public:
    explicit FormDocumentHost(TForm1& form) : form_(form) {}

    // Made at each call from the form's live settings and tables.
    WriterContext Writer() override {
        return WriterContext{form_.Settings, form_.Table1, form_.Table2, form_.Table3,
                             form_.regional().decimal_separator};
    }
    Dialogs& GetDialogs() override { return form_.dialogs(); }
    FileDialogState& SaveDialog() override { return form_.SD1; }
    const std::string& CurrentDocumentName() const override {
        return form_.Settings.CurrentDocumentName;
    }
    // Keeps four copies of the name equal: the current document, the text of Edit5, the
    // SD1FileName that the viewing commands hand to ViewDocument, and the file name in the save
    // dialog's state.
    void SetCurrentDocumentName(const std::string& path) override {
        form_.Settings.CurrentDocumentName = path;  // CurrentDocumentName
        form_.Settings.Edit5 = path;
        form_.Settings.SD1FileName = path;
        form_.SD1.file_name = path;
    }
    void RememberPosition() override { position_ = form_.catalogue.RememberPosition(); }
    // Needs an earlier RememberPosition on the same host; without it position_ is still the
    // default one. The index of Table3 is put back to IDTHIS while the tables are closed, and the
    // position is sought only after they are open again.
    void ReturnToRememberedPosition() override {
        form_.catalogue.CloseTables();
        form_.Table3.SetIndexName("IDTHIS");
        form_.catalogue.OpenTables();
        form_.catalogue.ReturnToPosition(position_);
    }
    Progress* GetProgress() override { return form_.progress(); }
    ProtectedFiles ProgramFiles() const override { return form_.ProgramFiles(); }

private:
    TForm1& form_;
    // Lives as long as the host, which is made for a single command.
    CataloguePosition position_;
};

using Run = void (*)(DocumentRunHost&);

// The frame of N17Click, N19Click and N18Click.
void DocumentCommand(TForm1& form, Run single, Run separate) {
    form.RunHandler([&] {
        // Posted before the run, so that an edit still pending in a grid is in the tables the
        // document is made from.
        form.PostPendingEdits();
        SaveSettings(form.SettingsPath(), form.Settings);
        // The same values that OpenCatalogue sets.
        form.catalogue.InsertByCommand = false;
        form.catalogue.ConfirmDelete = true;
        FormDocumentHost host(form);
        // Either option is enough for the separate run; the single one needs both off.
        if (form.Settings.CheckBox13 || form.Settings.CheckBox14)
            separate(host);
        else
            single(host);
    });
}

}  // namespace

// The first routine of each pair makes the single document, the second the separate ones.
void TForm1::N17Click() { DocumentCommand(*this, RunSubgroupDocument, RunSubgroupSeparate); }
void TForm1::N19Click() { DocumentCommand(*this, RunGroupDocument, RunGroupSeparate); }
void TForm1::N18Click() { DocumentCommand(*this, RunWholeListDocument, RunWholeListSeparate); }

// Of the four combinations only one gives the notice: CheckBox13 off while CheckBox14 is on. It is
// a notice and no more, as neither box is changed.
void TForm1::CheckBox13Click() {
    RunHandler([this] {
        if (!Settings.CheckBox13 && Settings.CheckBox14) {
            dialogs().Beep(BeepKind::Plain);
            dialogs().Message(MessageKind::Plain,
                              "Если вклчен (2), то логично предположить, что (1), также должен "
                              "быть включен !  Или нет ?"_w);
        }
    });
}

// Turning on (2) turns on (1) too. CheckBox13Click then finds CheckBox13 set, so its notice does
// not appear. Turning off (2) leaves (1) as it is.
void TForm1::CheckBox14Click() {
    RunHandler([this] {
        if (Settings.CheckBox14 && !Settings.CheckBox13) {
            Settings.CheckBox13 = true;  // the box's own click rule follows, as on the window
            CheckBox13Click();
        }
    });
}

}  // namespace kalv

// TForm1: construction, the guard, creation and closing.
#include "app/TForm1.h"

#include <exception>

#include "platform/dbase/Database.h"
#include "platform/dbase/MemoFile.h"
#include "platform/dialogs/StandardError.h"
#include "settings/SettingsFile.h"

namespace kalv {

namespace {

// Returns dir with a final "/", so that paths can be made by plain appending: "/opt/k" becomes
// "/opt/k/", "/opt/k/" stays as it is, and an empty dir becomes "/".
std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

// The members are made in the order the class declares them, whatever the order here. ProgramDir,
// Label1 and EditSGrp must stay declared before catalogue, which is built from them, and catalogue
// before the references bound to its tables and data sources. ports_ is declared last, so
// catalogue has to read the parameter ports.
TForm1::TForm1(FormPorts ports, std::string program_dir)
    : ProgramDir(WithSlash(std::move(program_dir))),
      catalogue(CatalogueContext{ports.dialogs, ports.clock, ports.regional,
                                 dbase::AliasDirectory(ProgramDir), EditSGrp.Text,
                                 Label1.Caption}),
      Table1(catalogue.Table1),
      Table2(catalogue.Table2),
      Table3(catalogue.Table3),
      DataSource1(catalogue.DataSource1),
      DataSource2(catalogue.DataSource2),
      DataSource3(catalogue.DataSource3),
      ports_(ports) {}

TForm1::~TForm1() {
    // Unhook the data-change handlers first: closing must not reach the texts of a form that
    // is going.
    DataSource1.OnDataChange = nullptr;
    DataSource2.OnDataChange = nullptr;
    DataSource3.OnDataChange = nullptr;
}

// Calls may nest: when one handler calls another, an error in the inner one is shown there and the
// outer body goes on.
bool TForm1::RunHandler(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowStandardError(dialogs(), e.what());
    } catch (...) {
        // Something thrown that is not a std::exception carries no message to show, so "?" stands
        // for it.
        ShowStandardError(dialogs(), "?");
    }
    return false;
}

// One guard covers all the steps, so an error in one skips those after it: if a table fails to
// open, the greeting does not start. The settings must be loaded before ChangePage, which would
// otherwise write the defaults over the settings file.
void TForm1::FormCreate() {
    RunHandler([this] {
        CheckScreenSize();
        LoadSettings(SettingsPath(), Settings);
        ChangePage(0);  // runs like the user's page change: saves the settings just loaded
        OpenCatalogue();
        StartGreeting();
    });
}

void TForm1::OpenCatalogue() {
    catalogue.InsertByCommand = false;
    catalogue.ConfirmDelete = true;
    Table1.Open();
    Table2.Open();
    Table3.Open();
    for (dbase::Table* table : {&Table1, &Table2, &Table3}) {
        table->Next();
        table->Prior();
    }
    // Linked last, after the three tables are open and have been moved.
    catalogue.LinkSubgroups(false);
}

// The list is built anew at each call. Each table adds two entries, its own file and the memo path
// derived from it; with the settings file and the three reports that makes ten.
ProtectedFiles TForm1::ProgramFiles() const {
    ProtectedFiles files;
    for (const dbase::Table* table : {&Table1, &Table2, &Table3}) {
        const std::string path = table->FilePath();
        files.Add({path, std::string("таблица каталога"_w)});
        files.Add({dbase::MemoPathFor(path), std::string("файл примечаний каталога"_w)});
    }
    files.Add({SettingsPath(), std::string("файл настроек"_w)});
    for (const std::string_view report : {kWholeListReport, kGroupReport, kSubgroupReport})
        files.Add({ProgramDir + std::string(report), std::string("файл отчёта"_w)});
    return files;
}

// An error in posting skips the save as well; the guard shows it and the result is false.
bool TForm1::FormCloseQuery() {
    return RunHandler([this] {
        catalogue.PostPendingEdits();
        SaveSettings(SettingsPath(), Settings);
    });
}

}  // namespace kalv

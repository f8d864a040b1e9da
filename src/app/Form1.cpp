// TForm1: construction, the guard, creation and closing.
#include "app/TForm1.h"

#include <exception>

#include "platform/dbase/Database.h"
#include "platform/dialogs/StandardError.h"

namespace kalv {

namespace {

std::string WithSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

}  // namespace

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

bool TForm1::RunHandler(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        ShowStandardError(dialogs(), e.what());
    } catch (...) {
        ShowStandardError(dialogs(), "?");
    }
    return false;
}

void TForm1::FormCreate() {
    RunHandler([this] {
        // Steps 1 to 3 (the screen check, LoadSettings, page 0) come first and steps 8 and 9
        // (the greeting marquee) after the catalogue, each from the subsystem that owns it.
        OpenCatalogue();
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
    catalogue.LinkSubgroups(false);
}

bool TForm1::FormCloseQuery() {
    // The close is allowed unless posting fails; SaveSettings follows the posting.
    return RunHandler([this] { catalogue.PostPendingEdits(); });
}

}  // namespace kalv

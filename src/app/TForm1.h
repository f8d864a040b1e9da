// TForm1: the main form without its widgets. It holds the catalogue (Table1..Table3 with their
// data sources and the record-rule flags), the texts, colours and check marks the window shows,
// the program's paths, and the ports; its handlers keep the names of the window's events.
//
// Every handler runs inside RunHandler, the one guard of the form: an error that reaches it is
// shown in the standard error box (the message with a period appended, caption "Kalvinor",
// stop icon) and the program goes on; RunHandler then returns false. The view (gui/) and
// kalvinor-cli call the handlers and read the state; they decide nothing themselves.
//
// Handlers live in files by subject (Form1.cpp: creation, closing and the table handlers;
// Form1Catalogue.cpp: the catalogue commands; further files add theirs). A file that adds
// handlers declares them in the section for its subject below.
#pragma once

#include <functional>
#include <string>

#include "catalogue/AddCommands.h"
#include "catalogue/Catalogue.h"
#include "platform/dialogs/Dialogs.h"
#include "util/Date.h"
#include "util/RegionalSettings.h"

namespace kalv {

enum class Colour { kBlack, kWhite, kYellow, kRed };

// The ports of the form: how it reaches the user and the system.
struct FormPorts {
    Dialogs& dialogs;
    const Clock& clock;
    RegionalSettings regional;
};

struct LabelState {
    std::string Caption;  // windows-1251
    Colour Color = Colour::kYellow;
    Colour FontColor = Colour::kBlack;
};

struct EditState {
    std::string Text;  // windows-1251
};

struct MenuItemState {
    bool Checked = false;
};

class TForm1 {
public:
    // program_dir: the executable's directory (with or without its final "/"); the database
    // alias is resolved from it once, here.
    TForm1(FormPorts ports, std::string program_dir);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // The guard: runs the handler body; an error shows in the standard error box.
    // Returns true when the body ended without an error.
    bool RunHandler(const std::function<void()>& body);

    // --- Process-wide state ---
    std::string ProgramDir;  // with a final "/"
    std::string CurrentDocumentName;
    std::string HtmlEditorName;

    // --- Shown state ---
    LabelState Label1;      // the current item; colours show EditMode
    EditState EditSGrp{"???"};  // the current subgroup's name
    MenuItemState N8;       // "Разрешить Редактирование"
    MenuItemState N9{true}; // "Запретить Редактирование"
    CatalogueGrid ActiveGrid = CatalogueGrid::kNone;  // the grid given the keyboard focus

    // --- The catalogue ---
    Catalogue catalogue;
    dbase::Table& Table1;
    dbase::Table& Table2;
    dbase::Table& Table3;
    dbase::DataSource& DataSource1;
    dbase::DataSource& DataSource2;
    dbase::DataSource& DataSource3;

    bool EditMode() const { return catalogue.EditMode(); }
    void PostPendingEdits() { catalogue.PostPendingEdits(); }

    // --- Ports ---
    Dialogs& dialogs() const { return ports_.dialogs; }
    const Clock& clock() const { return ports_.clock; }
    const RegionalSettings& regional() const { return ports_.regional; }

    // --- Creation and closing (Form1.cpp) ---
    void FormCreate();
    // True when the window may close (pending edits were posted).
    bool FormCloseQuery();

    // --- The catalogue (Form1Catalogue.cpp) ---
    void N4Click();   // Добавить / Группу (F5)
    void N5Click();   // Добавить / ПодГруппу (F6)
    void N12Click();  // Добавить / Услугу/Товар с автокопированием (F7)
    void N8Click();   // Список / Разрешить Редактирование (F9)
    void N9Click();   // Список / Запретить Редактирование (F8)
    void N13Click();  // Список / Упаковка и РеИндексация
    // The tables' events and the data sources' data changes come through here, inside the
    // guard, when the view or the console starts them (a grid move, a navigator delete).
    bool RunTableAction(const std::function<void()>& action) { return RunHandler(action); }

private:
    // FormCreate steps 4 to 7: the flags, opening the tables, the first move, the links.
    void OpenCatalogue();
    // Ticks N8 or N9 and colours Label1 for the edit mode.
    void ShowEditMode(bool on);

    FormPorts ports_;
};

}  // namespace kalv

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
#include <memory>
#include <optional>
#include <string>

#include "catalogue/AddCommands.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueSearch.h"
#include "catalogue/MarkupCheck.h"
#include "launch/DocumentViewing.h"
#include "app/Marquee.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/progress/Progress.h"
#include "platform/starter/ProgramStarter.h"
#include "printing/Report.h"
#include "printing/RunReport.h"
#include "settings/SettingsPages.h"
#include "spreadsheet/SheetExport.h"
#include "spreadsheet/SheetImport.h"
#include "util/CodePage.h"
#include "util/Date.h"
#include "util/ProtectedFiles.h"
#include "util/RegionalSettings.h"

namespace kalv {

enum class Colour { kBlack, kWhite, kYellow, kRed };

// The ports of the form: how it reaches the user and the system.
struct FormPorts {
    Dialogs& dialogs;
    const Clock& clock;
    RegionalSettings regional;
    ProgramStarter* starter = nullptr;  // none: the system's program starter
    ReportRuntime* report_runtime = nullptr;  // none: kalvinor-report started by the starter
    Progress* progress = nullptr;  // none: the long commands show no progress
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
    // program_dir: the program directory (with or without its final "/"); the database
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
    // The settings pages: the live settings, kept in the settings file (SettingsPath()).
    SettingsPages Settings;
    std::string& CurrentDocumentName = Settings.CurrentDocumentName;
    std::string& HtmlEditorName = Settings.HtmlEditorName;
    std::string SettingsPath() const { return ProgramDir + "Kalvinor.ini"; }
    // The files that nothing written for the user may land on: the catalogue's tables and memo
    // files, the settings file, the report files.
    ProtectedFiles ProgramFiles() const;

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
    Progress* progress() const { return ports_.progress; }

    // --- Creation and closing (Form1.cpp) ---
    void FormCreate();
    // Posts pending edits, then saves the settings; true when the window may close (neither
    // failed).
    bool FormCloseQuery();

    // --- The catalogue (Form1Catalogue.cpp) ---
    void N4Click();   // Добавить / Группу (F5)
    void N5Click();   // Добавить / ПодГруппу (F6)
    void N12Click();  // Добавить / Услугу/Товар с автокопированием (F7)
    void N8Click();   // Список / Разрешить Редактирование (F9)
    void N9Click();   // Список / Запретить Редактирование (F8)
    void N13Click();  // Список / Упаковка и РеИндексация
    // --- Documents (Form1Documents.cpp) ---
    FileDialogState SD1;     // the save dialog of the document commands
    void N17Click();         // HTML-файл / Сделать по ПодГруппе
    void N19Click();         // HTML-файл / Сделать по Группе
    void N18Click();         // HTML-файл / Сделать по всему списку (группы/подгруппы)
    void CheckBox13Click();  // option (1) changed by the user
    void CheckBox14Click();  // option (2) changed by the user

    // --- The open dialog of the viewing commands and the import, in its resting state ---
    FileDialogState OD1 = MakeOpenDialogOD1();
    // --- Import (Form1Import.cpp) ---
    void N26Click();  // Импорт/Экспорт / Импорт из текстового файла в ТЕКУЩУЮ ПодГруппу

    // --- Spreadsheets (Form1Spreadsheet.cpp) ---
    FileDialogState SheetSaveDialog = sheet::MakeSheetSaveDialog();  // kept between exports
    void NExportSubgroupClick();  // Импорт/Экспорт / Экспорт в таблицу... / по ПодГруппе
    void NExportGroupClick();     // Импорт/Экспорт / Экспорт в таблицу... / по Группе
    void NExportAllClick();       // Импорт/Экспорт / Экспорт в таблицу... / по всему списку
    FileDialogState SheetOpenDialog = sheet::MakeSheetOpenDialog();  // kept between imports
    sheet::ImportPreviewPort* ImportPreview = nullptr;  // the view's preview; none: accepted
    void NImportSheetClick();     // Импорт/Экспорт / Импорт из таблицы...

    // --- The window (Form1Window.cpp) ---
    struct ScreenSize {
        int Width = 1024;
        int Height = 768;
    } Screen;  // the screen's size, told by the view before FormCreate
    LabelState Label14{std::string(
        "Внимание! Программа ориентирована на разрешение экрана  800x600 точек !"_w)};  // bottom line
    struct NotebookState {
        int PageIndex = 1;  // the window is stored with page 1 showing
    } TN1;
    struct TimerState {
        bool Enabled = false;
        int Interval = 500;  // ms
    } Timer1;
    Marquee marquee;
    std::function<void()> ShowAboutBox;  // the view's modal About box
    void CheckScreenSize();    // FormCreate begins here: a notice on a screen below 800x600
    void StartGreeting();      // the last of FormCreate: the greeting and its marquee
    void ChangePage(int page);  // PostPendingEdits, SaveSettings, then the page; throws
    bool TN1Change(int page);   // ChangePage in the guard; false: the page stays
    void Timer1Timer();
    void N3Click();  // "?": the About box
    void DBGrid1Exit();
    void DBGrid2Exit();
    void DBGrid3Exit();
    void BitBtn1Click();  // the "(Шрифт)" buttons: PickTextStyle of their column
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

    // --- Viewing documents (Form1Launch.cpp) ---
    ProgramStarter& starter();
    void N21Click();      // HTML-файл / Посмотреть в Браузере (F3)
    void HTML3Click();    // HTML-файл / HTML-код (Ctrl+F3)
    void HTML2Click();    // HTML-файл / Редактировать в HTML-редакторе (F4)
    void BitBtn5Click();  // "Выбрать": the external HTML editor

    // --- Printing (Form1Printing.cpp) ---
    Report Report1;  // the report component; its runs go to reportRuntime()
    ReportRuntime& reportRuntime();
    // The routine of N7, N15 and N16 (see printing/RunReport.h).
    void RunReport(std::string_view question, std::string_view file_name, ReportInitialValue which);
    void N7Click();   // Печать / Весь список
    void N15Click();  // Печать / по заданной Группе
    void N16Click();  // Печать / по заданной ПодГруппе
    void N24Click();  // Печать / Предварительный просмотр (the check mark is Settings.N24)

    // --- Find in the catalogue (Form1Find.cpp) ---
    std::string FindText;  // what the Find dialog looks for, kept between its openings
    // The view's Find dialog: the match the user chose, none when the dialog was closed.
    std::function<std::optional<CataloguePosition>()> ShowFindDialog;
    void NFindClick();  // Список / Найти... (Ctrl+F): the dialog, then the chosen match current
    // The search of the dialog, in the guard, into matches (their memory is used again): false
    // (and no matches) when it failed.
    bool FindInCatalogue(std::string_view query, CatalogueMatches& matches);

    // --- Texts that hold markup (Form1Markup.cpp) ---
    // The view's list of the texts found: the place the user chose, none when it was closed.
    std::function<std::optional<CataloguePosition>(const std::vector<MarkedText>&)> ShowMarkupList;
    // HTML-файл / Проверить тексты на HTML-разметку...: posts pending edits, lists the texts of
    // the whole catalogue that hold markup (or says that none does) and makes the chosen one's
    // group, subgroup and item current.
    void NMarkupClick();

    // The tables' events and the data sources' data changes come through here, inside the
    // guard, when the view or the console starts them (a grid move, a navigator delete).
    bool RunTableAction(const std::function<void()>& action) { return RunHandler(action); }

private:
    // The catalogue part of FormCreate: the flags, opening the tables, the first move, the links.
    void OpenCatalogue();
    // Ticks N8 or N9 and colours Label1 for the edit mode.
    void ShowEditMode(bool on);

    FormPorts ports_;
    std::unique_ptr<ProgramStarter> own_starter_;
    std::unique_ptr<ReportRuntime> own_report_runtime_;
};

}  // namespace kalv

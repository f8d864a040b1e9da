// The viewing commands of the "HTML-файл" menu and the choice of the external HTML editor,
// after their handler has posted pending edits and saved the settings.
//
// od1 is the form's open dialog OD1. Its resting state is the title "Просмотр HTML-документа"
// with filter entry 1; every routine here leaves it in that state when it returns, whatever
// the user chose. Nothing here throws: a start failure is reported by LaunchProgram.
#pragma once

#include <string>
#include <string_view>

#include "platform/dialogs/Dialogs.h"
#include "platform/starter/ProgramStarter.h"

namespace kalv {

enum class DocumentViewer {
    Browser,    // "START " + file: the desktop's opener
    Notepad,    // "NOTEPAD.exe " + file: the desktop's text editor
    HtmlEditor  // HtmlEditorName + " " + file
};

// OD1 as the form is created: the HTML, all-files, programs and text-files filters, default
// extension "HTM", the four path and file options, in its resting state.
FileDialogState MakeOpenDialogOD1();
// Puts OD1 back to its resting title and filter entry.
void RestOpenDialogOD1(FileDialogState& od1);

// What N21Click, HTML3Click and HTML2Click do once the settings are saved: OD1 starts at last_document (the save
// dialog's current file); on OK the viewer is started on the chosen file, maximised. For the
// HTML editor html_editor_name is trimmed in place first; an empty name gives the notice
// "Не задано имя программы (внешний HTML-редактор) !!!" and no dialog.
void ViewDocument(DocumentViewer viewer, FileDialogState& od1, std::string_view last_document,
                  std::string& html_editor_name, ProgramStarter& starter, Dialogs& dialogs);

// What BitBtn5Click does: OD1 offers the programs filter from html_editor_name; on OK
// html_editor_name becomes the chosen file and the answer is true (the caller shows it in Edit6
// and saves the settings); on Cancel nothing changes and the answer is false.
bool ChooseHtmlEditor(FileDialogState& od1, std::string& html_editor_name, Dialogs& dialogs);

}  // namespace kalv

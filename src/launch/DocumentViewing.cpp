/*
 * Runs the shared open dialog for viewing a document or choosing the external HTML editor. Each
 * command sets the dialog's title, file name or filter for its own purpose, shows it, acts on the
 * answer and then puts the title and filter back. Because one dialog state serves all of them, a
 * return path that missed this last step would show its title in the next command.
 */
#include "launch/DocumentViewing.h"

#include "launch/LaunchProgram.h"
#include "util/CodePage.h"
#include "util/TextUtils.h"

namespace kalv {
namespace {

constexpr int kHtmlFilterEntry = 1;
// Entries count from 1 in the order of the filter string in MakeOpenDialogOD1, so reordering that
// string means changing these numbers too.
constexpr int kProgramsFilterEntry = 3;

std::string_view RestingTitle() { return "Просмотр HTML-документа"_w; }

struct ViewerCommand {
    std::string_view title;
    std::string_view program;  // empty: the HTML editor's name
};

ViewerCommand CommandOf(DocumentViewer viewer) {
    switch (viewer) {
        case DocumentViewer::Browser: return {RestingTitle(), "START"};
        case DocumentViewer::Notepad: return {"Просмотр HTML-кода(с помощью NotePad)"_w, "NOTEPAD.exe"};
        case DocumentViewer::HtmlEditor: return {"Редактирование HTML-документа"_w, {}};
    }
    // Covers a value outside the enumerators, which is treated as Browser.
    return {RestingTitle(), "START"};
}

}  // namespace

FileDialogState MakeOpenDialogOD1() {
    FileDialogState od1;
    od1.title = std::string(RestingTitle());
    od1.filter = std::string(
        "HTML - файлы|*.HTM|Все файлы|*.*|Программы|*.EXE|Текстовые файлы|*.TXT"_w);
    od1.filter_index = kHtmlFilterEntry;
    od1.default_ext = "HTM";
    od1.overwrite_prompt = true;
    od1.path_must_exist = true;
    od1.file_must_exist = true;
    od1.create_prompt = true;
    return od1;
}

// file_name is left as it is, so a caller can still read the chosen file after this call.
void RestOpenDialogOD1(FileDialogState& od1) {
    od1.title = std::string(RestingTitle());
    od1.filter_index = kHtmlFilterEntry;
}

void ViewDocument(DocumentViewer viewer, FileDialogState& od1, std::string_view last_document,
                  std::string& html_editor_name, ProgramStarter& starter, Dialogs& dialogs) {
    const ViewerCommand command = CommandOf(viewer);
    if (viewer == DocumentViewer::HtmlEditor) {
        // Trims the caller's own string, so the change stays even if the dialog is then cancelled.
        TrimBlanks(html_editor_name);
        if (html_editor_name.empty()) {
            dialogs.Message(MessageKind::Plain, "Не задано имя программы (внешний HTML-редактор) !!!"_w);
            RestOpenDialogOD1(od1);
            return;
        }
    }
    od1.file_name = std::string(last_document);
    od1.title = std::string(command.title);
    const bool chosen = dialogs.OpenFile(od1);
    if (chosen) {
        // CommandOf leaves the program empty for the HTML editor, whose name has been trimmed and
        // found non-empty above.
        const std::string program =
            viewer == DocumentViewer::HtmlEditor ? html_editor_name : std::string(command.program);
        LaunchProgram(starter, dialogs, program, od1.file_name, ShowMode::Maximized);
    }
    RestOpenDialogOD1(od1);
}

bool ChooseHtmlEditor(FileDialogState& od1, std::string& html_editor_name, Dialogs& dialogs) {
    od1.title = std::string("Выбор редактора HTML"_w);
    od1.filter_index = kProgramsFilterEntry;
    od1.file_name = html_editor_name;
    const bool chosen = dialogs.OpenFile(od1);
    if (chosen) html_editor_name = od1.file_name;
    RestOpenDialogOD1(od1);
    return chosen;
}

}  // namespace kalv

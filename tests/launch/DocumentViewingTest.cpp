/*
 * Runs the document viewer and the editor choice against scripted dialogs and a recording starter,
 * so a test can compare what would be shown and started without either happening. Each scenario
 * queues the dialog's answer before the call, then reads the transcript and the recorded starts.
 * One dialog state is passed in and altered by the calls, and the tests check that it is back at
 * its resting title and filter whether the dialog was accepted, cancelled or not shown. One test
 * uses the real starter, to tie the scripted failure code to what the system reports.
 */
#include "launch/DocumentViewing.h"

#include <gtest/gtest.h>

#include "launch/LaunchProgram.h"
#include "platform/starter/SystemProgramStarter.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::Lines;
using test::RecordingStarter;
using test::ScriptedDialogs;

// The filter index counts these pairs from 1, so the viewers' 1 selects the HTML files and the
// editor choice's 3 selects the programs.
const std::string kOpenTail =
    "filter=\"HTML - файлы|*.HTM|Все файлы|*.*|Программы|*.EXE|Текстовые файлы|*.TXT\"";
const std::string kFlags = " ext=\"HTM\" flags=overwrite-prompt,path-must-exist,file-must-exist,create-prompt";

// The answer comes with its own quotes, because a chosen path is logged in quotes and a cancel is
// not. Title and name are UTF-8 here, as the transcript is.
std::string OpenLine(const std::string& title, const std::string& name, int index, const std::string& answer) {
    return "open \"" + title + "\" name=\"" + name + "\" " + kOpenTail + " index=" + std::to_string(index) +
           kFlags + " -> " + answer;
}

// The resting title is also the Browser viewer's own title, so only the Notepad, HtmlEditor and
// editor-choice calls show that the title is really put back.
void ExpectResting(const FileDialogState& od1) {
    EXPECT_EQ(od1.title, "Просмотр HTML-документа"_w);
    EXPECT_EQ(od1.filter_index, 1);
}

struct ViewerCase {
    DocumentViewer viewer;
    const char* title;    // UTF-8
    const char* program;  // what is started
};

TEST(ViewDocument, EachViewerShowsOD1UnderItsTitleAndStartsItsProgramOnTheChosenFile) {
    const ViewerCase cases[] = {
        {DocumentViewer::Browser, "Просмотр HTML-документа", "START"},
        {DocumentViewer::Notepad, "Просмотр HTML-кода(с помощью NotePad)", "NOTEPAD.exe"},
        {DocumentViewer::HtmlEditor, "Редактирование HTML-документа", "/opt/editor/bin/htmled"},
    };
    for (const ViewerCase& c : cases) {
        SCOPED_TRACE(c.program);
        ScriptedDialogs dialogs;
        RecordingStarter starter;
        FileDialogState od1 = MakeOpenDialogOD1();
        // The blanks on both sides must be gone by the time the program starts: the expected
        // program is the bare path.
        std::string editor = "  /opt/editor/bin/htmled ";
        dialogs.AnswerOpen("/home/u/Мои документы/price list.htm"_w);
        // The last file is only the name the dialog offers. What gets started must be the path the
        // dialog answered.
        ViewDocument(c.viewer, od1, "/home/u/last.htm", editor, starter, dialogs);
        EXPECT_EQ(dialogs.Transcript(),
                  (Lines{OpenLine(c.title, "/home/u/last.htm", 1, "\"/home/u/Мои документы/price list.htm\"")}));
        ASSERT_EQ(starter.calls.size(), 1u);
        EXPECT_EQ(starter.calls[0].program, c.program);
        // The path contains a blank and must still arrive as one argument, in the program's
        // windows-1251 bytes, while the transcript above shows the same path in UTF-8.
        EXPECT_EQ(starter.calls[0].arguments, (std::vector<std::string>{std::string("/home/u/Мои документы/price list.htm"_w)}));
        EXPECT_EQ(starter.calls[0].mode, ShowMode::Maximized);
        ExpectResting(od1);
    }
}

TEST(ViewDocument, CancellingTheDialogStartsNothingAndRestsOD1) {
    ScriptedDialogs dialogs;
    RecordingStarter starter;
    FileDialogState od1 = MakeOpenDialogOD1();
    std::string editor = "ed";
    dialogs.CancelOpen();
    // An empty last file is passed on as an empty name, and the dialog still opens.
    ViewDocument(DocumentViewer::Notepad, od1, "", editor, starter, dialogs);
    EXPECT_EQ(dialogs.Transcript(), (Lines{OpenLine("Просмотр HTML-кода(с помощью NotePad)", "", 1, "cancel")}));
    EXPECT_TRUE(starter.calls.empty());
    ExpectResting(od1);
}

TEST(ViewDocument, AnEditorNameOfBlanksGivesTheNoticeAndNoDialog) {
    ScriptedDialogs dialogs;
    RecordingStarter starter;
    FileDialogState od1 = MakeOpenDialogOD1();
    // Title and index are moved off their resting values first, so the final check proves a reset
    // even though no dialog is shown on this path.
    od1.title = "something else";
    od1.filter_index = 4;
    std::string editor = "    ";
    ViewDocument(DocumentViewer::HtmlEditor, od1, "/x.htm", editor, starter, dialogs);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Не задано имя программы (внешний HTML-редактор) !!!"}));
    // The trimming is done in the caller's own string, so four blanks come back as an empty name.
    EXPECT_EQ(editor, "");
    EXPECT_TRUE(starter.calls.empty());
    ExpectResting(od1);
}

TEST(ViewDocument, AStartFailureBeepsAndNamesTheCommandLineAndCode) {
    ScriptedDialogs dialogs;
    RecordingStarter starter;
    starter.result = start_result::kFileNotFound;
    FileDialogState od1 = MakeOpenDialogOD1();
    std::string editor = "/no/such/editor";
    dialogs.AnswerOpen("/tmp/a b.htm");
    ViewDocument(DocumentViewer::HtmlEditor, od1, "/tmp/a b.htm", editor, starter, dialogs);
    const Lines& t = dialogs.Transcript();
    // The entries are the dialog, the beep and the error, in that order. The assertion stops the
    // test before a shorter transcript is indexed.
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1], "beep critical-stop");
    // The message joins program and file with one blank and adds no quotes, so the blank inside
    // the file name looks like any other.
    EXPECT_EQ(t[2], "error: ОШИБКА ЗАПУСКА : /no/such/editor /tmp/a b.htm  (КодОшибки=2)");
    ExpectResting(od1);
}

TEST(ViewDocument, ANonExistentEditorFailsThroughTheRealStarterWithCodeTwo) {
    test::TempDir dir;
    ScriptedDialogs dialogs;
    SystemProgramStarter starter;
    FileDialogState od1 = MakeOpenDialogOD1();
    // The temporary directory is new and nothing creates this file, so the start must fail with
    // code 2, the code the recording starter was told to return above.
    std::string editor = dir.dir() + "htmled";
    const std::string doc = dir.dir() + "price.htm";
    dialogs.AnswerOpen(doc);
    ViewDocument(DocumentViewer::HtmlEditor, od1, doc, editor, starter, dialogs);
    ASSERT_EQ(dialogs.Transcript().size(), 3u);
    EXPECT_EQ(dialogs.Transcript()[2], "error: ОШИБКА ЗАПУСКА : " + editor + " " + doc + "  (КодОшибки=2)");
}

TEST(LaunchProgram, TheReportsCommandLineKeepsItsFirst255CharactersWhileTheProgramGetsTheWholeFile) {
    ScriptedDialogs dialogs;
    RecordingStarter starter;
    starter.result = start_result::kPathNotFound;
    // The document is 1 + 300 + 4 = 305 characters, and "NOTEPAD.exe " adds 12, giving 317. Cut to
    // 255, the reported line keeps the slash and 242 of the letters.
    const std::string document = "/" + std::string(300, 'd') + ".htm";
    LaunchProgram(starter, dialogs, "NOTEPAD.exe", document, ShowMode::Maximized);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].arguments, (std::vector<std::string>{document}));
    const std::string line = ("NOTEPAD.exe " + document).substr(0, 255);
    // Only the command line is cut. The code is added after the cut, so a long path cannot push it
    // out of the message.
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep critical-stop", "error: ОШИБКА ЗАПУСКА : " + line + "  (КодОшибки=3)"}));
}

TEST(LaunchProgram, ASuccessfulStartShowsNothing) {
    ScriptedDialogs dialogs;
    RecordingStarter starter;
    // Shell characters, blanks and quotes have to reach the starter as a single unchanged
    // argument. Escaping them in LaunchProgram would break this comparison.
    LaunchProgram(starter, dialogs, "START", "/tmp/$(rm -rf x) \"q\".htm", ShowMode::Maximized);
    EXPECT_TRUE(dialogs.Transcript().empty());
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].arguments, (std::vector<std::string>{"/tmp/$(rm -rf x) \"q\".htm"}));
}

TEST(LaunchFailureText, JoinsThePiecesWithoutOtherSeparators) {
    EXPECT_EQ(LaunchFailureText("NOTEPAD.exe /a.htm", 31), "ОШИБКА ЗАПУСКА : NOTEPAD.exe /a.htm  (КодОшибки=31)"_w);
    // An empty command line leaves three blanks in a row: one after the colon and two before the
    // bracket.
    EXPECT_EQ(LaunchFailureText("", 0), "ОШИБКА ЗАПУСКА :   (КодОшибки=0)"_w);
}

TEST(ChooseHtmlEditor, OkTakesTheChosenProgramAndRestsOD1) {
    ScriptedDialogs dialogs;
    FileDialogState od1 = MakeOpenDialogOD1();
    std::string editor = "/old/editor";
    dialogs.AnswerOpen("/usr/bin/bluefish");
    EXPECT_TRUE(ChooseHtmlEditor(od1, editor, dialogs));
    // The current editor is offered as the name and the index moves to 3, the programs. The
    // extension and flags stay those of the document dialog.
    EXPECT_EQ(dialogs.Transcript(), (Lines{OpenLine("Выбор редактора HTML", "/old/editor", 3, "\"/usr/bin/bluefish\"")}));
    EXPECT_EQ(editor, "/usr/bin/bluefish");
    ExpectResting(od1);
}

TEST(ChooseHtmlEditor, CancelChangesNothingAndRestsOD1) {
    ScriptedDialogs dialogs;
    FileDialogState od1 = MakeOpenDialogOD1();
    std::string editor = "/old/editor";
    dialogs.CancelOpen();
    // The false result is how a caller learns that the editor name was left alone.
    EXPECT_FALSE(ChooseHtmlEditor(od1, editor, dialogs));
    EXPECT_EQ(editor, "/old/editor");
    ExpectResting(od1);
}

}  // namespace
}  // namespace kalv

// The window's file dialogs on this platform: programs without a dot in their names, "*.*" for
// every name, no default extension added to a program, the folder a dialog starts in; and the
// desktop opener's own failure shown as a failed start.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "gui/QtDialogs.h"
#include "launch/DocumentViewing.h"
#include "platform/starter/SystemProgramStarter.h"

namespace kalv::test {
namespace {

// The names the open dialog lists in its current folder, once it has read the folder (polled
// until the expected count is there, or a long while has passed).
QStringList Listed(QFileDialog* dialog, int expected) {
    QAbstractItemView* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view) return names;
    (void)QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= expected; }, 10000);
    QApplication::processEvents();
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < view->model()->rowCount(root); ++r) names << view->model()->index(r, 0, root).data().toString();
    names.sort();
    return names;
}

void MakeFile(const std::string& path, bool executable) {
    WriteFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), executable ? 0755 : 0644);
}

class FileDialogsTest : public ::testing::Test {
protected:
    FileDialogsTest() {
        MakeFile(dir.dir() + "bluefish", true);
        MakeFile(dir.dir() + "run.EXE", true);
        MakeFile(dir.dir() + "notes.txt", false);
        MakeFile(dir.dir() + "README", false);
        MakeFile(dir.dir() + "price.htm", false);
    }

    // Shows OD1 at filter entry index (its folder that of dir), runs look on the dialog, then
    // cancels it.
    void Run(int index, const std::function<void(QFileDialog*)>& look) {
        FileDialogState od1 = MakeOpenDialogOD1();
        od1.filter_index = index;
        od1.file_name = dir.dir() + "price.htm";
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            look(dialog);
            dialog->reject();
        });
        dialogs.OpenFile(od1);
    }

    TempDir dir;
    gui::QtDialogs dialogs;
};

TEST_F(FileDialogsTest, TheProgramsEntryFindsProgramsWithoutADotAndAddsNoExtension) {
    QStringList listed;
    QString suffix = Q("?");
    Run(3, [&](QFileDialog* d) {
        listed = Listed(d, 5);
        suffix = d->defaultSuffix();
    });
    // Programs have no extension here: every file is offered, "bluefish" among them.
    EXPECT_EQ(listed, (QStringList{Q("README"), Q("bluefish"), Q("notes.txt"), Q("price.htm"), Q("run.EXE")}));
    EXPECT_EQ(suffix, QString());  // a chosen program stays as it is named
}

TEST_F(FileDialogsTest, AllFilesMatchesEveryNameAndTheHtmlEntryItsOwn) {
    QStringList all, html;
    QString all_suffix = Q("?"), html_suffix;
    Run(2, [&](QFileDialog* d) {
        all = Listed(d, 5);
        all_suffix = d->defaultSuffix();
    });
    EXPECT_EQ(all, (QStringList{Q("README"), Q("bluefish"), Q("notes.txt"), Q("price.htm"), Q("run.EXE")}));
    EXPECT_EQ(all_suffix, QString());
    Run(1, [&](QFileDialog* d) {
        html = Listed(d, 1);
        html_suffix = d->defaultSuffix();
    });
    EXPECT_EQ(html, (QStringList{Q("price.htm")}));
    EXPECT_EQ(html_suffix, Q("HTM"));  // a name typed without its extension gets it
}

TEST_F(FileDialogsTest, ADialogStartsInTheNamesFolderElseTheCurrentDocumentsElseHome) {
    std::filesystem::create_directory(dir / "docs");
    struct Case {
        std::string name;      // the dialog's file name
        std::string document;  // the current document
        QString folder;
    };
    const Case cases[] = {
        {dir.dir() + "price.htm", dir.dir() + "docs/a.htm", QString::fromStdString(dir.dir()).chopped(1)},
        {"", dir.dir() + "docs/a.htm", QString::fromStdString(dir.dir() + "docs")},
        {"price.htm", dir.dir() + "docs/a.htm", QString::fromStdString(dir.dir() + "docs")},
        {"", "", QDir::homePath()},
        {"", "/no/such/folder/a.htm", QDir::homePath()},
    };
    for (const Case& c : cases) {
        dialogs.SetDocumentFolder([&c] { return c.document; });
        FileDialogState state = MakeOpenDialogOD1();
        state.file_name = c.name;
        QString folder;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        dialogs.OpenFile(state);
        EXPECT_EQ(folder, c.folder) << c.name << " / " << c.document;
    }
}

TEST_F(WindowTest, AnOpenerThatCannotOpenTheDocumentGivesTheFailedStartBox) {
    TempDir bin;
    WriteFile(bin.dir() + "xdg-open", "#!/bin/sh\nexit 4\n");
    ::chmod((bin.dir() + "xdg-open").c_str(), 0755);
    SystemProgramStarter opener(bin.dir());
    Open(&opener);
    const std::string document = dir.dir() + "price.htm";
    WriteFile(document, "<html></html>");
    dialogs.AnswerOpen(document);
    Item("N21")->trigger();
    ASSERT_EQ(dialogs.Transcript().size(), 3u) << dialogs.TranscriptText();
    EXPECT_EQ(dialogs.Transcript()[1], "beep critical-stop");
    EXPECT_EQ(dialogs.Transcript()[2], "error: ОШИБКА ЗАПУСКА : START " + document + "  (КодОшибки=31)");
}

}  // namespace
}  // namespace kalv::test

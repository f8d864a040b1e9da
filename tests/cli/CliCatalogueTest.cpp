// kalvinor-cli init and pack, run in this process as the program runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "CliRunInProcess.h"
#include "cli/CliCommand.h"
#include "cli/ConsoleDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Runs init, pack and html inside the test process on temporary program directories and checks
// exit codes, messages and the files left on disk. FilesUnder maps the path of each regular file
// in a tree to its content, so comparing two such maps reveals a file added, removed or changed.
// Commands that work on tables need an init before them; without it they must fail. The last test
// leaves the command line out and drives ConsoleDialogs directly, with prepared answers and a
// string stream.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    // Directories are not recorded, so a newly made empty one does not alter the result.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[e.path().string()] = ReadFile(e.path());
    return files;
}

TEST(CliInit, MakesEmptyTablesInTheDataDirectoryAndNeverOverwrites) {
    TempDir dir;
    CliRun first = RunCliWith({"--program-dir", dir.dir(), "init"});
    EXPECT_EQ(first.code, 0) << first.err;
    for (const char* file : {"LTOP.DBF", "LSTOP.DBF", "LDEV.DBF", "LDEV.DBT"})
        EXPECT_TRUE(std::filesystem::exists(dir / "data" / file)) << file;
    // Taken after the first init; both later attempts must leave the same files with the same
    // bytes.
    const auto before = FilesUnder(dir.path());
    for (const char* variant : {"", "--sample"}) {
        // The empty variant adds no argument at all, so this covers a plain init as well as one
        // with --sample.
        std::vector<std::string> args{"--program-dir", dir.dir(), "init"};
        if (*variant)
            args.push_back(variant);
        CliRun again = RunCliWith(args);
        EXPECT_EQ(again.code, 1);
        EXPECT_NE(again.err.find("каталог уже есть"), std::string::npos) << again.err;
        EXPECT_EQ(FilesUnder(dir.path()), before);
    }
}

TEST(CliInit, OneFileInTheWayStopsItBeforeAnythingIsMade) {
    TempDir dir;
    std::filesystem::create_directory(dir / "data");
    // One memo file without its tables is enough to refuse the whole init. The count of one
    // afterwards shows that no table was made before the refusal.
    WriteFile(dir / "data" / "LDEV.DBT", "mine");
    CliRun run = RunCliWith({"--program-dir", dir.dir(), "init", "--sample"});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(FilesUnder(dir.path()).size(), 1u);
}

TEST(CliInit, TheAliasOfDatabasesIniIsUsed) {
    TempDir dir;
    // The relative path is taken from the program directory, so the tables go to its catalogue
    // subdirectory and the default data directory is not made.
    WriteFile(dir / "Databases.ini", "[Kalvinor]\r\nPath=catalogue\r\n");
    CliRun run = RunCliWith({"--program-dir", dir.dir(), "init"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "catalogue" / "LTOP.DBF"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

// The program directory is given as the file system names it (UTF-8); the tables, the settings
// file and the documents land under that very name.
TEST(CliInit, AProgramDirectoryWithRussianLettersWorksThroughout) {
    TempDir dir;
    const std::filesystem::path program = dir.path() / "Прайс-лист";
    std::filesystem::create_directories(program);
    // Fatal on failure, because the pack and html runs below work on the tables made here.
    ASSERT_EQ(RunCliWith({"--program-dir", program.string(), "init", "--sample"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(program / "data" / "LDEV.DBF"));
    EXPECT_TRUE(std::filesystem::exists(program / "Kalvinor.ini"));
    EXPECT_EQ(RunCliWith({"--program-dir", program.string(), "pack"}).code, 0);
    const std::filesystem::path document = program / "Цены.htm";
    CliRun html = RunCliWith(
        {"--program-dir", program.string(), "html", "all", "--output", document.string()});
    EXPECT_EQ(html.code, 0) << html.err;
    EXPECT_TRUE(std::filesystem::exists(document));
}

TEST(CliCommands, UsageErrorsExitTwo) {
    TempDir dir;
    // The first element spells out its type because the loop deduces the element type of the list
    // from it; the bare braces of the others could not supply one.
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--program-dir"},
                                                 {"--program-dir", dir.dir(), "frobnicate"},
                                                 {"--program-dir", dir.dir(), "init", "--sampel"},
                                                 {"--program-dir", dir.dir(), "pack", "now"}}) {
        CliRun run = RunCliWith(args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("Использование: kalvinor-cli"), std::string::npos) << run.err;
    }
    // Arguments are checked before any work: even init with a misspelt option leaves no file.
    EXPECT_TRUE(FilesUnder(dir.path()).empty());
}

TEST(CliPack, PacksTheSampleAndReportsDone) {
    TempDir dir;
    ASSERT_EQ(RunCliWith({"--program-dir", dir.dir(), "init", "--sample"}).code, 0);
    CliRun run = RunCliWith({"--program-dir", dir.dir(), "pack"});
    EXPECT_EQ(run.code, 0) << run.err;
    // An exact comparison: the notice is all that this run writes to the error stream.
    EXPECT_EQ(run.err, "Готово !\n");
}

TEST(CliPack, MissingTablesAreAnError) {
    TempDir dir;
    // No init came before, so the open fails and the message has to name the table file.
    CliRun run = RunCliWith({"--program-dir", dir.dir(), "pack"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("[ошибка]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("LTOP.DBF"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 2), ".\n");
}

TEST(ConsoleDialogs, BoxesAreLinesInUtf8AndQuestionsTakeThePreparedAnswers) {
    std::ostringstream err;
    // Only an OK answer and one input are prepared; the yes-no question and the save dialog below
    // have no answer and so end as cancelled.
    ConsoleAnswers answers;
    answers.ok_cancel = Answer::Ok;
    answers.inputs = {"7"};
    ConsoleDialogs dialogs(err, answers);
    dialogs.Beep(BeepKind::Hand);
    dialogs.Message(MessageKind::Plain, "Готово !"_w);
    dialogs.Message(MessageKind::Information, "Сначала"_w);
    // Plain and information boxes are not counted as errors; the StandardError and Error boxes
    // that follow bring the count to two.
    EXPECT_EQ(dialogs.ErrorsShown(), 0);
    dialogs.Message(MessageKind::StandardError, "Беда."_w, "Kalvinor");
    dialogs.Message(MessageKind::Error, "Ошибка"_w);
    EXPECT_EQ(dialogs.ErrorsShown(), 2);
    EXPECT_EQ(dialogs.ConfirmOkCancel("Удалить?"_w), Answer::Ok);
    EXPECT_EQ(dialogs.AskYesNoCancel("Да?"_w), Answer::Cancel);
    EXPECT_EQ(dialogs.InputBox("Новая Группа"_w, "Введите код"_w, "1"),
              std::optional<std::string>("7"));
    // The single prepared input was used up by the call before, so this one is cancelled. The
    // default "1" is only shown in brackets and never stands in for an answer.
    EXPECT_EQ(dialogs.InputBox("Новая Группа"_w, "Введите код"_w, "1"), std::nullopt);
    FileDialogState save;
    save.title = "Сохранить"_w;
    EXPECT_FALSE(dialogs.SaveFile(save));
    // The beep leaves no line in the transcript, and neither does the title given to the error
    // box.
    EXPECT_EQ(err.str(),
              "Готово !\n"
              "[информация] Сначала\n"
              "[ошибка] Беда.\n"
              "[ошибка] Ошибка\n"
              "[вопрос] Удалить?\n  -> OK\n"
              "[вопрос] Да?\n  -> Отмена\n"
              "[ввод] Новая Группа: Введите код [1]\n  -> 7\n"
              "[ввод] Новая Группа: Введите код [1]\n  -> Отмена\n"
              "[сохранить] Сохранить\n  -> Отмена\n");
}

}  // namespace
}  // namespace kalv::test

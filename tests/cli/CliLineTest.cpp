// kalvinor-cli's command line: help and version, usage errors and their Russian messages,
// options in any position, --name=value and "--".
#include <gtest/gtest.h>

#include <sstream>

#include "KalvVersion.h"
#include "CliRunInProcess.h"
#include "cli/CliCommand.h"
#include "support/TempDir.h"

namespace kalv::test {
namespace {

// Feeds argument lists to the command line in process and compares exit code, standard output and
// error stream. Help and version must fill standard output and leave the error stream empty; a
// usage error does the reverse, with the message first and the matching usage line after it. Long
// texts are compared only by their beginnings, so their later lines may change freely. The last
// test runs one html command in several spellings and compares each document with a reference.
TEST(CliHelp, GoesToStandardOutputAndExitsZeroWhereverItIsAsked) {
    struct Case {
        std::vector<std::string> args;
        std::string shows;  // the first line
    };
    const std::string main_usage = "Использование: kalvinor-cli [ПАРАМЕТРЫ] КОМАНДА";
    const std::string html_usage = "Использование: kalvinor-cli [--program-dir КАТАЛОГ] html (all";
    // A request for help wins over the rest of the line: a missing program directory, absent
    // arguments or an unknown option before it do no harm. A command named on either side of
    // --help selects that command's own help.
    const Case cases[] = {
        {{"--help"}, main_usage},
        {{"-h"}, main_usage},
        {{"help"}, main_usage},
        {{"--program-dir", "/nonexistent", "--help"}, main_usage},
        {{"help", "html"}, html_usage},
        {{"html", "--help"}, html_usage},
        {{"html", "-h", "all", "--output", "x.htm"}, html_usage},
        {{"--help", "html"}, html_usage},
        {{"html", "all", "--bogus", "--help"}, html_usage},
        {{"help", "pack"}, "Использование: kalvinor-cli [--program-dir КАТАЛОГ] pack\n"},
        {{"import", "--help"}, "Использование: kalvinor-cli [--program-dir КАТАЛОГ] import ИД_ПОДГРУППЫ ФАЙЛ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = RunCliWith(c.args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out.substr(0, c.shows.size()), c.shows) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliHelp, NamesEveryCommandAndEveryOptionOfOne) {
    const std::string help = RunCliWith({"--help"}).out;
    // The loop walks the program's own command list, so a newly added command is checked here
    // without a change to the test. Main help must show its synopsis indented by two spaces and
    // its summary on the next line by six.
    for (const cli::CliCommand* command : cli::CliCommands()) {
        EXPECT_NE(help.find("  " + command->synopsis + "\n      " + command->summary), std::string::npos)
            << command->name;
        const CliRun own = RunCliWith({"help", command->name});
        EXPECT_EQ(own.out, cli::CliHelp(command->name));
        EXPECT_NE(own.out.find("  -h, --help"), std::string::npos);
    }
    for (const char* option : {"-o, --output ФАЙЛ", "-y, --yes", "all | group КОД | subgroup ИД"})
        EXPECT_NE(cli::CliHelp("html").find(option), std::string::npos) << option;
    // The two spaces after ФАЙЛ keep a mention followed by a single space, as in a usage line,
    // from satisfying the search.
    for (const char* option : {"--append", "--replace", "--clear", "ИД_ПОДГРУППЫ", "ФАЙЛ  "})
        EXPECT_NE(cli::CliHelp("import").find(option), std::string::npos) << option;
    EXPECT_NE(help.find("$XDG_DATA_HOME/kalvinor"), std::string::npos);
}

TEST(CliVersion, IsTheBuildsVersion) {
    // The option also wins after a command: the second line prints the version, and the empty
    // error stream shows no notice from pack.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"pack", "--version"}}) {
        const CliRun run = RunCliWith(args);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, std::string("kalvinor-cli ") + KALV_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CliUsageErrors, SayWhatIsWrongInRussianWithTheUsageAndExitTwo) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string says;
        std::string usage;  // the line after the message
    };
    const std::string main_usage = "Использование: kalvinor-cli [ПАРАМЕТРЫ] КОМАНДА ...";
    const std::string html = "Использование: kalvinor-cli [--program-dir КАТАЛОГ] html ";
    const std::string import = "Использование: kalvinor-cli [--program-dir КАТАЛОГ] import ";
    // The usage line follows the command as soon as one is recognised, even if the bad option
    // stands before it, as in --bogus pack; otherwise it is the main one. A number too large for
    // the identifier, 99999999999, is refused like a word, and an empty value after = counts as
    // missing.
    const Case cases[] = {
        {{}, "не задана команда", main_usage},
        {{"frobnicate"}, "неизвестная команда: frobnicate", main_usage},
        {{"help", "frobnicate"}, "неизвестная команда: frobnicate", main_usage},
        {{"--bogus", "pack"}, "неизвестный параметр: --bogus", "Использование: kalvinor-cli [--program-dir КАТАЛОГ] pack"},
        {{"pack", "now"}, "лишний аргумент: now", "Использование: kalvinor-cli [--program-dir КАТАЛОГ] pack"},
        {{"init", "--sampel"}, "неизвестный параметр: --sampel", "Использование: kalvinor-cli [--program-dir КАТАЛОГ] init"},
        {{"--program-dir"}, "после --program-dir нужно значение", main_usage},
        {{"html", "all", "--output"}, "после --output нужно значение", html},
        {{"html"}, "укажите all, group КОД или subgroup ИД", html},
        {{"html", "everything"}, "неизвестная область: everything (нужно all, group или subgroup)", html},
        {{"html", "group"}, "после group нужен код группы", html},
        {{"html", "group", "one"}, "код группы — не целое число: one", html},
        {{"html", "subgroup", "99999999999"}, "идентификатор подгруппы — не целое число: 99999999999", html},
        {{"html", "all", "extra"}, "лишний аргумент: extra", html},
        {{"html", "group", "1", "2"}, "лишний аргумент: 2", html},
        {{"html", "all", "--output="}, "после --output нужно значение", html},
        {{"import", "10001", "items.txt"}, "укажите одно из --append и --replace", import},
        {{"import", "--append", "--replace", "10001", "items.txt"}, "укажите одно из --append и --replace", import},
        {{"import", "--append", "10001"}, "нужны ИД_ПОДГРУППЫ и ФАЙЛ", import},
        {{"import", "--append", "x", "items.txt"}, "идентификатор подгруппы — не целое число: x", import},
        {{"report", "all", "--pdf="}, "после --pdf нужно значение", "Использование: kalvinor-cli [--program-dir КАТАЛОГ] report "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        // The empty line and the lone --program-dir must run exactly as written. Elsewhere the
        // temporary directory goes in front, as one --name=value argument, so files made in spite
        // of an error would be found by the check after the loop.
        if (!args.empty() && args != std::vector<std::string>{"--program-dir"})
            args.insert(args.begin(), "--program-dir=" + dir.dir());
        const CliRun run = RunCliWith(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        const std::string first = "kalvinor-cli: " + c.says + "\n";
        EXPECT_EQ(run.err.substr(0, first.size()), first) << run.err;
        // The comparison starts at first.size(), so the usage has to follow the message directly,
        // with nothing between them.
        EXPECT_EQ(run.err.substr(first.size(), c.usage.size()), c.usage) << run.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no usage error touches anything";
}

TEST(CliOptions, AreTakenInAnyPositionAsNameValueAndUntilTheEndMark) {
    TempDir dir;
    ASSERT_EQ(RunCliWith({"init", "--program-dir", dir.dir(), "--sample"}).code, 0);
    // The name is appended without a slash, which relies on dir() ending in a separator.
    const std::string first = dir.dir() + "first.htm";
    ASSERT_EQ(RunCliWith({"--program-dir", dir.dir(), "html", "group", "1", "--output", first}).code, 0);
    const std::string expected = ReadFile(first);
    // Guards the comparisons below: with an empty reference, a run that wrote an empty document
    // would pass.
    ASSERT_FALSE(expected.empty());
    const std::string d = dir.dir(), f = dir.dir() + "again.htm";
    // All five lines mean the same command. Options may split group from its code, and -o equals
    // --output. When an option is repeated the last value counts, so /nonexistent gives way to the
    // real directory.
    const std::vector<std::vector<std::string>> lines = {
        {"html", "--output=" + f, "group", "1", "--program-dir=" + d},
        {"html", "group", "--output", f, "1", "--program-dir", d},
        {"--program-dir=" + d, "html", "-o", f, "group", "1"},
        {"html", "-o", f, "--program-dir", d, "--", "group", "1"},
        {"html", "--output", f, "--output", f, "group", "1", "--program-dir", "/nonexistent", "--program-dir", d},
    };
    for (const std::vector<std::string>& line : lines) {
        SCOPED_TRACE(::testing::PrintToString(line));
        // Without this, a run that wrote nothing could pass on the document left by the line
        // before.
        std::filesystem::remove(f);
        const CliRun run = RunCliWith(line);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(ReadFile(f), expected);
    }
    // After "--" even a name that looks like an option is an argument: a file called "--append".
    WriteFile(dir / "--append", "7|a|1|u|n\r\n");
    // The file has to be given by its bare name, since a full path would not begin with dashes.
    // The working directory belongs to the whole process, so it is put back right after the run,
    // before anything is checked.
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The first --append chooses the import mode; the one after the end mark is the file to read,
    // and 10001 is the subgroup.
    const CliRun run = RunCliWith({"import", "--program-dir", d, "--append", "--", "10001", "--append"});
    std::filesystem::current_path(cwd);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.err.find("Готово !"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kalv::test

// kalvinor-report as a program: PDF files of the three report files for the example catalogue
// and for a catalogue of several hundred items, read back with pdfinfo and pdftotext; and the
// errors with their messages and exit statuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>

#include "support/ProcessRun.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Database.h"
#include "platform/dbase/Table.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

using test::BuiltProgram;
using test::ProcessResult;
using test::RunProcess;

std::string Runtime() { return BuiltProgram("src/report/kalvinor-report"); }

// Whitespace runs as one blank, so that a text wrapped inside its cell still reads whole.
std::string Flat(const std::string& text) {
    // Whitespace here also covers the line feeds and form feeds that pdftotext puts between lines
    // and pages, so a text is found even where the layout broke it.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// What ExpectScope needs to know of an item: the name to look for in the PDF text, and the two
// keys by which a test's predicate decides whether the item belongs to the report.
struct ItemInfo {
    std::string name;  // UTF-8
    int group = 0;
    // The id from IDSGRP, which is unique over the whole catalogue and not just inside its group:
    // 10003 is subgroup 3 of group 1.
    int subgroup_id = 0;
};

// Every item of the catalogue, read from LDEV.DBF in file order (not through the runtime's walk).
std::vector<ItemInfo> ReadItems(const std::string& program_dir) {
    dbase::Table items;
    items.SetDatabaseDirectory(dbase::AliasDirectory(program_dir));
    items.SetTableName("LDEV.DBF");
    // Reading needs no write access; the options are all set before Open.
    items.SetReadOnly(true);
    items.Open();
    std::vector<ItemInfo> out;
    // The tables hold windows-1251 text while pdftotext is asked for UTF-8, so names are converted
    // here once and can then be searched for byte by byte.
    for (items.First(); !items.Eof(); items.Next())
        out.push_back({Cp1251ToUtf8(items.GetText("NAME")), items.GetInteger("CODEGRP"),
                       items.GetInteger("IDSGRP")});
    return out;
}

// Each test has its own temporary directory that serves as the program directory. The report files
// lie directly in it and the tables in the directory that AliasDirectory derives from it. The
// runtime is given just the path of the report file, so the catalogue has to be made in the same
// directory as the reports.
class ReportRuntimeTest : public ::testing::Test {
protected:
    // Copies the reports but makes no catalogue. A test that needs data must create it first, and
    // ACatalogueThatCannotBeOpenedIsNamed depends on there being none.
    void SetUp() override {
        for (const char* name : {"LAll.RPT", "LGrp.RPT", "LSGrp.RPT"})
            std::filesystem::copy_file(test::SourcePath(std::string("reports/") + name),
                                       dir / name);
    }

    // Runs the runtime on a report from the temporary directory and returns its result unchecked,
    // so that tests of failures can use it too. A caller that goes on to read the PDF should
    // assert status 0 first. Every initial value gets its own --value in front, in the order
    // given.
    ProcessResult Pdf(const std::string& report, const std::vector<std::string>& values,
                      const std::string& pdf) {
        // The name is appended without a separator, since dir.dir() already ends with a slash.
        std::vector<std::string> args{dir.dir() + report};
        for (const std::string& v : values) {
            args.push_back("--value");
            args.push_back(v);
        }
        args.push_back("--pdf");
        args.push_back(pdf);
        return RunProcess(Runtime(), args);
    }

    // The PDF as text: the whole document, or one page (1-based).
    std::string Text(const std::string& pdf, int page = 0) {
        std::vector<std::string> args{"-enc", "UTF-8"};
        // Page 0 passes no range and gives the whole document; any other page is both first and
        // last, so page 3 becomes "-f 3 -l 3".
        if (page > 0) {
            args.insert(args.end(), {"-f", std::to_string(page), "-l", std::to_string(page)});
        }
        // The "-" sends the text to standard output, from where it comes back in r.out; no text
        // file is written.
        args.insert(args.end(), {pdf, "-"});
        const ProcessResult r = RunProcess("pdftotext", args);
        // The fatal ASSERT macros can be used only in functions returning void, so a failure is
        // recorded here and the helper still returns what it has.
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    // Returns the page count, and on each call also checks size and rotation. In points of 1/72
    // inch, 210 mm is 595.28 and 297 mm is 841.89, which is why the pattern takes 841 or 842 with
    // optional decimals.
    int Pages(const std::string& pdf) {
        const ProcessResult r = RunProcess("pdfinfo", {pdf});
        EXPECT_EQ(r.status, 0) << r.err;
        // The matches point into r.out, so r has to live until the number has been read from them.
        std::smatch m;
        EXPECT_TRUE(std::regex_search(r.out, m, std::regex("Pages:\\s+(\\d+)"))) << r.out;
        // A4 portrait: 210 x 297 mm, no rotation.
        EXPECT_TRUE(std::regex_search(r.out, std::regex("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
            << r.out;
        EXPECT_TRUE(std::regex_search(r.out, std::regex("Page rot:\\s+0"))) << r.out;
        // Without a match m is empty and the count is 0. ExpectPageFrames then visits no page, but
        // the failed expectation above has already marked the test as failed.
        return m.size() > 1 ? std::stoi(m[1]) : 0;
    }

    // Every page carries the column heads and its "Страница N из M", and its body opens with a
    // heading: the rows of a subgroup that goes on from the page before are led by
    // "Подгруппа N. ... (продолжение)".
    void ExpectPageFrames(const std::string& pdf, const char* title) {
        // The count is read once and serves both as the loop's end and as the M that each page
        // must print.
        const int pages = Pages(pdf);
        for (int p = 1; p <= pages; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const std::string text = Flat(Text(pdf, p));
            EXPECT_NE(text.find(title), std::string::npos);
            for (const char* head : {"Код", "Наименование", "Ед. изм.", "Цена", "Примечание"})
                EXPECT_NE(text.find(head), std::string::npos) << head;
            // "Примечание" is the last column head, so whatever follows its first occurrence is
            // the body of the page.
            const std::size_t heads_end = text.find("Примечание");
            if (heads_end != std::string::npos) {
                // Positions and sizes are in bytes, which agree with each other in UTF-8: ten
                // Cyrillic letters of two bytes and the one blank left by Flat make 21 bytes to
                // step over.
                const std::string body = text.substr(heads_end + std::string("Примечание ").size());
                EXPECT_TRUE(body.starts_with("Группа ") || body.starts_with("Подгруппа "))
                    << body.substr(0, 80);
                // The mark is looked for in the whole body and not just in its first heading.
                // Wherever it stands, the page must then open with a subgroup heading, because a
                // group heading would mean that something new begins.
                const bool continued = body.find("(продолжение)") != std::string::npos;
                // Nothing comes before the first page, so nothing can be continued on it.
                if (p == 1) {
                    EXPECT_FALSE(continued);
                }
                if (continued) {
                    EXPECT_TRUE(body.starts_with("Подгруппа ")) << body.substr(0, 80);
                }
            }
            EXPECT_NE(text.find("Страница " + std::to_string(p) + " из " + std::to_string(pages)),
                      std::string::npos);
        }
    }

    // Names of the items in scope are in the text; the others are not.
    void ExpectScope(const std::string& text, const std::vector<ItemInfo>& items,
                     const std::function<bool(const ItemInfo&)>& in_scope) {
        int shown = 0;
        for (const ItemInfo& item : items) {
            // This is a plain substring search, so the name of an item out of scope must not occur
            // inside any other text of the report. Test data has to be chosen with that in mind.
            const bool found = text.find(item.name) != std::string::npos;
            // Comparing for equality checks both directions: an item missing from its report
            // fails, and so does one that strayed into a report of another group.
            EXPECT_EQ(found, in_scope(item)) << item.name;
            shown += found;
        }
        // Without this, a predicate that fits no item and a report that prints none would agree on
        // every item and pass.
        EXPECT_GT(shown, 0);
    }

    // dir.dir() gives the directory as a string to append names to, while dir / name gives a path
    // for the file functions.
    test::TempDir dir;
};

TEST_F(ReportRuntimeTest, TheExampleCatalogueInItsThreeReports) {
    // The example data come from the command line program, so this test also needs that program to
    // be built. It writes to the directory that SetUp filled with the reports.
    const ProcessResult init =
        RunProcess(BuiltProgram("src/cli/kalvinor-cli"), {"--program-dir", dir.dir(), "init", "--sample"});
    ASSERT_EQ(init.status, 0) << init.err;
    const std::vector<ItemInfo> items = ReadItems(dir.dir());
    // The scope checks below compare item by item, so they need a catalogue with enough items to
    // tell the three reports apart.
    ASSERT_GT(items.size(), 5u);

    const std::string all = dir.dir() + "all.pdf";
    ProcessResult r = Pdf("LAll.RPT", {}, all);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectPageFrames(all, "Прайс-лист: весь каталог");
    std::string text = Flat(Text(all));
    for (const char* heading :
         {"Группа 1. Компьютеры и комплектующие", "Подгруппа 1. Системные блоки",
          "Подгруппа 3. Кабели и переходники", "Группа 2. Услуги", "Подгруппа 2. Выезд мастера",
          "Группа 3. Канцелярские товары", "Подгруппа 2. Папки и файлы",
          "Группа 4. Расходные материалы"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    ExpectScope(text, items, [](const ItemInfo&) { return true; });
    EXPECT_NE(text.find("78950,5"), std::string::npos);  // the general number format
    EXPECT_NE(text.find("Системный блок «Офис-3000»"), std::string::npos);

    const std::string group = dir.dir() + "group.pdf";
    // The value form is @Name=<value>. The group report takes the group's code, here 1, which is
    // also what the predicate compares with CODEGRP.
    r = Pdf("LGrp.RPT", {"@CodeGrp=<1>"}, group);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectPageFrames(group, "Прайс-лист по группе");
    text = Flat(Text(group));
    EXPECT_NE(text.find("Группа 1. Компьютеры и комплектующие"), std::string::npos);
    EXPECT_NE(text.find("Подгруппа 2. Мониторы"), std::string::npos);
    EXPECT_EQ(text.find("Группа 2. Услуги"), std::string::npos);
    ExpectScope(text, items, [](const ItemInfo& i) { return i.group == 1; });

    const std::string subgroup = dir.dir() + "subgroup.pdf";
    // The subgroup report takes the catalogue-wide id. 10003 stands for subgroup 3 of group 1, so
    // both of these headings are expected below, while another subgroup of the same group must be
    // absent.
    r = Pdf("LSGrp.RPT", {"@idSGrp=<10003>"}, subgroup);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectPageFrames(subgroup, "Прайс-лист по подгруппе");
    text = Flat(Text(subgroup));
    EXPECT_NE(text.find("Группа 1. Компьютеры и комплектующие"), std::string::npos);
    EXPECT_NE(text.find("Подгруппа 3. Кабели и переходники"), std::string::npos);
    EXPECT_EQ(text.find("Подгруппа 2. Мониторы"), std::string::npos);
    ExpectScope(text, items, [](const ItemInfo& i) { return i.subgroup_id == 10003; });
}

// Three groups of four subgroups of forty items: 480 items, names with «», №, Ж and ё.
void MakeBigCatalogue(const std::string& program_dir) {
    const std::string db = dbase::AliasDirectory(program_dir);
    // The directory has to exist before the tables are created in it.
    std::filesystem::create_directories(db);
    CreateCatalogueTables(db);
    dbase::Table groups, subgroups, items;
    ConfigureCatalogueTable(groups, GroupsTableSpec(), db);
    ConfigureCatalogueTable(subgroups, SubgroupsTableSpec(), db);
    ConfigureCatalogueTable(items, ItemsTableSpec(), db);
    // The tables are made writable before they are opened, and so are the key fields, because the
    // test assigns codes and ids itself.
    for (dbase::Table* t : {&groups, &subgroups, &items}) {
        t->SetReadOnly(false);
        for (const char* f : {"CODE", "CODEGRP", "IDTHIS", "IDSGRP"}) t->SetFieldReadOnly(f, false);
        t->Open();
    }
    for (int g = 1; g <= 3; ++g) {
        groups.Append();
        groups.SetInteger("CODE", g);
        // Table text is windows-1251, so every literal is converted on its way in. ReadItems
        // converts the names back.
        groups.SetText("NAME", Utf8ToCp1251("Жёлтая группа №" + std::to_string(g)));
        groups.Post();
        for (int s = 1; s <= 4; ++s) {
            // The subgroup's number comes first and the group's second. Subgroup 4 of group 3 gets
            // the 30004 that the subgroup report is asked for later.
            const int sid = MakeSubgroupId(s, g);
            subgroups.Append();
            subgroups.SetInteger("CODE", s);
            subgroups.SetText("NAME", Utf8ToCp1251("Подгруппа-ёж " + std::to_string(sid)));
            subgroups.SetInteger("CODEGRP", g);
            subgroups.SetInteger("IDTHIS", sid);
            subgroups.Post();
            for (int i = 1; i <= 40; ++i) {
                char code[32];
                // The three-digit number and the closing guillemet keep any name from being part
                // of another: item 1 gives «1.1.001» and item 10 gives «1.1.010». ExpectScope's
                // substring search depends on this.
                std::snprintf(code, sizeof code, "%d.%d.%03d", g, s, i);
                items.Append();
                items.SetInteger("CODE", i);
                items.SetText("NAME", Utf8ToCp1251(std::string("Товар «") + code + "» Жё"));
                items.SetText("EDIZM", Utf8ToCp1251("шт"));
                // Prices go up in quarters, which a double holds exactly. Item 5 of subgroup 1 in
                // group 3 costs 300 + 1 + 1.25 = 302.25, and so does item 1 of subgroup 2 with 300
                // + 2 + 0.25; the report must print it as 302,25.
                items.SetFloat("CENA", 100 * g + s + i / 4.0);
                items.SetText("PRIM", Utf8ToCp1251("№" + std::to_string(i)));
                // An item carries the keys of both its subgroup and its group. They have to agree,
                // since the tests select by either one.
                items.SetInteger("IDSGRP", sid);
                items.SetInteger("CODEGRP", g);
                items.SetText("IDTHIS", MakeItemId(i, sid));
                items.Post();
            }
        }
    }
}

TEST_F(ReportRuntimeTest, SeveralHundredItemsRunOverManyPagesWithHeadsOnEach) {
    MakeBigCatalogue(dir.dir());
    const std::vector<ItemInfo> items = ReadItems(dir.dir());
    // 3 groups x 4 subgroups x 40 items.
    ASSERT_EQ(items.size(), 480u);

    const std::string all = dir.dir() + "all.pdf";
    ProcessResult r = Pdf("LAll.RPT", {}, all);
    ASSERT_EQ(r.status, 0) << r.err;
    // The report has to run over several pages, or the checks on continued subgroups in
    // ExpectPageFrames would have nothing to look at.
    EXPECT_GT(Pages(all), 5);
    ExpectPageFrames(all, "Прайс-лист: весь каталог");
    std::string text = Flat(Text(all));
    ExpectScope(text, items, [](const ItemInfo&) { return true; });
    for (int g = 1; g <= 3; ++g) {
        // A heading joins the CODE and the NAME of the row, for example "Группа 2. Жёлтая группа
        // №2".
        EXPECT_NE(text.find("Группа " + std::to_string(g) + ". Жёлтая группа №" + std::to_string(g)),
                  std::string::npos);
        for (int s = 1; s <= 4; ++s)
            EXPECT_NE(text.find("Подгруппа " + std::to_string(s) + ". Подгруппа-ёж " +
                                std::to_string(MakeSubgroupId(s, g))),
                      std::string::npos);
    }
    EXPECT_NE(text.find("302,25"), std::string::npos);  // 100 * 3 + 1 + 5 / 4

    const std::string group = dir.dir() + "group.pdf";
    r = Pdf("LGrp.RPT", {"@CodeGrp=<2>"}, group);
    ASSERT_EQ(r.status, 0) << r.err;
    // The 160 items of one group must still need more than one page, so that the group report is
    // tried across a page break as well.
    EXPECT_GT(Pages(group), 1);
    ExpectPageFrames(group, "Прайс-лист по группе");
    ExpectScope(Flat(Text(group)), items, [](const ItemInfo& i) { return i.group == 2; });

    const std::string subgroup = dir.dir() + "subgroup.pdf";
    r = Pdf("LSGrp.RPT", {"@idSGrp=<30004>"}, subgroup);
    ASSERT_EQ(r.status, 0) << r.err;
    ExpectPageFrames(subgroup, "Прайс-лист по подгруппе");
    ExpectScope(Flat(Text(subgroup)), items, [](const ItemInfo& i) { return i.subgroup_id == 30004; });
}

// Neither case is an error: the runtime exits with 0 and writes a PDF in which a note stands in
// place of the rows.
TEST_F(ReportRuntimeTest, AnEmptyValueOrAnUnknownKeyPrintsANote) {
    MakeBigCatalogue(dir.dir());
    const std::string pdf = dir.dir() + "g.pdf";
    ProcessResult r = Pdf("LGrp.RPT", {"@CodeGrp=<>"}, pdf);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Pages(pdf), 1);
    EXPECT_NE(Flat(Text(pdf)).find("Группа не выбрана (пустое значение CodeGrp)."), std::string::npos);
    // The same PDF path is used again, so this run also has to replace the file left by the first
    // one.
    r = Pdf("LSGrp.RPT", {"@idSGrp=<99>"}, pdf);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Flat(Text(pdf)).find("Подгруппа с идентификатором 99 не найдена."), std::string::npos);
}

TEST_F(ReportRuntimeTest, ErrorsAreToldOnStandardErrorWithAnExitStatus) {
    MakeBigCatalogue(dir.dir());
    // The third line names a scope without its variable, which is what the first case expects to
    // be told, line number included.
    test::WriteFile(dir / "Bad.RPT", "KALVINOR-REPORT 1\nTitle = Плохой\nScope = group\n");
    const std::string pdf = dir.dir() + "out.pdf";
    struct Case {
        std::vector<std::string> args;
        int status;
        // Compared with the whole of standard error, final line feed included. An empty message
        // means that the text is not compared.
        std::string message;
    };
    const std::string d = dir.dir();
    // Failures in the work itself exit with 1. The last case gives no output mode, which is a
    // mistake in the command line, and exits with 2.
    const Case cases[] = {
        {{d + "Bad.RPT", "--pdf", pdf}, 1,
         "kalvinor-report: Ошибка в файле отчета " + d +
             "Bad.RPT, строка 3: после group нужно имя переменной: буква, затем буквы, цифры или _\n"},
        {{d + "None.RPT", "--pdf", pdf}, 1,
         "kalvinor-report: Не удается прочитать файл отчета " + d + "None.RPT\n"},
        {{d + "LGrp.RPT", "--value", "@idSGrp=<1>", "--pdf", pdf}, 1,
         "kalvinor-report: В отчете " + d + "LGrp.RPT нет переменной idSGrp\n"},
        {{d + "LGrp.RPT", "--value", "@CodeGrp=<один>", "--pdf", pdf}, 1,
         "kalvinor-report: Значение переменной CodeGrp должно быть целым числом: один\n"},
        {{d + "LAll.RPT", "--pdf", d + "no/such/dir/out.pdf"}, 1,
         "kalvinor-report: Не удается записать PDF-файл " + d + "no/such/dir/out.pdf\n"},
        {{d + "LAll.RPT"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const ProcessResult r = RunProcess(Runtime(), c.args);
        EXPECT_EQ(r.status, c.status);
        if (!c.message.empty()) {
            EXPECT_EQ(r.err, c.message);
        }
        // The cases share one PDF path, so this is checked after every run: a run that fails must
        // not leave a file behind that a later case would trip over.
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
}

TEST_F(ReportRuntimeTest, ACatalogueThatCannotBeOpenedIsNamed) {
    // No catalogue has been made, so opening the tables fails and the message must give the full
    // path of the table concerned.
    const ProcessResult r = Pdf("LAll.RPT", {}, dir.dir() + "out.pdf");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kalvinor-report: Не удается открыть каталог: Файл таблицы не найден (файл " +
                         dir.dir() + "data/LTOP.DBF)\n");
}

TEST_F(ReportRuntimeTest, PrintingWithoutAPrinterIsRefused) {
    // With the catalogue in place, the missing printer is the one thing left that can stop the
    // run.
    MakeBigCatalogue(dir.dir());
    // No print server can be reached: the system has no default printer.
    const ProcessResult r = RunProcess(Runtime(), {dir.dir() + "LAll.RPT", "--print", "--copies", "2"},
                                       {"CUPS_SERVER=/nonexistent/cups.sock"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "kalvinor-report: Принтер не найден: в системе нет принтера по умолчанию. Отчет не "
              "напечатан.\n");
}

TEST_F(ReportRuntimeTest, ThePreviewWindowStaysOpenForTheUser) {
    MakeBigCatalogue(dir.dir());
    // Qt's offscreen platform lets the window open on a machine without a display.
    test::RunningProcess preview(Runtime(), {dir.dir() + "LGrp.RPT", "--value", "@CodeGrp=<1>", "--preview"},
                                 {"QT_QPA_PLATFORM=offscreen"});
    // The window has no event to wait for, so the test allows 1.5 seconds and then asks whether
    // the process is still alive.
    usleep(1500 * 1000);
    EXPECT_TRUE(preview.Running()) << preview.Err();
    preview.Stop();
    // Just the program's own message prefix is looked for, so that lines which Qt may write to
    // standard error do not fail the test.
    EXPECT_EQ(preview.Err().find("kalvinor-report:"), std::string::npos) << preview.Err();
}

TEST_F(ReportRuntimeTest, APreviewOfABrokenFileSaysWhyInABoxAndOnStandardError) {
    // The file ends after its first line. A missing key belongs to no line, so this message has no
    // line number, unlike the one for a bad Scope.
    test::WriteFile(dir / "Bad.RPT", "KALVINOR-REPORT 1\n");
    test::RunningProcess preview(Runtime(), {dir.dir() + "Bad.RPT", "--preview"},
                                 {"QT_QPA_PLATFORM=offscreen"});
    const std::string message =
        "kalvinor-report: Ошибка в файле отчета " + dir.dir() + "Bad.RPT: нет ключа Title";
    // The message comes on standard error when the box goes up; the box waits for its OK.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 10 ms until the message has come, the process has ended or 30 seconds are over.
    // The steady clock keeps the limit right if the system time is changed meanwhile.
    while (preview.Err().find(message) == std::string::npos && preview.Running() &&
           std::chrono::steady_clock::now() < give_up)
        usleep(10 * 1000);
    EXPECT_NE(preview.Err().find(message), std::string::npos) << preview.Err();
    // Still running after the message means that the box is waiting; a program that just printed
    // the error and left would fail here.
    EXPECT_TRUE(preview.Running());
}

TEST_F(ReportRuntimeTest, APreviewWithoutAScreenIsRefused) {
    // The empty values override whatever the session running the tests has set. No catalogue
    // exists here either, so the message also shows that the missing screen is reported ahead of
    // the missing tables.
    const ProcessResult r = RunProcess(Runtime(), {dir.dir() + "LAll.RPT", "--preview"},
                                       {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kalvinor-report: Нет экрана для предварительного просмотра: отчет не показан.\n");
}

}  // namespace
}  // namespace kalv::report

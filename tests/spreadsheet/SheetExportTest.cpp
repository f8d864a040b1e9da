// The spreadsheet export on a form over real tables: the save dialog, the scopes, the rows in
// the grids' order, the files as other programs read them (openpyxl for XLSX, odfpy for ODS),
// the CSV bytes, and failures that leave the chosen file as it was.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include "spreadsheet/SheetExport.h"
#include "support/SheetFixture.h"

namespace kalv::test {
namespace {

// Drives the form's export handlers with scripted save dialogs and reads the resulting files back,
// either through a Python script or as raw bytes.
class SheetExport : public SheetFixture {
protected:
    // Group 1 "Крепёж": subgroup 3 "Болты" (five items of every kind of value) and subgroup 4
    // "Гайки"; group 2 "Инструмент": subgroup 1 "Ключи". Current: group 1, subgroup 3.
    void Catalogue() {
        // Records are entered out of order (group 2 before 1, subgroup 4 before 3, item 7 before
        // 1), so an export that followed the order of entry would fail the row checks.
        AddGroup(2, "Инструмент");
        AddSubgroup(1, "Ключи");
        AddItem({1, "Ключ 10", "99,99", "шт", "", {2024, 1, 9}, ""});
        form->Table1.First();
        AddGroup(1, "Крепёж");
        AddSubgroup(4, "Гайки");
        AddItem({1, "Гайка М8", "100", "кг", "", {2024, 2, 1}, ""});
        AddSubgroup(3, "Болты");
        AddItem({7, "Шайба", "-3", "шт", "-скидка", {2020, 1, 2}, ""});
        AddItem({1, "Болт М8", "1,5", "шт", "оцинкованный", {2024, 3, 5}, "Строка 1\r\nСтрока 2"});
        // Texts that begin with =, +, - or @ could be taken for formulas by a spreadsheet; the
        // expected rows want them back as plain strings.
        AddItem({2, "=СУММ(A1)", "1250,5", "кг", "+7 999", {2023, 12, 31}, ""});
        AddItem({4, "  два  пробела", "", "", "a;b \"q\"", {2024, 3, 5}, ""});
        AddItem({5, "Гайка\tтаб", "0,0125", "г", "@x", {2024, 3, 5}, ""});
        form->Table3.First();
    }

    // The answer is queued before the handler runs, because the handler opens the dialog itself.
    // The returned path is the name as typed, without an extension that the export may add.
    std::string Export(void (TForm1::*handler)(), const std::string& name, int filter = 0) {
        dialogs.AnswerSave(dir.dir() + name, filter);
        (form.get()->*handler)();
        return dir.dir() + name;
    }

    // The path goes to the shell in single quotes, so a test's file name may hold spaces but no
    // single quote.
    std::vector<std::string> ReadBack(const std::string& path) {
        return SplitLines(Output("/usr/bin/python3 " + SourceFile("read_sheet.py") + " '" + path + "'"));
    }
};

const std::string kHeader =
    "s:Группа (код) | s:Группа | s:ПодГруппа (код) | s:ПодГруппа | s:Код | s:Наименование | "
    "s:ЕдИзм | s:Цена | s:Примечание | s:Дата | s:Описание";
const std::string kBolts = "n:1.0 | s:Крепёж | n:3.0 | s:Болты | ";
// The prefixes give the cell type: n for a number, s for a string, d for a date. Empty cells in
// the middle stay as gaps, but a row with no description simply ends at its date. The CR LF inside
// the first description comes back as a single line feed, printed here as \n.
const std::vector<std::string> kBoltRows = {
    kBolts + "n:1.0 | s:Болт М8 | s:шт | n:1.5 | s:оцинкованный | d:2024-03-05 | s:Строка 1\\nСтрока 2",
    kBolts + "n:2.0 | s:=СУММ(A1) | s:кг | n:1250.5 | s:+7 999 | d:2023-12-31",
    kBolts + "n:4.0 | s:  два  пробела |  |  | s:a;b \"q\" | d:2024-03-05",
    kBolts + "n:5.0 | s:Гайка\tтаб | s:г | n:0.0125 | s:@x | d:2024-03-05",
    kBolts + "n:7.0 | s:Шайба | s:шт | n:-3.0 | s:-скидка | d:2020-01-02",
};
const std::string kNuts = "n:1.0 | s:Крепёж | n:4.0 | s:Гайки | n:1.0 | s:Гайка М8 | s:кг | n:100.0 |  | d:2024-02-01";
const std::string kKeys = "n:2.0 | s:Инструмент | n:1.0 | s:Ключи | n:1.0 | s:Ключ 10 | s:шт | n:99.99 |  | d:2024-01-09";

std::vector<std::string> Rows(std::vector<std::string> rows) {
    rows.insert(rows.begin(), kHeader);
    return rows;
}

TEST_F(SheetExport, EveryValueAsOpenpyxlAndOdfpyReadIt) {
    Catalogue();
    std::vector<std::string> all = kBoltRows;
    all.insert(all.begin(), kNuts);  // subgroup 4 after 3 in identifier order
    // Rotating by one moves the front row to the back: nuts, bolts 1 to 5 becomes bolts 1 to 5,
    // nuts. The row of group 2 then goes last.
    std::rotate(all.begin(), all.begin() + 1, all.end());
    all.push_back(kKeys);
    for (const char* name : {"all.xlsx", "all.ods"}) {
        SCOPED_TRACE(name);
        const std::string path = Export(&TForm1::NExportAllClick, name);
        EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
        std::vector<std::string> lines = ReadBack(path);
        // Eight lines are the header, five bolts, one nut and one key; the sheet name follows at
        // index 8.
        std::vector<std::string> rows(lines.begin(), lines.begin() + 8);
        EXPECT_EQ(rows, Rows(all));
        EXPECT_EQ(lines[8], "sheet Прайс-лист");
        dialogs.ClearTranscript();
    }
}

TEST_F(SheetExport, XlsxHasAFrozenHeaderAFilterAndTheFormatsOfItsValues) {
    Catalogue();
    const std::vector<std::string> lines = ReadBack(Export(&TForm1::NExportSubgroupClick, "s.xlsx"));
    // Six lines of header and bolts, three for sheet, freeze and filter, and one format for each
    // of the eleven columns. This has to be an ASSERT, since the next check steps six lines into
    // the vector.
    ASSERT_EQ(lines.size(), 6u + 3u + 11u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
              (std::vector<std::string>{"sheet Прайс-лист", "freeze A2", "filter A1:K6",
                                        "format A 0", "format B General", "format C 0",
                                        "format D General", "format E 0", "format F General",
                                        "format G General", "format H 0.0", "format I General",
                                        "format J dd.mm.yyyy", "format K General"}));
}

TEST_F(SheetExport, ScopesTakeTheCurrentSubgroupOrGroup) {
    Catalogue();
    // Seven lines are the header, the five bolts and the sheet name.
    EXPECT_EQ(std::vector<std::string>(ReadBack(Export(&TForm1::NExportSubgroupClick, "s.ods"))).size(), 7u);
    std::vector<std::string> group = ReadBack(Export(&TForm1::NExportGroupClick, "g.ods"));
    // Drops the sheet name so that only the table rows are compared.
    group.pop_back();
    std::vector<std::string> expected = kBoltRows;
    expected.push_back(kNuts);
    EXPECT_EQ(group, Rows(expected));
    // The save dialog names the scope; the tables stay where they were.
    EXPECT_EQ(form->Table2.GetInteger("IDTHIS"), 10003);
    // rfind with position 0 tests for a prefix, so the suggested file name after it is left open.
    EXPECT_EQ(dialogs.Transcript()[0].rfind(R"(save "Экспорт в таблицу : ПодГруппа" name=")", 0), 0u)
        << dialogs.Transcript()[0];
}

TEST_F(SheetExport, CsvBytes) {
    AddGroup(1, "Крепёж");
    AddSubgroup(3, "Болты");
    AddItem({1, "Болт М8", "1,5", "шт", "", {2024, 3, 5}, "Строка 1\r\nСтрока 2"});
    AddItem({2, "=1+2", "1250", "", "a;b \"q\"", {2024, 3, 5}, ""});
    const std::string bytes = ReadFile(Export(&TForm1::NExportSubgroupClick, "s.CSV"));
    // Rows end in CR LF, while a break inside a quoted field is a lone LF. The decimal comma needs
    // no quotes because the separator is a semicolon. The text =1+2 gets a leading apostrophe that
    // keeps it from being read as a formula, and inner quotes are doubled.
    EXPECT_EQ(bytes,
              "\xEF\xBB\xBF"
              "Группа (код);Группа;ПодГруппа (код);ПодГруппа;Код;Наименование;ЕдИзм;Цена;"
              "Примечание;Дата;Описание\r\n"
              "1;Крепёж;3;Болты;1;Болт М8;шт;1,5;;05.03.2024;\"Строка 1\nСтрока 2\"\r\n"
              "1;Крепёж;3;Болты;2;\"'=1+2\";;1250;\"a;b \"\"q\"\"\";05.03.2024;\r\n");
}

TEST_F(SheetExport, TheFormatFollowsTheExtensionOrTheChosenFilter) {
    Catalogue();
    const std::string path = Export(&TForm1::NExportSubgroupClick, "list", 2);
    // An ODS archive starts with an uncompressed entry named mimetype, so its name and content
    // stand side by side in the raw bytes and can be searched for as one string.
    EXPECT_NE(ReadFile(path + ".ods").find("mimetypeapplication/vnd.oasis.opendocument.spreadsheet"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Here the name brings its own extension, in mixed case, and the byte order mark shows that a
    // CSV was written.
    const std::string csv = Export(&TForm1::NExportSubgroupClick, "list.Csv", 1);
    EXPECT_EQ(ReadFile(csv).substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(SheetExport, CancelWritesNothing) {
    Catalogue();
    dialogs.CancelSave();
    form->NExportAllClick();
    // The one entry is the save dialog itself; no completion message may follow a cancel.
    EXPECT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // data, ini
}

// A write that fails half-way (the file size limit) leaves the old file as it was and no
// temporary file beside it.
TEST_F(SheetExport, AFailedWriteLeavesTheChosenFileAsItWas) {
    Catalogue();
    // Names that do not compress, so that every format outgrows the limit.
    std::uint32_t seed = 12345;
    // 390 names of 60 letters are 23400 bytes. Random letters from an alphabet of 26 carry about
    // 4.7 bits each, so even well packed they need some 13700 bytes, above the limit of 8192.
    for (int code = 10; code < 400; ++code) {
        std::string name;
        for (int i = 0; i < 60; ++i) {
            // A fixed seed gives the same names on every run. The letter is taken from the upper
            // bits because the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            name += static_cast<char>('a' + (seed >> 16) % 26);
        }
        AddItem({code, name, "1", "", "", {2024, 3, 5}, ""});
    }
    for (const char* name : {"old.csv", "old.xlsx", "old.ods"}) {
        SCOPED_TRACE(name);
        WriteFile(dir / name, "old bytes");
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Lowering just the soft limit lets the process raise it again without privileges. With
        // SIGXFSZ ignored, a write past the limit returns an error instead of ending the process.
        small.rlim_cur = 8192;
        ::setrlimit(RLIMIT_FSIZE, &small);
        dialogs.AnswerSave(dir.dir() + name);
        form->NExportSubgroupClick();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The old limit is back before the checks, as it applies to the whole process and would
        // also hit files the test itself writes.
        EXPECT_EQ(dialogs.Transcript().back().rfind("standard error [Kalvinor]: Ошибка записи файла", 0), 0u)
            << dialogs.Transcript().back();
        EXPECT_EQ(ReadFile(dir / name), "old bytes") << ReadFile(dir / name).size();
        dialogs.ClearTranscript();
    }
    // A leftover temporary file would show up by the leading dot in its name.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// A symbolic link stays a link: the file it names gets the export. /dev/stdout redirected to a
// regular file gets the bytes written into it and stays the link it is.
TEST_F(SheetExport, LinksStayLinks) {
    Catalogue();
    WriteFile(dir / "real.csv", "old");
    std::filesystem::create_symlink(dir / "real.csv", dir / "link.csv");
    dialogs.AnswerSave(dir.dir() + "link.csv");
    form->NExportSubgroupClick();
    // Renaming a finished file over the link would have turned it into a regular file and left
    // real.csv with its old text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.csv"));
    EXPECT_EQ(ReadFile(dir / "real.csv").substr(0, 3), "\xEF\xBB\xBF");
    // A link into /proc (as /dev/stdout is): written into, never replaced.
    const std::string out = dir.dir() + "out.csv";
    WriteFile(out, "");
    // The descriptor must stay open until the export is done, because its entry under
    // /proc/self/fd exists only that long.
    const int fd = ::open(out.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(fd), dir / "fd.csv");
    dialogs.AnswerSave(dir.dir() + "fd.csv");
    form->NExportSubgroupClick();
    ::close(fd);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "fd.csv"));
    EXPECT_EQ(ReadFile(out).substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(SheetExport, ADirectoryInTheWayIsAnError) {
    Catalogue();
    std::filesystem::create_directory(dir / "in the way.csv");
    dialogs.AnswerSave(dir.dir() + "in the way.csv");
    form->NExportAllClick();
    EXPECT_EQ(dialogs.Transcript().back().rfind("standard error [Kalvinor]: Ошибка записи файла", 0), 0u)
        << dialogs.Transcript().back();
    // The failed export must not have removed the directory or put a file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "in the way.csv"));
}

}  // namespace
}  // namespace kalv::test

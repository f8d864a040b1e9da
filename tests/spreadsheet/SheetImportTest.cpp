// The spreadsheet import on a form over real tables: files written by other programs
// (openpyxl, odfpy, libxlsxwriter, CSV variants), the preview, the questions, the rules of
// the rows, damaged and foreign files, and the round trip through our own export.
#include <xlsxwriter.h>

#include "spreadsheet/SheetExport.h"
#include "support/SheetFixture.h"
#include "support/ScriptedPreview.h"

namespace kalv::test {
namespace {

// Import compares the transcript with these texts character for character. ScriptedDialogs turns
// what the form shows into UTF-8 first, so the literals here are UTF-8 and any change of wording
// in the form must be repeated here.
const std::string kModeQuestion =
    "Режим : Yes-Дополнить в конец списка, No-Заменить строки с одинаковыми кодами, "
    "Cancel-отказ от продолжения";
const std::string kClearQuestion =
    "Удалить ВСЕ из списка перед импортом (Cancel-отказ от продолжения) ?";
// This is 64 characters long, and the supplier tests expect the fourth stored name to be exactly
// this text.
const std::string kLongName = "Очень длинное наименование, которое не помещается в поле в шесть";

class SheetImport : public SheetFixture {
protected:
    // Whatever the setup wrote to the transcript is dropped, because Import reads it by fixed
    // positions: 0 is the open dialog, 1 and 2 are the questions.
    SheetImport() {
        form->ImportPreview = &preview;
        AddGroup(1, "Крепёж");
        AddSubgroup(3, "Болты");
        dialogs.ClearTranscript();
    }

    static std::string Supplier(const std::string& name) {
        static TempDir made;
        // The initializer of a static runs once, so the script writes the files on the first call
        // and later tests in the same process share them. Tests should read these files and leave
        // them unchanged.
        static const bool written = [] {
            Output("/usr/bin/python3 " + SourceFile("make_sheets.py") + " '" + made.dir() + "'");
            return true;
        }();
        (void)written;
        return made.dir() + name;
    }

    // Runs the command; returns what was shown after the open dialog and the two questions.
    Lines Import(const std::string& path, Answer mode, Answer clear = Answer::No) {
        // The answers are queued in the order the command must ask: file, mode, clearing.
        // ScriptedDialogs fails the test on any other order.
        dialogs.AnswerOpen(W(path)).AnswerYesNoCancel(mode).AnswerYesNoCancel(clear);
        form->NImportSheetClick();
        Lines shown = dialogs.Transcript();
        dialogs.ClearTranscript();
        EXPECT_GE(shown.size(), 3u) << ::testing::PrintToString(shown);
        // EXPECT_GE lets the function go on after a failure, so this return keeps the indexing
        // below inside the list.
        if (shown.size() < 3) return shown;
        // Anything but Yes is expected as "no", so a run answered with Cancel cannot go through
        // this helper.
        EXPECT_EQ(shown[1], "ask: " + kModeQuestion + " -> " + (mode == Answer::Yes ? "yes" : "no"));
        EXPECT_EQ(shown[2], "ask: " + kClearQuestion + " -> " + (clear == Answer::Yes ? "yes" : "no"));
        return Lines(shown.begin() + 3, shown.end());
    }

    ScriptedPreview preview;
};

struct SupplierCase {
    const char* file;
    const char* wrong_row;  // the message of the incorrect row
    const char* shifted;    // the date of the first row (CSV texts and cells alike)
};

TEST_F(SheetImport, SupplierFilesOfOtherPrograms) {
    // The same goods come in five formats. The workbooks report row 7 and name the sheet, while
    // the text files report row 6 and have no sheet to name.
    const SupplierCase cases[] = {
        {"supplier.xlsx", "Строка 7 НЕ корректна : лист \"Прайс\", столбец D \"Цена, руб.\" - не число \"договорная\"", ""},
        {"supplier.ods", "Строка 7 НЕ корректна : лист \"Прайс\", столбец D \"Цена, руб.\" - не число \"договорная\"", ""},
        {"utf8-bom.csv", "Строка 6 НЕ корректна : столбец D \"Цена, руб.\" - не число \"договорная\"", ""},
        {"cp1251-comma.csv", "Строка 6 НЕ корректна : столбец D \"Цена, руб.\" - не число \"договорная\"", ""},
        {"utf8-tab.txt", "Строка 6 НЕ корректна : столбец D \"Цена, руб.\" - не число \"договорная\"", ""},
    };
    // Answering Yes to the clearing makes the passes independent: each starts from an emptied
    // list, so the appended items get codes 1 to 4 again.
    for (const SupplierCase& c : cases) {
        SCOPED_TRACE(c.file);
        // One incorrect row is reported and skipped; the import still runs to its closing message.
        EXPECT_EQ(Import(Supplier(c.file), Answer::Yes, Answer::Yes),
                  (Lines{"beep plain", std::string("error: ") + c.wrong_row, "beep plain", "message: Готово !"}));
        // An item reads code|name|price|unit|note|date|memo. Append mode numbers the items itself,
        // although the workbook's own codes are 5, 7, 9 and 11, as the replace test shows.
        EXPECT_EQ(Items(), (std::vector<std::string>{
                               "1|Болт М8|1,5|шт|оцинкованный|09.01.2024|",
                               "2|Гайка|1250,5|кг||05.03.2024|",
                               "3|Шайба|1250,5|шт||05.02.2024|",
                               "4|" + kLongName + "|0,1|упаковка||05.03.2024|"}));
        // The preview: the columns found, the rows as they will be stored.
        ASSERT_EQ(preview.shown.size(), 1u);
        const sheet::ImportPreview& p = preview.shown[0];
        // False means the columns were found by their headers and not by their order.
        EXPECT_FALSE(p.by_position);
        EXPECT_EQ(Cp1251ToUtf8(p.columns[0]), "A \"Артикул\"");
        EXPECT_EQ(Cp1251ToUtf8(p.columns[2]), "D \"Цена, руб.\"");
        // A dash stands for a field with no column in the file.
        EXPECT_EQ(p.columns[6], "-");
        // Four items and one incorrect row make the five preview rows checked below. The incorrect
        // one is at index 3, between the third and the fourth item.
        EXPECT_EQ(p.item_rows, 4u);
        EXPECT_EQ(p.incorrect_rows, 1u);
        ASSERT_EQ(p.rows.size(), 5u);
        EXPECT_EQ(Cp1251ToUtf8(p.rows[1].values[2]), "1250,5");
        EXPECT_EQ(Cp1251ToUtf8(p.rows[3].problem), c.wrong_row);
        // Without this the next pass would find two previews and fail the size check. The
        // reference p is no longer valid after it.
        preview.shown.clear();
    }
}

TEST_F(SheetImport, ReplaceKeepsTheCodesOfTheFileAndUpdatesMatches) {
    AddItem({5, "старый", "1", "ящ", "", {2020, 1, 2}, "памятка"});
    // The clearing question gets its default No, so item 5 is still there to be matched. Its
    // fields are overwritten from the file but its memo stays, and 7, 9 and 11 are added under the
    // codes of the file.
    Import(Supplier("supplier.xlsx"), Answer::No);
    EXPECT_EQ(Items(), (std::vector<std::string>{
                           "5|Болт М8|1,5|шт|оцинкованный|09.01.2024|памятка",
                           "7|Гайка|1250,5|кг||05.03.2024|",
                           "9|Шайба|1250,5|шт||05.02.2024|",
                           "11|" + kLongName + "|0,1|упаковка||05.03.2024|"}));
}

TEST_F(SheetImport, TheSecondSheetWhenChosenInThePreview) {
    // Choosing sheet 1 makes the import show the preview again for that sheet, hence two previews.
    // The script is then used up and the import goes on.
    preview.script.push_back({sheet::PreviewAnswer::kSheet, 1});
    Import(Supplier("supplier.ods"), Answer::Yes);
    ASSERT_EQ(preview.shown.size(), 2u);
    EXPECT_EQ(preview.shown[0].sheets.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(preview.shown[1].sheets[1]), "Архив");
    EXPECT_EQ(preview.shown[1].sheet, 1u);
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|Старый товар|3|||05.03.2024|"}));
}

TEST_F(SheetImport, CancelInThePreviewOrAQuestionChangesNothing) {
    AddItem({1, "старый", "1", "", "", {2020, 1, 2}, ""});
    // The first run queues only the open answer: the preview comes before the questions, and a
    // question after its cancel would be an unexpected dialog.
    preview.script.push_back({sheet::PreviewAnswer::kCancel, 0});
    dialogs.AnswerOpen(W(Supplier("supplier.xlsx")));
    form->NImportSheetClick();
    // The second run gets as far as the clearing question, so the mode is already chosen when
    // Cancel comes, and still nothing is changed.
    dialogs.AnswerOpen(W(Supplier("supplier.xlsx"))).AnswerYesNoCancel(Answer::Yes).AnswerYesNoCancel(Answer::Cancel);
    form->NImportSheetClick();
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|старый|1|||02.01.2020|"}));
}

// Files that are damaged or no tables at all: a clear error, nothing stored or deleted.
TEST_F(SheetImport, DamagedAndForeignFilesStoreNothing) {
    // This item is the witness: it must be unchanged after all the files have been refused.
    AddItem({1, "старый", "1", "", "", {2020, 1, 2}, ""});
    std::string xlsx = ReadFile(Supplier("supplier.xlsx"));
    // Half a file loses the directory that a ZIP archive keeps at its end.
    std::string cut = xlsx.substr(0, xlsx.size() / 2);
    std::string flipped = xlsx;
    // Inverts one byte in every 97 but spares the first and last 200, so the file still begins and
    // ends like an archive and the damage lies between. The file must be longer than 200 bytes,
    // since the subtraction is unsigned.
    for (std::size_t i = 200; i < flipped.size() - 200; i += 97) flipped[i] = static_cast<char>(~flipped[i]);
    // Byte strings with zeros inside are built with an explicit length, because a plain literal
    // would end at the first zero. The last case is a readable table that merely lacks the price
    // column.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"cut.xlsx", cut, "повреждён архив"},
        {"flipped.xlsx", flipped, "повреждён"},
        {"old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), "старого формата"},
        {"picture.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "это не таблица"},
        {"other.zip", std::string(), "нет таблицы XLSX или ODS"},
        {"headers.csv", "Наименование;Код;Ед.\r\nБолт;1;шт\r\n", "не найден столбец \"Цена\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        // This archive is made on the spot and is a sound ZIP holding one text file, so it has to
        // be refused for its contents.
        if (std::string(c.name) == "other.zip") {
            Output("cd '" + dir.dir() + "' && /usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('other.zip','w'); z.writestr('a.txt','x'); z.close()\"");
            bytes = ReadFile(dir / "other.zip");
        }
        WriteFile(dir / c.name, bytes);
        dialogs.AnswerOpen(W(dir.dir() + c.name));
        form->NImportSheetClick();
        // Two lines are the open dialog and the error. No question is scripted, so asking one
        // would fail the test as well.
        ASSERT_EQ(dialogs.Transcript().size(), 2u) << dialogs.TranscriptText();
        EXPECT_NE(dialogs.Transcript()[1].find(c.says), std::string::npos) << dialogs.Transcript()[1];
        // A find at position 0 with rfind tests that the line starts with this text, the label of
        // MessageKind::StandardError.
        EXPECT_EQ(dialogs.Transcript()[1].rfind("standard error", 0), 0u) << dialogs.Transcript()[1];
        dialogs.ClearTranscript();
    }
    // Every file was refused before the preview stage.
    EXPECT_TRUE(preview.shown.empty());
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|старый|1|||02.01.2020|"}));
}

TEST_F(SheetImport, AMissingFileAndEditModeOff) {
    dialogs.AnswerOpen(W(dir.dir() + "missing.xlsx"));
    form->NImportSheetClick();
    EXPECT_EQ(dialogs.Transcript().back(), "error: Не вижу файла : \"" + dir.dir() + "missing.xlsx\" в упор !");
    // The preview is hooked up again after reopening. With editing off the command must refuse
    // before the open dialog, for which no answer is scripted.
    Reopen(false);
    form->ImportPreview = &preview;
    form->NImportSheetClick();
    EXPECT_EQ(dialogs.Transcript(), (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}));
}

// A workbook written by libxlsxwriter: shared strings, a date format of its own, a header
// whose cells are merged over two rows, no code column, text and numeric prices.
TEST_F(SheetImport, AWorkbookOfLibxlsxwriter) {
    const std::string path = dir.dir() + "lxw.xlsx";
    // Rows and columns count from 0 in this library, so row 2, column 0 is cell A3, the first one
    // below the two header rows.
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Лист1");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "d mmmm yyyy");
    lxw_format* merged = workbook_add_format(wb);
    worksheet_merge_range(ws, 0, 0, 1, 0, "Товар", merged);
    worksheet_merge_range(ws, 0, 1, 1, 1, "ЦЕНА", merged);
    worksheet_merge_range(ws, 0, 2, 1, 2, "Ед.", merged);
    worksheet_merge_range(ws, 0, 3, 1, 3, "Дата", merged);
    worksheet_write_string(ws, 2, 0, "Ключ", nullptr);
    // The number must arrive with all its decimals and a decimal comma: 1234567,891.
    worksheet_write_number(ws, 2, 1, 1234567.891, nullptr);
    worksheet_write_string(ws, 2, 2, "шт", nullptr);
    // The cell holds a day number, and only the format marks it as a date.
    lxw_datetime when{2023, 7, 14, 0, 0, 0};
    worksheet_write_datetime(ws, 2, 3, &when, date);
    worksheet_write_string(ws, 3, 0, "Отвёртка", nullptr);
    // In this text the dot groups thousands and the comma starts the decimals, so "1.250,50 руб."
    // becomes 1250,5. The row has no date and gets 05.03.2024, the day FixedClock gives by
    // default.
    worksheet_write_string(ws, 3, 1, "1.250,50 руб.", nullptr);
    // Closing writes the file and frees the workbook, so it must come before the import, and wb
    // and ws cannot be used afterwards.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    Import(path, Answer::Yes);
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|Ключ|1234567,891|шт||14.07.2023|",
                                                 "2|Отвёртка|1250,5|||05.03.2024|"}));
}

TEST_F(SheetImport, ByPositionWhenThereIsNoHeader) {
    // The first line is already data, read as code, name, price, unit, note. The semicolons leave
    // 1,5 whole, and the "x" in place of a code makes the second line incorrect.
    WriteFile(dir / "plain.csv", "5;Болт;1,5;шт;прим\r\nx;Гайка;2;кг;\r\n");
    const Lines shown = Import(dir.dir() + "plain.csv", Answer::Yes);
    // Index 0 is the beep that goes before the error.
    EXPECT_EQ(shown[1], "error: Строка 2 НЕ корректна : столбец A - не целое число \"x\"");
    EXPECT_TRUE(preview.shown[0].by_position);
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|Болт|1,5|шт|прим|05.03.2024|"}));
}

// Our own export of a subgroup, imported into an empty subgroup in replace mode, stores the
// same items: codes, names, units, prices, notes, dates and memos.
TEST_F(SheetImport, RoundTripThroughEveryFormat) {
    // The values are those a format could easily spoil: a leading =, +, - or @, double spaces,
    // tabs, quotes, the separator itself and a line break.
    AddItem({2, "=СУММ(A1)", "1250,5", "кг", "+7 999", {2023, 12, 31}, "Строка 1\r\nСтрока 2"});
    AddItem({5, "  два  пробела", "0,0125", "шт", "a;b \"q\"", {2020, 1, 2}, ""});
    AddItem({9, "Гайка\tтаб", "-3", "", "-скидка", {2024, 3, 5}, ""});
    AddItem({12, "Ёж", "99999999,9999", "г", "@x", {1999, 12, 31}, "x"});
    const std::vector<std::string> items = Items();
    for (const char* name : {"r.xlsx", "r.ods", "r.csv"}) {
        SCOPED_TRACE(name);
        // The previous pass left the new subgroup current, so the full one has to be selected
        // again before each export.
        form->Table2.FindKey(std::int64_t{10003});
        dialogs.AnswerSave(W(dir.dir() + name));
        form->NExportSubgroupClick();
        form->Table1.FindKey(std::int64_t{1});
        // Each format gets a subgroup number of its own, because the subgroups of earlier passes
        // stay in the table.
        AddSubgroup(std::string(name) == "r.xlsx" ? 4 : std::string(name) == "r.ods" ? 5 : 6, "Пустая");
        dialogs.ClearTranscript();
        // Replace mode keeps codes 2, 5, 9 and 12; append mode would number the items afresh and
        // the comparison would fail.
        Import(dir.dir() + name, Answer::No);
        EXPECT_EQ(Items(), items);
    }
}

}  // namespace
}  // namespace kalv::test

// N26Click on a form over real tables in a temporary program directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TForm1.h"
#include "support/FixedPorts.h"
#include "catalogue/CatalogueTables.h"
#include "import/ImportLine.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

using test::Lines;

// How the transcript records the open dialog, up to the answer. The raw pieces join into one line;
// Import appends the chosen path and the cancel test appends " -> cancel".
const std::string kOpenLine = R"(open "Выбор текстового файла" name="" filter="HTML - файлы|*.HTM|)"
                              R"(Все файлы|*.*|Программы|*.EXE|Текстовые файлы|*.TXT" index=4 ext="HTM")"
                              R"( flags=overwrite-prompt,path-must-exist,file-must-exist,create-prompt)";
// Yes means append and No means replace, which is how the mode argument of Import is to be read.
const std::string kModeQuestion =
    "Режим : Yes-Дополнить в конец списка, No-Заменить строки с одинаковыми кодами, "
    "Cancel-отказ от продолжения";
const std::string kClearQuestion =
    "Удалить ВСЕ из списка перед импортом (Cancel-отказ от продолжения) ?";

// Russian text in the tables and in the form's properties is windows-1251, so expected values for
// them go through here. Transcript lines are compared as UTF-8 without it.
std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// Each test gets a directory of its own with new tables and a form in edit mode. Tests build up a
// group, a subgroup and items, run the command through Import and then read the tables back.
class TextImport : public ::testing::Test {
protected:
    TextImport() {
        std::filesystem::create_directory(dir / "data");
        // The tables have to exist before Reopen makes the form that works on them.
        CreateCatalogueTables(dir.dir() + "data/");
        Reopen();
    }

    // A new form over the tables, created and in edit mode, as after start and F9.
    void Reopen(bool edit_mode = true) {
        // The old form goes first, because the assignment below would otherwise build the new one
        // while the old one still had the same tables.
        form.reset();
        form = std::make_unique<TForm1>(FormPorts{dialogs, clock, test::FixedRegionalSettings()},
                                        dir.dir());
        form->FormCreate();
        if (edit_mode) form->N8Click();
        // Drops whatever the start has shown, so the transcript begins with the command under
        // test.
        dialogs.ClearTranscript();
    }

    // The added row becomes current and rows of the lower table go under it: after AddSubgroup(4),
    // AddItem puts its item into subgroup 4.
    void AddGroup(int code) { AddByCommand(form->Table1, code); }
    void AddSubgroup(int code) { AddByCommand(form->Table2, code); }
    // A new item also gets the unit "шт" and the date in clock.today, so a test that checks dates
    // sets the clock before calling this.
    void AddItem(int code, const std::string& name = "I", const std::string& memo = {}) {
        dbase::Table& t = form->Table3;
        t.Append();
        t.SetInteger("CODE", code);
        t.SetText("NAME", name);
        if (!memo.empty()) t.SetText("INFO", memo);
        t.Post();
    }
    // Group 1 with subgroup 3, current.
    void AddGroupAndSubgroup() {
        AddGroup(1);
        AddSubgroup(3);
    }

    // Writes the bytes without conversion, so a windows-1251 file needs W around its text. With
    // the default name, each call replaces the file of the call before.
    std::string File(std::string_view bytes, const std::string& name = "items.txt") {
        test::WriteFile(dir / name, bytes);
        return dir.dir() + name;
    }

    // Runs the command with the file and the two answers; returns the transcript after the
    // open dialog and the two questions.
    Lines Import(const std::string& path, Answer mode, Answer clear = Answer::No) {
        // The answers are queued ahead because N26Click goes through the dialogs and the whole
        // import before it returns.
        dialogs.AnswerOpen(path).AnswerYesNoCancel(mode).AnswerYesNoCancel(clear);
        form->N26Click();
        Lines shown = dialogs.Transcript();
        dialogs.ClearTranscript();
        EXPECT_GE(shown.size(), 3u);
        // EXPECT_GE lets the helper run on, so this return guards the three accesses below. An
        // ASSERT is not possible in a function that returns a value.
        if (shown.size() < 3) return shown;
        EXPECT_EQ(shown[0], kOpenLine + " -> \"" + path + "\"");
        // Anything but Yes is expected to be shown as "no", so Answer::Cancel must not be passed
        // here; the cancel test queues its own answers.
        EXPECT_EQ(shown[1], "ask: " + kModeQuestion + " -> " + (mode == Answer::Yes ? "yes" : "no"));
        EXPECT_EQ(shown[2], "ask: " + kClearQuestion + " -> " + (clear == Answer::Yes ? "yes" : "no"));
        return Lines(shown.begin() + 3, shown.end());
    }

    // One field of every item of the current subgroup, in identifier order, as UTF-8.
    std::vector<std::string> Column(const std::string& field) {
        std::vector<std::string> values;
        dbase::Table& t = form->Table3;
        for (std::size_t row = 0; row < t.RowCount(); ++row)
            values.push_back(Cp1251ToUtf8(t.GetTextAt(row, field)));
        return values;
    }
    // The items of the current subgroup as "CODE|NAME|CENA|EDIZM|PRIM|DATEIN|INFO" lines.
    std::vector<std::string> Items() {
        std::vector<std::string> rows;
        dbase::Table& t = form->Table3;
        // GetText reads the current row, so the loop has to move through the table. The position
        // is put back because tests check which item the import left current; with no rows there
        // is none to restore.
        const auto position = t.CurrentRow();
        for (std::size_t row = 0; row < t.RowCount(); ++row) {
            t.MoveToRow(row);
            std::string line;
            for (const char* f : {"CODE", "NAME", "CENA", "EDIZM", "PRIM", "DATEIN", "INFO"}) {
                if (!line.empty()) line += '|';
                line += Cp1251ToUtf8(t.GetText(f));
            }
            rows.push_back(line);
        }
        if (position) t.MoveToRow(*position);
        return rows;
    }

    // What a completed import shows last. Boxes about incorrect lines come before it and do not
    // suppress it.
    static Lines Done() { return {"beep plain", "message: Готово !"}; }

    // Members are destroyed in reverse order, so the form goes first, while the clock, the dialogs
    // and the directory it was built with still exist.
    test::TempDir dir;
    test::ScriptedDialogs dialogs;
    test::FixedClock clock;
    std::unique_ptr<TForm1> form;

private:
    void AddByCommand(dbase::Table& t, int code) {
        // The flag is raised for this one insertion and lowered after Post, so later Appends run
        // as ordinary ones. CODE is opened for writing just for its own assignment.
        form->catalogue.InsertByCommand = true;
        t.Append();
        t.SetFieldReadOnly("CODE", false);
        t.SetInteger("CODE", code);
        t.SetFieldReadOnly("CODE", true);
        t.SetText("NAME", "N");
        t.Post();
        form->catalogue.InsertByCommand = false;
    }
};

// Append mode ignores the code in the file: the highest code in use is 9, so the line with code 5
// becomes item 10. The comment and the empty line add nothing.
TEST_F(TextImport, AppendAfterTheHighestCode) {
    AddGroupAndSubgroup();
    clock.today = {2020, 1, 2};
    AddItem(1);
    AddItem(9);
    // The clock moves on between the setup and the import, so the dates show which rows the import
    // made.
    clock.today = {2024, 3, 5};
    const std::string path =
        File(W("* комментарий\r\n\r\n5|Болт М8|1.50|шт|оцинкованный\r\n"));
    EXPECT_EQ(Import(path, Answer::Yes), Done());
    EXPECT_EQ(Items(), (std::vector<std::string>{
                           "1|I||шт||02.01.2020|", "9|I||шт||02.01.2020|",
                           "10|Болт М8|1,5|шт|оцинкованный|05.03.2024|"}));
    // The items stand on the subgroup's first item; OD1 is back at rest.
    EXPECT_EQ(form->Table3.GetInteger("CODE"), 1);
    // Subgroup 3 of group 1 has the identifier 10003; tests pass it to FindKey to come back to
    // this subgroup.
    EXPECT_EQ(form->Table2.GetInteger("IDTHIS"), 10003);
    EXPECT_EQ(form->OD1.title, W("Просмотр HTML-документа"));
    EXPECT_EQ(form->OD1.filter_index, 1);
}

// Code 1 is in use and comes twice in the file, yet nothing is replaced: the two lines become
// items 2 and 3.
TEST_F(TextImport, AppendAddsEveryLineEvenWithACodeInUse) {
    AddGroupAndSubgroup();
    AddItem(1, "old");
    EXPECT_EQ(Import(File("1|a|1|u|n\r\n1|b|2|u|n\r\n"), Answer::Yes), Done());
    EXPECT_EQ(Column("CODE"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"old", "a", "b"}));
}

// Code 5 matches, so name, price, unit and note change while the 2020 date and the memo stay. Code
// 7 has no match, and its item takes 6, one above the highest code, not 7.
TEST_F(TextImport, ReplaceChangesTheMatchedItemAndAddsTheOthersUnderTheNextCode) {
    AddGroupAndSubgroup();
    clock.today = {2020, 1, 2};
    AddItem(1);
    AddItem(2);
    AddItem(5, "old", W("памятка"));
    clock.today = {2024, 3, 5};
    const std::string path =
        File(W("5|Болт М8|1.50|шт|оцинкованный\r\n7|Гайка|0.25|кг|новая\r\n"));
    EXPECT_EQ(Import(path, Answer::No), Done());
    EXPECT_EQ(Items(), (std::vector<std::string>{
                           "1|I||шт||02.01.2020|", "2|I||шт||02.01.2020|",
                           "5|Болт М8|1,5|шт|оцинкованный|02.01.2020|памятка",
                           "6|Гайка|0,25|кг|новая|05.03.2024|"}));
}

TEST_F(TextImport, ReplaceWithNoMatchAddsUnderTheNextFreeCode) {
    AddGroupAndSubgroup();
    AddItem(1);
    AddItem(2);
    AddItem(3);
    EXPECT_EQ(Import(File("7|Болт|1|шт|x\r\n"), Answer::No), Done());
    EXPECT_EQ(Column("CODE"), (std::vector<std::string>{"1", "2", "3", "4"}));
}

// The codes 50, 40 and 30 have no effect, not even on the order: items are numbered as their lines
// come.
TEST_F(TextImport, AnEmptySubgroupIsNumberedFromOne) {
    AddGroupAndSubgroup();
    EXPECT_EQ(Import(File("50|a|1|u|n\r\n40|b|2|u|n\r\n30|c|3|u|n\r\n"), Answer::Yes), Done());
    EXPECT_EQ(Column("CODE"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextImport, IncorrectLinesAreReportedByTheirNumberInTheFile) {
    AddGroupAndSubgroup();
    const std::string path = File(
        "* comment\r\n"
        "bad line\r\n"
        "\r\n"
        "1|a|1|u|n\r\n"
        " *|a|1|u|n\r\n"
        "2|b|1,50|u|n\r\n"
        "3|c|2|u|n\r\n");
    EXPECT_EQ(Import(path, Answer::Yes),
              (Lines{"beep plain", "error: Строка 2 НЕ корректна", "beep plain",
                     "error: Строка 5 НЕ корректна", "beep plain",
                     "error: Строка 6 НЕ корректна", "beep plain", "message: Готово !"}));
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a", "c"}));
}

// The deletion comes before the file is opened, so a missing file still leaves the list emptied.
// Only the current subgroup is cleared.
TEST_F(TextImport, DeletionThenAnUnopenableFileLeavesTheSubgroupEmpty) {
    AddGroupAndSubgroup();
    AddItem(1, "a", "memo");
    AddItem(2, "b");
    AddSubgroup(4);
    AddItem(1, "other subgroup");
    // Adding subgroup 4 made it current; the import has to run on subgroup 3.
    form->Table2.FindKey(std::int64_t{10003});
    ASSERT_EQ(Column("NAME"), (std::vector<std::string>{"a", "b"}));
    const std::string missing = dir.dir() + "missing.txt";
    EXPECT_EQ(Import(missing, Answer::Yes, Answer::Yes),
              (Lines{"error: Не вижу файла : \"" + missing + "\" в упор !"}));
    EXPECT_TRUE(Column("NAME").empty());
    form->Table2.FindKey(std::int64_t{10004});
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"other subgroup"}));
    // A directory is no file either.
    EXPECT_EQ(Import(dir.dir() + "data", Answer::Yes, Answer::No),
              (Lines{"error: Не вижу файла : \"" + dir.dir() + "data\" в упор !"}));
}

// Once the list is cleared, replace mode finds no match and numbering starts again, so the line
// with code 9 is stored as item 1.
TEST_F(TextImport, DeletionBeforeTheImport) {
    AddGroupAndSubgroup();
    AddItem(1, "a", "memo");
    AddItem(7, "b");
    EXPECT_EQ(Import(File("9|new|1|u|n\r\n"), Answer::No, Answer::Yes), Done());
    EXPECT_EQ(Items(), (std::vector<std::string>{"1|new|1|u|n|05.03.2024|"}));
    // Enter alone never empties the subgroup: the deletion question defaults to No.
    EXPECT_EQ(dialogs.DefaultButtons(), (Lines{"yes", "no"}));
}

// The literal is split after \x1A because a hexadecimal escape takes in every hexadecimal digit
// that follows, here the 3. The line that Ctrl+Z cuts short is complete enough to be stored, and
// "bad" behind it gives no box.
TEST_F(TextImport, BytesAfterCtrlZAreIgnored) {
    AddGroupAndSubgroup();
    EXPECT_EQ(Import(File("1|a|1|u|n\r\n2|b|2|u|n\x1A" "3|c|3|u|n\r\nbad\r\n"), Answer::Yes), Done());
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(TextImport, LineEndsOfEveryKindGiveTheSameItems) {
    AddGroupAndSubgroup();
    std::vector<std::vector<std::string>> results;
    for (const char* end : {"\r\n", "\r", "\n"}) {
        std::string bytes;
        for (const char* line : {"*c", "1|a|1.5|u|n", "", "2|b|2|v|m", "3|c|3|w|o"})
            bytes += std::string(line) + end;
        // Clearing the list in each round restarts the codes at 1, so the three results can be
        // compared whole.
        EXPECT_EQ(Import(File(bytes), Answer::Yes, Answer::Yes), Done()) << end;
        results.push_back(Items());
    }
    // Without this, three empty lists would count as equal.
    EXPECT_EQ(results[0].size(), 3u);
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST_F(TextImport, Utf8AndWindows1251GiveTheSameStoredBytes) {
    AddGroupAndSubgroup();
    const std::string text = "1|Болт М8 «оцинк.»|1.50|шт|Ёлка №5\r\n2|Гайка|2|кг|ё\r\n";
    std::vector<std::vector<std::string>> stored;
    for (const std::string& bytes : {W(text), text, "\xEF\xBB\xBF" + text}) {
        EXPECT_EQ(Import(File(bytes), Answer::Yes, Answer::Yes), Done());
        // Holds the bytes as stored, without the conversion that Column makes.
        std::vector<std::string> raw;
        for (std::size_t row = 0; row < form->Table3.RowCount(); ++row)
            for (const char* f : {"NAME", "EDIZM", "PRIM"})
                raw.push_back(form->Table3.GetTextAt(row, f));
        stored.push_back(raw);
    }
    // Ties the first result to windows-1251, so three results that agree but are all wrong cannot
    // pass.
    EXPECT_EQ(stored[0][0], W("Болт М8 «оцинк.»"));
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(stored[2], stored[0]);
}

// The import cuts by its own constants and the table has its own lengths. The two must stay equal,
// at 64, 8 and 64 bytes, so a change to one needs the same change in the other.
TEST_F(TextImport, LongTextsAreCutToTheirFields) {
    AddGroupAndSubgroup();
    const std::string name(70, 'n'), unit(10, 'u'), note(70, 'p');
    EXPECT_EQ(Import(File("1|" + name + "|1|" + unit + "|" + note + "\r\n"), Answer::Yes), Done());
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{std::string(64, 'n')}));
    EXPECT_EQ(Column("EDIZM"), (std::vector<std::string>{"uuuuuuuu"}));
    EXPECT_EQ(Column("PRIM"), (std::vector<std::string>{std::string(64, 'p')}));
    // The cuts are the widths of the item fields.
    EXPECT_EQ(ItemsTableSpec().Find("NAME")->length, static_cast<int>(kImportNameWidth));
    EXPECT_EQ(ItemsTableSpec().Find("EDIZM")->length, static_cast<int>(kImportUnitWidth));
    EXPECT_EQ(ItemsTableSpec().Find("PRIM")->length, static_cast<int>(kImportNoteWidth));
}

TEST_F(TextImport, ARuleRefusalEndsTheImportAtThatLine) {
    AddGroup(1);  // a group without subgroups
    EXPECT_EQ(Import(File("bad\r\n1|a|1|u|n\r\nworse\r\n"), Answer::Yes),
              (Lines{"beep plain", "error: Строка 1 НЕ корректна",
                     "standard error [Kalvinor]: Сначала введите НЕ нулевую ПоГруппу !!!!."}));
    EXPECT_EQ(form->Table3.RowCount(), 0u);
}

// With neither a group nor a subgroup, only the message about the group appears.
TEST_F(TextImport, WithoutAGroupTheRuleNamesTheGroup) {
    EXPECT_EQ(Import(File("1|a|1|u|n\r\n"), Answer::Yes),
              (Lines{"standard error [Kalvinor]: Сначала введите НЕ нулевую Группу !!!!."}));
}

TEST_F(TextImport, ATableErrorEndsTheImportAndKeepsTheLinesBefore) {
    AddGroupAndSubgroup();
    // A price beyond every number the price field holds.
    const Lines shown = Import(File("1|a|1|u|n\r\n2|b|1E400|u|n\r\n3|c|3|u|n\r\n"), Answer::Yes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("standard error [Kalvinor]: ", 0), 0u) << shown[0];
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a"}));
    // Nothing is left half-made: the next command posts without trouble.
    EXPECT_EQ(form->Table3.State(), dbase::TableState::kBrowse);
    // Reading through a new form shows that the first item has reached the table files.
    Reopen();
    form->Table2.FindKey(std::int64_t{10003});
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a"}));
}

// A double carries 15 to 17 significant digits, too few for the nineteen of 999999999999999.9999,
// so the stored price has to come from the text in the line. Zeros at the end are not shown when
// it is read back: "1.5e2" gives "150".
TEST_F(TextImport, EveryPriceThePriceFieldHoldsIsStoredExactly) {
    AddGroupAndSubgroup();
    struct Case {
        const char* price;   // field 3 of the line
        const char* stored;  // CENA as read back (the regional decimal separator is ",")
    };
    const Case cases[] = {
        {"999999999999999.9999", "999999999999999,9999"},
        {"1234567890123.4567", "1234567890123,4567"},
        {"-99999999999999.9999", "-99999999999999,9999"},
        {"0.00005", "0,0001"},  // rounded half away from zero to the field's four decimals
        {"-0.00005", "-0,0001"},
        {"0.00004", "0"},
        {"-0.00004", "0"},
        {"12345678901234567890E-5", "123456789012345,6789"},
        {"1.5e2", "150"},
        {"+.5", "0,5"},
        {"7.", "7"},
        {"0.1", "0,1"},
        {"1e-2147483648", "0"},
        {"9999999999999999999e-4", "999999999999999,9999"},
    };
    std::string lines;
    // The repeated code 1 does no harm in append mode: each line makes its own item, so stored[i]
    // belongs to cases[i].
    for (const Case& c : cases) lines += std::string("1|a|") + c.price + "|u|n\r\n";
    EXPECT_EQ(Import(File(lines), Answer::Yes), Done());
    const auto stored = Column("CENA");
    ASSERT_EQ(stored.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(stored[i], cases[i].stored) << cases[i].price;
}

// The field has 20 characters, four of them decimals, and a minus takes up one.
// -99999999999999.9999 just fits with 14 whole digits, while -999999999999999.9999 would need 21.
// 999999999999999.99995 fails only because rounding carries it to 16 whole digits.
TEST_F(TextImport, APriceThatDoesNotFitNamesItsLine) {
    AddGroupAndSubgroup();
    for (const char* price : {"1000000000000000", "999999999999999.99995", "-999999999999999.9999",
                              "1E400", "1e2147483647"}) {
        SCOPED_TRACE(price);
        const Lines shown =
            Import(File(std::string("* prices\r\n1|a|1|u|n\r\n2|b|") + price + "|u|n\r\n3|c|3|u|n\r\n"),
                   Answer::Yes, Answer::Yes);
        EXPECT_EQ(shown, (Lines{"standard error [Kalvinor]: Строка 3 : цена " + std::string(price) +
                                " не помещается в поле CENA (20.4)."}));
        EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a"}));
        EXPECT_EQ(form->Table3.State(), dbase::TableState::kBrowse);
    }
}

// What a grid over the items follows: the row count at every change of the visible set.
class RowCountsSeen : public dbase::DataSourceObserver {
public:
    // Registers itself here and leaves in the destructor, so the data source must outlive it. In
    // the test it is a local, gone before the fixture's form.
    explicit RowCountsSeen(dbase::DataSource& source) : source_(source) { source_.AddObserver(this); }
    ~RowCountsSeen() override { source_.RemoveObserver(this); }
    void VisibleSetChanged() override { seen.push_back(source_.RowCount()); }
    std::vector<std::size_t> seen;

private:
    dbase::DataSource& source_;
};

TEST_F(TextImport, TheGridAndTheLabelShowWhatIsStoredAtAMessageAndAtAnError) {
    AddGroupAndSubgroup();
    RowCountsSeen grid(form->catalogue.DataSource3);
    // Line 2 is reported after line 1 is stored; line 4 ends the import after lines 1 and 3.
    const Lines shown = Import(File("1|a|1|u|n\r\nbad\r\n3|b|1|u|n\r\n4|c|1E400|u|n\r\n"),
                               Answer::Yes);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "error: Строка 2 НЕ корректна");
    ASSERT_FALSE(grid.seen.empty());
    EXPECT_NE(std::find(grid.seen.begin(), grid.seen.end(), 1u), grid.seen.end());
    EXPECT_EQ(grid.seen.back(), 2u);
    dbase::Table& t = form->Table3;
    EXPECT_EQ(form->Label1.Caption, t.GetText("CODE") + ". " + t.GetText("NAME"));
    // After this error the item stored last is current, whereas a completed import goes back to
    // the first one.
    EXPECT_EQ(form->Label1.Caption, "2. b");
}

// The group is added while edit mode is still on. No answers are queued afterwards, because the
// command has to stop before the open dialog.
TEST_F(TextImport, WithEditModeOffOnlyTheInformationBoxShows) {
    AddGroupAndSubgroup();
    Reopen(false);
    form->N26Click();
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}));
}

// Cancels at the open dialog, at the mode question and at the deletion question in turn.
// Transcripts of one, two and three lines show that nothing more is asked after each cancel.
TEST_F(TextImport, CancelAnywhereChangesNothing) {
    AddGroupAndSubgroup();
    AddItem(1, "a");
    const std::string path = File("2|b|1|u|n\r\n");
    // A name left over from earlier use must not be offered: kOpenLine expects an empty one.
    form->OD1.file_name = "previous.htm";

    dialogs.CancelOpen();
    form->N26Click();
    EXPECT_EQ(dialogs.Transcript(), (Lines{kOpenLine + " -> cancel"}));
    dialogs.ClearTranscript();
    // The same dialog object also serves for viewing HTML documents, so the import has to put its
    // title and filter back on a cancel too.
    EXPECT_EQ(form->OD1.title, W("Просмотр HTML-документа"));
    EXPECT_EQ(form->OD1.filter_index, 1);

    dialogs.AnswerOpen(path).AnswerYesNoCancel(Answer::Cancel);
    form->N26Click();
    EXPECT_EQ(dialogs.Transcript().size(), 2u);
    dialogs.ClearTranscript();

    dialogs.AnswerOpen(path).AnswerYesNoCancel(Answer::Yes).AnswerYesNoCancel(Answer::Cancel);
    form->N26Click();
    EXPECT_EQ(dialogs.Transcript().size(), 3u);
    EXPECT_EQ(form->OD1.title, W("Просмотр HTML-документа"));
    EXPECT_EQ(form->OD1.filter_index, 1);
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"a"}));
}

// The row is left in the middle of an edit. Its typed name must be posted before lines are added,
// so "typed" is kept and "b" becomes an item of its own.
TEST_F(TextImport, APendingEditIsPostedFirst) {
    AddGroupAndSubgroup();
    AddItem(1, "a");
    form->Table3.Edit();
    form->Table3.SetText("NAME", "typed");
    EXPECT_EQ(Import(File("1|b|1|u|n\r\n"), Answer::Yes), Done());
    EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"typed", "b"}));
}

}  // namespace
}  // namespace kalv

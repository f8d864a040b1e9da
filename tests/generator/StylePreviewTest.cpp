// The style preview: the sample equals the subgroup document byte for byte, a long subgroup is
// cut to its first rows, the fixed example stands in where there is no subgroup to show, and a
// preview moves nothing, posts nothing, writes no file and saves no setting; errors become the
// message of the result.
#include "generator/StylePreview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "generator/GeneratorFixture.h"
#include "generator/HtmlDocument.h"
#include "generator/PageWriter.h"
#include "generator/SectionWriter.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// Gathers what the section writers need from the form: its settings, its three tables and the
// comma as decimal separator, which is why the example's price reads 349,9. The tests build a new
// context for each Render, after they have changed settings or moved.
WriterContext CatalogueOf(TForm1& form) {
    return WriterContext{form.Settings, form.Table1, form.Table2, form.Table3, ','};
}

// Every file under a directory with its bytes and modification time.
std::map<std::string, std::pair<std::string, fs::file_time_type>> Snapshot(const fs::path& root) {
    // The modification time is kept next to the bytes so that a file rewritten with the same
    // content can still be noticed. Directories are not recorded, only the regular files in them.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().string()] = {ReadFile(entry.path()), entry.last_write_time()};
    return files;
}

// The search resumes one character after the start of each match, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Where the items table stands, as far as anyone can tell.
struct ItemsPlace {
    // Empty when the table has no current row.
    std::optional<std::size_t> row;
    bool eof, bof;
    std::size_t rows;
    std::string label1, edit_sgrp;
    CataloguePosition position;
    // Every member takes part in the comparison, so a preview that restores the row but leaves a
    // label or an end flag changed still fails.
    friend bool operator==(const ItemsPlace&, const ItemsPlace&) = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The
    // form's texts are windows-1251 and are converted for the console.
    friend void PrintTo(const ItemsPlace& p, std::ostream* out) {
        *out << "row " << (p.row ? std::to_string(*p.row) : "none") << (p.eof ? " eof" : "")
             << (p.bof ? " bof" : "") << " of " << p.rows << ", Label1 \"" << Cp1251ToUtf8(p.label1)
             << "\", EditSGrp \"" << Cp1251ToUtf8(p.edit_sgrp) << "\", position " << p.position.group_code
             << "/" << p.position.subgroup_id << "/" << p.position.item_id;
    }
};

// The values are listed in the order in which ItemsPlace declares its members; a new member has to
// be added at the same position in both.
ItemsPlace PlaceOf(TForm1& form) {
    return {form.Table3.CurrentRow(), form.Table3.Eof(),       form.Table3.Bof(),
            form.Table3.RowCount(),   form.Label1.Caption,     form.EditSGrp.Text,
            form.catalogue.RememberPosition()};
}

// Counts what the items' data source tells its observers, and where the table stood then.
class Listener : public dbase::DataSourceObserver {
public:
    // Registers for as long as the object lives. The source is held by reference and must outlive
    // the listener, since the destructor unregisters from it.
    explicit Listener(dbase::DataSource& source) : source_(source) { source_.AddObserver(this); }
    ~Listener() override { source_.RemoveObserver(this); }
    // The row is read at the moment of the notice, so the list shows where the table stood each
    // time and not just how often it spoke.
    void DataChanged() override { rows_heard.push_back(source_.CurrentRow()); }
    void VisibleSetChanged() override { ++visible_changes; }

    std::vector<std::optional<std::size_t>> rows_heard;
    int visible_changes = 0;

private:
    dbase::DataSource& source_;
};

class StylePreviewTest : public GeneratorFixture {
protected:
    // The subgroup document of the current subgroup, written by the menu command.
    std::string SubgroupDocument() {
        // Needs a current subgroup and the single-document setting. It leaves entries in the
        // dialog transcript, so the tests that expect an empty transcript don't call it.
        TForm1& form = Form();
        const std::string path = dir.dir() + "subgroup-document.htm";
        dialogs.AnswerSave(path);
        form.N17Click();
        const std::string bytes = ReadFile(path);
        // Removed once read, so that each call has to produce the file anew.
        fs::remove(path);
        return bytes;
    }

    // A subgroup 4/1 with that many items.
    void AddLongSubgroup(int items) {
        // Group 4 is free in the sample catalogue, so this can be combined with
        // AddSampleCatalogue. Codes run from 1 to items and the price is 1.5 times the code: item
        // 20 costs 30.
        AddGroup(4, "Длинная"_w);
        AddSubgroup(4, 1, "Много позиций"_w);
        for (int code = 1; code <= items; ++code)
            AddItem(4, 1, code, std::string("Позиция "_w) + std::to_string(code), "шт"_w, code * 1.5, "");
    }

    // One preview serves the whole test, so anything it keeps between calls, such as the example,
    // is exercised by repeated renders.
    StylePreview preview;
};

TEST_F(StylePreviewTest, TheSampleOfASubgroupIsItsDocumentByteForByte) {
    AddSampleCatalogue();
    TForm1& form = Form();
    MoveTo(1, 1);
    StylePreviewResult result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(result.source, PreviewSource::kCurrentSubgroup);
    EXPECT_EQ(result.html, Expected("single/subgroup.htm"));
    EXPECT_EQ(Cp1251ToUtf8(result.caption), "Образец: подгруппа «Бумага»");
    EXPECT_EQ(result.rows_shown, 2u);
    EXPECT_EQ(result.rows_total, 2u);
    EXPECT_TRUE(result.message.empty());

    // Whatever the settings, the same bytes as the writers put into a file and as the command.
    struct Change {
        const char* what;
        void (*apply)(SettingsPages&);
    };
    // The changes pile up, for nothing is reset between cases. The last one relies on this: it
    // only goes back to KOI8-R and keeps the heading set by the case before it.
    const Change changes[] = {
        {"heading size and colour", [](SettingsPages& p) { p.SpinEdit1 = "3"; p.ListBox1 = 4; }},
        {"bold and italic everywhere",
         [](SettingsPages& p) { p.CheckBox2 = p.CheckBox3 = p.CheckBox6 = p.CheckBox9 = p.CheckBox11 = p.CheckBox12 = true; }},
        {"underlines off, background and lines",
         [](SettingsPages& p) { p.CheckBox1 = p.CheckBox8 = false; p.ComboBox0 = 11; p.ComboBox4 = -1; p.ComboBox3 = 14; }},
        {"size texts as typed", [](SettingsPages& p) { p.SpinEdit2 = "03"; p.SpinEdit3 = "06"; p.SpinEdit4 = "x"; }},
        {"koi8-r chosen, a long heading",
         [](SettingsPages& p) { p.RG1 = 1; p.Edit0 = std::string(300, 'W'); p.Edit4 = "Arial"; }},
        {"UTF-8 chosen, a heading with punctuation KOI8-R lacks",
         [](SettingsPages& p) { p.RG1 = 2; p.Edit0 = "«Офис» — №1 ёлки"_w; }},
        {"koi8-r again, the same heading", [](SettingsPages& p) { p.RG1 = 1; }},
    };
    // Another subgroup than the one above, so the comparison doesn't rest on a single section.
    MoveTo(3, 5);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(form.Settings);
        result = preview.Render(CatalogueOf(form));
        ASSERT_EQ(result.source, PreviewSource::kCurrentSubgroup) << result.message;

        const std::string path = dir.dir() + "writers.htm";
        {
            // The same sequence as in a run of the command: head, section, tail, close. The inner
            // scope ends the document's life before the file is read back.
            const WriterContext context = CatalogueOf(form);
            HtmlDocument document(path, context.Settings().encoding);
            WritePageHead(document, context.Settings(), true);
            WriteSubgroupSection(document, context);
            WritePageTail(document, context.Settings());
            document.Close();
        }
        EXPECT_EQ(result.html, ReadFile(path));
        // The result also names its encoding, which whoever displays the bytes needs in order to
        // decode them.
        EXPECT_EQ(result.encoding, EncodingOfIndex(form.Settings.RG1));
        // The command writes the same bytes, in every encoding.
        EXPECT_EQ(result.html, SubgroupDocument());
    }
}

TEST_F(StylePreviewTest, ALongSubgroupShowsItsFirstRowsOfTheSameSection) {
    AddLongSubgroup(25);
    TForm1& form = Form();
    MoveTo(4, 1);
    const StylePreviewResult result = preview.Render(CatalogueOf(form));
    ASSERT_EQ(result.source, PreviewSource::kCurrentSubgroup) << result.message;
    EXPECT_EQ(result.rows_shown, StylePreview::kRowLimit);
    EXPECT_EQ(result.rows_total, 25u);
    EXPECT_EQ(Cp1251ToUtf8(result.caption), "Образец: подгруппа «Много позиций», первые 20 строк из 25");

    // The document up to the 21st item row, then the table's end and the page tail.
    const std::string document = SubgroupDocument();
    std::size_t cut = 0;
    // Pass 0 finds the table's head row and passes 1 to 20 the rows shown. Pass 21 stops at the
    // start of the 21st item row, so the text before cut holds exactly the head row and 20 items.
    for (int row = 0; row <= 21; ++row) cut = document.find("<tr>\r\n", cut + 1);  // head row first
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(result.html, document.substr(0, cut) +
                               "</table>\r\n</p>\r\n<p>&nbsp;</p>\r\n</body>\r\n</html>\r\n");
    // One head row and 20 item rows.
    EXPECT_EQ(Count(result.html, "<tr>\r\n"), 21u);
}

// The caption says when texts of the current subgroup hold markup: its group's and its own name
// and its items' names, units and notes, past the rows shown too; the sample is unchanged.
TEST_F(StylePreviewTest, TheCaptionSaysWhenTheSubgroupsTextsHoldMarkup) {
    AddSampleCatalogue();
    AddLongSubgroup(25);
    // Its unit and its note each count as one text and its plain name does not, which makes the 2
    // expected below. It also raises the total from 25 rows to 26.
    AddItem(4, 1, 30, "Позиция"_w, "<i>", 1, "&laquo;x&raquo;");  // row 26: not in the sample
    AddGroup(5, "<b>Новинки</b>"_w);
    AddSubgroup(5, 1, "Обычная"_w);
    // Angle brackets around a word that is no tag, and a lone ampersand, must not be counted.
    AddItem(5, 1, 1, "Ручка <гелевая> & Co"_w, "", 1, "");  // no markup
    TForm1& form = Form();
    MoveTo(4, 1);
    StylePreviewResult result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(result.markup_texts, 2u);
    EXPECT_EQ(Cp1251ToUtf8(result.caption),
              "Образец: подгруппа «Много позиций», первые 20 строк из 26; "
              "тексты с HTML-разметкой (в документе станут разметкой): 2");
    // In the classic form the caption warns that such texts will turn into markup in the document;
    // in the modern form it gives their number only.
    form.Settings.CheckBox17 = true;
    result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(Cp1251ToUtf8(result.caption),
              "Образец: подгруппа «Много позиций», первые 20 строк из 26; тексты с HTML-разметкой: 2");
    form.Settings.CheckBox17 = false;
    MoveTo(5, 1);
    result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(result.markup_texts, 1u) << "the group's name";
    MoveTo(1, 1);
    result = preview.Render(CatalogueOf(form));
    // With a count of zero the caption has no markup part at all.
    EXPECT_EQ(result.markup_texts, 0u);
    EXPECT_EQ(Cp1251ToUtf8(result.caption), "Образец: подгруппа «Бумага»");
}

TEST_F(StylePreviewTest, ASubgroupOfExactlyTheLimitIsShownWhole) {
    // The boundary case: with as many items as the limit nothing is cut, so the caption must not
    // speak of first rows either. One item more would bring the shortened form.
    AddLongSubgroup(static_cast<int>(StylePreview::kRowLimit));
    TForm1& form = Form();
    MoveTo(4, 1);
    const StylePreviewResult result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(result.html, SubgroupDocument());
    EXPECT_EQ(Cp1251ToUtf8(result.caption), "Образец: подгруппа «Много позиций»");
}

TEST_F(StylePreviewTest, TheItemsTableStandsWhereItStoodAndIsHeardOfOnceThere) {
    AddLongSubgroup(25);
    TForm1& form = Form();
    struct Start {
        const char* what;
        void (*move)(dbase::Table&);
    };
    // The positions cover what a restore by row number alone would lose: the end and beginning
    // flags that remain after stepping past the last or the first row.
    const Start starts[] = {
        {"first row, as after a link", [](dbase::Table&) {}},
        {"a middle row", [](dbase::Table& t) { t.MoveToRow(7); }},
        {"past the limit", [](dbase::Table& t) { t.MoveToRow(22); }},
        {"last, at the end", [](dbase::Table& t) { t.Last(); }},
        {"next past the end", [](dbase::Table& t) { t.Last(); t.Next(); }},
        {"prior past the beginning", [](dbase::Table& t) { t.MoveToRow(1); t.Prior(); t.Prior(); }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        // Links anew for every case, so that each move starts from the same place.
        MoveTo(4, 1);
        start.move(form.Table3);
        // The moves above act on the table itself, so the handler is called by hand to bring the
        // labels up to date before the place is recorded.
        form.catalogue.DataSource3DataChange();
        const ItemsPlace before = PlaceOf(form);
        // Created after the moves, so that it hears only what Render causes.
        Listener listener(form.DataSource3);
        const StylePreviewResult result = preview.Render(CatalogueOf(form));
        ASSERT_EQ(result.source, PreviewSource::kCurrentSubgroup) << result.message;
        EXPECT_EQ(PlaceOf(form), before);
        EXPECT_EQ(listener.visible_changes, 0);
        // Exactly one notice, with the table back on its old row: reading through the rows must
        // stay unheard by the observers, or the form would follow the scan.
        EXPECT_EQ(listener.rows_heard, (std::vector<std::optional<std::size_t>>{before.row}));
    }
}

TEST_F(StylePreviewTest, TheFixedExampleStandsInWhereThereIsNoSubgroupToShow) {
    AddSampleCatalogue();
    TForm1& form = Form();
    struct Case {
        const char* what;
        std::optional<std::int32_t> group, subgroup;
        PreviewSource source;
        const char* caption;
    };
    // Both cases show the same example, but the source and the caption tell why: no current
    // subgroup at all, or one without items.
    const Case cases[] = {
        {"a group without subgroups", 2, std::nullopt, PreviewSource::kExample,
         "Образец: пример (нет текущей подгруппы)"},
        {"a subgroup without items", 1, 2, PreviewSource::kExampleForEmpty,
         "Образец: пример (в текущей подгруппе нет записей)"},
    };
    std::string example_html;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The group is dereferenced without a check, so every case has to give one; only the
        // subgroup may be left out.
        MoveTo(*c.group, c.subgroup);
        const ItemsPlace before = PlaceOf(form);
        const StylePreviewResult result = preview.Render(CatalogueOf(form));
        EXPECT_EQ(result.source, c.source);
        EXPECT_EQ(Cp1251ToUtf8(result.caption), c.caption);
        EXPECT_EQ(PlaceOf(form), before);
        // The first case stores its bytes and the second has to match them.
        if (example_html.empty()) example_html = result.html;
        EXPECT_EQ(result.html, example_html);  // the same example, made once
    }
    // The example is written by the same writers: the head and tail of the settings, the
    // section of its group and subgroup, one row per item with its price in the general format.
    std::string head;
    {
        // Written to memory; the text is taken after Close, when the document is complete.
        HtmlDocument document(kInMemory);
        WritePageHead(document, ReadGeneratorSettings(form.Settings), true);
        document.Close();
        head = document.Text();
    }
    EXPECT_EQ(example_html.substr(0, head.size()), head);
    EXPECT_TRUE(example_html.ends_with("</table>\r\n</p>\r\n<p>&nbsp;</p>\r\n</body>\r\n</html>\r\n"));
    // The literals below are UTF-8 while the sample is windows-1251, hence the conversion.
    const std::string utf8 = Cp1251ToUtf8(example_html);
    EXPECT_NE(utf8.find("<a name=\"G1\"><strong>Канцелярские товары</a><br><a name=\"SG10001\">Бумага и тетради</a>"),
              std::string::npos);
    EXPECT_NE(utf8.find("face=\"Times New Roman\">Бумага офисная А4, 500 листов&nbsp</font></td>"), std::string::npos);
    EXPECT_NE(utf8.find(">&nbsp349,9</font></td>"), std::string::npos);
    EXPECT_NE(utf8.find(">пачка&nbsp</font></td>"), std::string::npos);
    EXPECT_NE(utf8.find(">белизна 146%&nbsp</font></td>"), std::string::npos);
    EXPECT_EQ(Count(example_html, "<tr>\r\n"), 5u);  // the head row and four items
}

TEST_F(StylePreviewTest, AnEmptyCatalogueShowsTheExampleWhoseTablesGoWithThePreview) {
    TForm1& form = Form();
    std::string example_dir;
    {
        // A preview of its own in an inner scope, so that its destructor has run by the time the
        // directory is looked for again.
        StylePreview own;
        const StylePreviewResult result = own.Render(CatalogueOf(form));
        EXPECT_EQ(result.source, PreviewSource::kExample);
        EXPECT_EQ(result.rows_shown, 4u);
        EXPECT_NE(Cp1251ToUtf8(result.html).find("Канцелярские товары"), std::string::npos);
        example_dir = own.ExampleDirectory();
        // Without this the last check could pass for nothing, since an empty path doesn't exist
        // either.
        ASSERT_FALSE(example_dir.empty());
        EXPECT_TRUE(fs::exists(fs::path(example_dir) / "LDEV.DBF"));
        // The example's tables must lie outside the directory of the user's catalogue.
        EXPECT_FALSE(fs::path(example_dir).string().starts_with(dir.path().string()));
    }
    EXPECT_FALSE(fs::exists(example_dir));
}

TEST_F(StylePreviewTest, APreviewWritesNoFileAndSavesNoSetting) {
    AddSampleCatalogue();
    TForm1& form = Form();
    // Saved before the snapshot, so that the settings file exists and holds the values from before
    // the changes below.
    SaveSettings(form.SettingsPath(), form.Settings);
    const auto before = Snapshot(dir.path());
    form.Settings.SpinEdit1 = "2";
    form.Settings.ListBox2 = 9;
    form.Settings.Edit0 = "Другой заголовок"_w;
    // A subgroup with items, a group without subgroups, which brings in the example, and a second
    // subgroup.
    for (const auto& [group, subgroup] :
         {std::pair{1, std::optional<std::int32_t>(1)}, {2, std::nullopt}, {3, 5}}) {
        MoveTo(group, subgroup);
        EXPECT_FALSE(preview.Render(CatalogueOf(form)).html.empty());
    }
    EXPECT_EQ(Snapshot(dir.path()), before);
    SettingsPages saved;
    LoadSettings(form.SettingsPath(), saved);
    // Still the value saved at the start, not the "2" set in the form.
    EXPECT_EQ(saved.SpinEdit1, "7");
    EXPECT_TRUE(dialogs.Transcript().empty());
}

TEST_F(StylePreviewTest, AColourListWithoutASelectionGivesTheMessageAndMovesNothing) {
    AddSampleCatalogue();
    TForm1& form = Form();
    const struct {
        // A pointer to member lets one loop clear each of the four lists in turn.
        int SettingsPages::*list;
        const char* message;
    } cases[] = {
        {&SettingsPages::ListBox1, "Не выбран цвет шрифта в колонке \"Заголовок\"."},
        {&SettingsPages::ListBox2, "Не выбран цвет шрифта в колонке \"Группа-ПодГруппа\"."},
        {&SettingsPages::ListBox3, "Не выбран цвет шрифта в колонке \"Заголовок Таблицы\"."},
        {&SettingsPages::ListBox4, "Не выбран цвет шрифта в колонке \"Таблица\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The error must come out the same on both paths: for the subgroup 3/5 and for the example
        // shown in group 2.
        for (const bool example : {false, true}) {
            MoveTo(example ? 2 : 3, example ? std::nullopt : std::optional<std::int32_t>(5));
            form.DataSource3.MoveToRow(1);
            const ItemsPlace before = PlaceOf(form);
            const int kept = form.Settings.*c.list;
            form.Settings.*c.list = -1;
            const StylePreviewResult result = preview.Render(CatalogueOf(form));
            // Put back before the checks, so that each case has just one list without a selection
            // and its message can be tied to that list.
            form.Settings.*c.list = kept;
            EXPECT_EQ(result.source, PreviewSource::kNone);
            EXPECT_TRUE(result.html.empty());
            EXPECT_EQ(Cp1251ToUtf8(result.message), c.message);
            EXPECT_EQ(Cp1251ToUtf8(result.caption), "Образец не построен");
            EXPECT_EQ(PlaceOf(form), before);
        }
    }
    EXPECT_TRUE(dialogs.Transcript().empty());
    // Once the colour is back, so is the sample.
    EXPECT_EQ(preview.Render(CatalogueOf(form)).source, PreviewSource::kExample);
}

TEST_F(StylePreviewTest, AnUnpostedEditIsLeftAloneAndSaidSo) {
    AddSampleCatalogue();
    TForm1& form = Form();
    form.N8Click();  // edit mode
    MoveTo(1, 1);
    form.DataSource3.MoveToRow(1);
    form.Table3.Edit();
    form.Table3.SetText("NAME", "Правка"_w);
    // Read while the edit is pending, to show afterwards that Render didn't post it.
    const std::string table_file = ReadFile(dir / "data" / "LDEV.DBF");
    const StylePreviewResult result = preview.Render(CatalogueOf(form));
    EXPECT_EQ(result.source, PreviewSource::kNone);
    EXPECT_EQ(Cp1251ToUtf8(result.message),
              "Образец будет показан, когда правка записи будет сохранена или отменена.");
    // Moving through the rows would have to post or drop the edit, so the preview declines
    // instead: the state, the typed text and the row all stay as they were.
    EXPECT_EQ(form.Table3.State(), dbase::TableState::kEdit);
    EXPECT_EQ(form.Table3.GetText("NAME"), "Правка"_w);
    EXPECT_EQ(form.Table3.CurrentRow(), std::optional<std::size_t>(1));
    EXPECT_EQ(ReadFile(dir / "data" / "LDEV.DBF"), table_file);
    // Drops the pending edit so that the test doesn't end in the middle of one.
    form.Table3.Cancel();
}

}  // namespace
}  // namespace kalv::test

// The line forms of the page writer, the style tags and the contents entries, written straight
// into a document and compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "generator/ContentsWriter.h"
#include "generator/GeneratorFixture.h"
#include "generator/PageWriter.h"
#include "settings/SettingsFile.h"
#include "util/CodePage.h"
#include "util/NumberFormat.h"

namespace kalv::test {
namespace {

// The opening order is underline, bold, italic, and the closing tags come in reverse, so the
// elements nest properly.
TEST(StyleTags, OpenAndCloseInTheirOrders) {
    const struct {
        bool u, b, i;
        const char* open;
        const char* close;
    } cases[] = {
        {false, false, false, "", ""},
        {true, false, false, "<u>", "</u>"},
        {false, true, false, "<strong>", "</strong>"},
        {false, false, true, "<em>", "</em>"},
        {true, true, false, "<u><strong>", "</strong></u>"},
        {true, false, true, "<u><em>", "</em></u>"},
        {true, true, true, "<u><strong><em>", "</em></strong></u>"},
    };
    for (const auto& c : cases) {
        TextStyle style;
        style.underline = c.u, style.bold = c.b, style.italic = c.i;
        EXPECT_EQ(StyleOpenTags(style), c.open);
        EXPECT_EQ(StyleCloseTags(style), c.close);
    }
}

// The size is read as a number and held between 1 and 7: "12" gives 7, "0" gives 1, and "03" loses
// its zero. Text that is empty or not a number gives 1.
TEST(TextStyleSize, TheHeadingSizeIsTheSpinValue) {
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"7", "7"}, {"03", "3"}, {"", "1"}, {"x", "1"}, {"12", "7"}, {"0", "1"}};
    for (const auto& c : cases) {
        TextStyle style;
        style.size_text = c.text;
        EXPECT_EQ(SizeValueText(style), c.value) << c.text;
    }
}

// The two functions have to agree for both separators. The values crowd around the limit of 15
// digits: 999999999999999 has exactly 15, 1e15 has 16, and 9.999999999999999e14 lies between them
// with a fraction. Negative zero and very small numbers are tried too.
TEST(GeneralNumberText, IsTheGeneralNumberFormat) {
    for (const double v : {0.0, -0.0, 1.0, -1.0, 7.0, 10001.0, 999999999.0, -32768.0, 123456789012345.0,
                           999999999999999.0, -999999999999999.0, 1e15, -1e15, 1e16, 12.5, 0.5,
                           1250.75, 0.25, -0.0001, 0.00001, 1e-5, 2147483647.0, 9.999999999999999e14}) {
        EXPECT_EQ(GeneralNumberText(v, ','), FormatGeneral(v, ',')) << v;
        EXPECT_EQ(GeneralNumberText(v, '.'), FormatGeneral(v, '.')) << v;
    }
}

class LineFormsTest : public GeneratorFixture {
protected:
    // What a writer wrote, as UTF-8 with "\n" for each CR LF.
    std::string Written(const std::function<void(HtmlDocument&)>& write) {
        // Each call writes the same file anew. If the writer throws, the exception passes through
        // here to the caller, and the document is left without Close.
        const std::string path = dir.dir() + "lines.htm";
        {
            HtmlDocument document(path);
            write(document);
            document.Close();
        }
        std::string text = Cp1251ToUtf8(ReadFile(path));
        std::string lines;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0) {
                lines += '\n';
                ++i;
            } else {
                lines += text[i];
            }
        }
        return lines;
    }
    // Read from the form afresh at every call, so a test can change a field between two writes and
    // see the effect.
    GeneratorSettings Settings() { return ReadGeneratorSettings(Form().Settings); }
    // The context leads to the form's own tables, so a writer that uses it sees the rows that
    // MoveTo made current.
    WriterContext Context() {
        TForm1& f = Form();
        return WriterContext{f.Settings, f.Table1, f.Table2, f.Table3, ','};
    }
};

// The part of the head that depends on no setting but the encoding. It fits as long as RG1 is 0,
// since it names windows-1251.
constexpr const char* kHeadLines =
    "<html>\n<head>\n<meta http-equiv=\"Content-Type\"\n"
    "content=\"text/html; charset=windows-1251\">\n"
    "<meta name=\"GENERATOR\" content=\"Program Kalvinor.exe Kalvinor price-list generator\">\n"
    "<title>Price-List</title>\n</head>\n";

// The fields are changed step by step on one form, and each check relies on the values left by the
// ones before it.
TEST_F(LineFormsTest, PageHeadWithTheHeadingOfTheExampleAndWithout) {
    SettingsPages& p = Form().Settings;
    p.Edit1 = "Times New Roman", p.SpinEdit1 = "7", p.ListBox1 = 4;
    p.CheckBox1 = p.CheckBox2 = true, p.CheckBox3 = false;
    EXPECT_EQ(Written([&](HtmlDocument& d) { WritePageHead(d, Settings(), true); }),
              std::string(kHeadLines) +
                  "<body bgcolor=\"White\">\n"
                  "<p align=\"center\"><font color=\"Navy\" size=\"7\"\n"
                  "face=\"Times New Roman\"><u><strong>Прайс-Лист</strong></u></font></p>\n"
                  "<p>&nbsp;</p>\n");
    // -1 means that nothing is selected. For the background this only leaves the colour empty.
    p.ComboBox0 = -1;
    p.ListBox1 = -1;  // not read without the heading
    EXPECT_EQ(Written([&](HtmlDocument& d) { WritePageHead(d, Settings(), false); }),
              std::string(kHeadLines) + "<body bgcolor=\"\">\n<p>&nbsp;</p>\n");
    // The same settings now fail, because the heading needs the colour of ListBox1 and it is still
    // -1.
    EXPECT_THROW(Written([&](HtmlDocument& d) { WritePageHead(d, Settings(), true); }),
                 NoColourSelected);
    // Only the charset name is looked for here. ListBox1 is still -1, which does no harm while the
    // heading is off.
    p.RG1 = 1;
    EXPECT_NE(Written([&](HtmlDocument& d) { WritePageHead(d, Settings(), false); })
                  .find("content=\"text/html; charset=koi8-r\">\n"),
              std::string::npos);
    EXPECT_EQ(Written([&](HtmlDocument& d) { WritePageTail(d, Settings()); }),
              "<p>&nbsp;</p>\n</body>\n</html>\n");
}

// The links depend on two things: which contents list is written, and whether CheckBox14 gives the
// subgroup a document of its own.
TEST_F(LineFormsTest, ContentsEntriesOfTheExamples) {
    AddGroup(1, "Канцтовары ёлки и Co 7"_w);
    AddSubgroup(1, 1, "Бумага и ёлки"_w);
    // An entry is written for the current rows of the grids, so they have to stand on the group
    // and subgroup first.
    MoveTo(1, 1);
    SettingsPages& p = Form().Settings;
    // The flag adds the line of the group, whose name is put in capitals, ё and Latin letters
    // included. The subgroup keeps its name as it is and is numbered "1.1." from both codes.
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteContentsEntry(d, Context(), true); }),
              "<a href=\"#G1\"><strong>1. КАНЦТОВАРЫ ЁЛКИ И CO 7</strong></a><br>\n"
              "<a href=\"#SG10001\">1.1. Бумага и ёлки</a><br>\n");
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteContentsEntry(d, Context(), false); }),
              "<a href=\"#SG10001\">1.1. Бумага и ёлки</a><br>\n");
    // With the box set the subgroup's link leads to 10001.htm, while the group's own link still
    // leads to g1.htm.
    p.CheckBox14 = true;
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteMainContentsEntry(d, Context(), true); }),
              "<a href=\"g1.htm#G1\"><strong>1. КАНЦТОВАРЫ ЁЛКИ И CO 7</strong></a><br>\n"
              "<a href=\"10001.htm#SG10001\">1.1. Бумага и ёлки</a><br>\n");
    // The contents of a group have no line for the group itself, so this function takes no flag.
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteGroupContentsEntry(d, Context()); }),
              "<a href=\"10001.htm#SG10001\">1.1. Бумага и ёлки</a><br>\n");
    // Without the box the subgroup stands in its group's document: the main contents link to
    // g1.htm with the subgroup's anchor, and the group's contents need the anchor alone.
    p.CheckBox14 = false;
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteMainContentsEntry(d, Context(), false); }),
              "<a href=\"g1.htm#SG10001\">1.1. Бумага и ёлки</a><br>\n");
    EXPECT_EQ(Written([&](HtmlDocument& d) { WriteGroupContentsEntry(d, Context()); }),
              "<a href=\"#SG10001\">1.1. Бумага и ёлки</a><br>\n");
}

}  // namespace
}  // namespace kalv::test

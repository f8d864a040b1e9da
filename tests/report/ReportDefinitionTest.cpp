/*
 * Checks how the text of a report file becomes a ReportDefinition, and what is reported when it
 * cannot. Parsing works on UTF-8 text plus a name used in messages, while loading reads a file and
 * passes its path on as that name. Good input is compared field by field, with texts held in code
 * page 1251. Bad input must raise a ReportError, whose message is converted back to UTF-8 and
 * compared whole.
 */
#include "report/ReportDefinition.h"

#include <gtest/gtest.h>

#include "report/ReportError.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

using test::SourcePath;

// The message of the ReportError that parsing text raises, in UTF-8; "" when it parses.
std::string ParseError(std::string_view text) {
    // Other exception types are not caught, so they fail the test instead of passing for a parse
    // error.
    try {
        // The name is only a label in the messages; the text is already in memory and no such file
        // has to exist.
        ParseReportDefinition(text, "r.RPT");
    } catch (const ReportError& error) {
        return Cp1251ToUtf8(error.what());
    }
    return "";
}

// These files are what the menu's reports depend on, so a change to their scope, variable or
// columns has to be matched here.
TEST(ReportDefinition, TheThreeShippedReportsChooseTheirScopeAndShowFiveColumns) {
    struct Case {
        const char* file;
        ReportScope scope;
        const char* variable;
    };
    for (const Case& c : {Case{"reports/LAll.RPT", ReportScope::All, ""},
                          Case{"reports/LGrp.RPT", ReportScope::Group, "CodeGrp"},
                          Case{"reports/LSGrp.RPT", ReportScope::Subgroup, "idSGrp"}}) {
        SCOPED_TRACE(c.file);
        const ReportDefinition def = LoadReportDefinition(SourcePath(c.file).string());
        EXPECT_EQ(def.scope, c.scope);
        EXPECT_EQ(def.variable, c.variable);
        EXPECT_FALSE(def.title.empty());
        // Stops before the indexing below, which would read past the end of a shorter list.
        ASSERT_EQ(def.columns.size(), 5u);
        // The order counts, as it is the order of the columns on the page.
        const ColumnField fields[] = {ColumnField::Code, ColumnField::Name, ColumnField::Unit,
                                      ColumnField::Price, ColumnField::Note};
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(def.columns[i].field, fields[i]);
        EXPECT_EQ(def.columns[1].heading, "Наименование"_w);
        EXPECT_EQ(def.columns[3].align, ColumnAlign::Right);
    }
}

TEST(ReportDefinition, ReadsCommentsByteOrderMarkCrLfAndKeysInAnyCase) {
    // Comments and blank lines may stand before the signature line, and the byte order mark before
    // everything. Keys, scope words, field names and alignments are written in mixed case, and
    // spaces around the values vary, to show that neither matters.
    const ReportDefinition def = ParseReportDefinition(
        "\xEF\xBB\xBF# comment\r\n\r\n  ; another\r\nKALVINOR-REPORT 1\r\n"
        "  tItLe   =  Прайс «Ж» № ё  \r\nSCOPE = Subgroup  idSGrp\r\n"
        "column = cena | Цена | 3 | CENTER\r\nColumn=prim|Примечание|7\r\n",
        "r.RPT");
    EXPECT_EQ(def.title, "Прайс «Ж» № ё"_w);
    EXPECT_EQ(def.scope, ReportScope::Subgroup);
    // Unlike the keywords, the variable keeps its letters as written, since it has to match a name
    // given from outside.
    EXPECT_EQ(def.variable, "idSGrp");
    ASSERT_EQ(def.columns.size(), 2u);
    // Field names in the file differ from those in the code: CENA selects Price and PRIM selects
    // Note.
    EXPECT_EQ(def.columns[0].field, ColumnField::Price);
    EXPECT_EQ(def.columns[0].heading, "Цена"_w);
    EXPECT_EQ(def.columns[0].width, 3);
    EXPECT_EQ(def.columns[0].align, ColumnAlign::Center);
    EXPECT_EQ(def.columns[1].field, ColumnField::Note);
    EXPECT_EQ(def.columns[1].width, 7);
    // The second column gives no fourth part, and left is what it gets.
    EXPECT_EQ(def.columns[1].align, ColumnAlign::Left);
}

TEST(ReportDefinition, BrokenFilesSayWhereAndWhat) {
    const std::string head = "KALVINOR-REPORT 1\nTitle = T\nScope = all\n";
    const std::string column = "Column = NAME | Имя | 10\n";
    struct Case {
        std::string text;
        const char* message;  // the whole message
    };
    // Errors tied to a line give its number; an empty file, a missing key and wrong encoding
    // concern the whole file and give none. The first error ends the parsing, and faulty lines
    // come before missing keys: "just words" is reported although no Column follows. A repeated
    // key is blamed on its second line. Widths 0 and 1001 lie just outside the range 1 to 1000,
    // and 5mm shows that the whole part must be a number. The last text also lacks Scope, yet its
    // encoding is reported.
    const Case cases[] = {
        {"", "Ошибка в файле отчета r.RPT: файл пуст"},
        {"# only a comment\n", "Ошибка в файле отчета r.RPT: файл пуст"},
        {"Title = T\n",
         "Ошибка в файле отчета r.RPT, строка 1: это не файл отчета (первая строка должна быть "
         "\"KALVINOR-REPORT 1\")"},
        {"KALVINOR-REPORT 2\n",
         "Ошибка в файле отчета r.RPT, строка 1: это не файл отчета (первая строка должна быть "
         "\"KALVINOR-REPORT 1\")"},
        {head + column + "Colour = red\n",
         "Ошибка в файле отчета r.RPT, строка 5: неизвестный ключ Colour"},
        {head + "just words\n",
         "Ошибка в файле отчета r.RPT, строка 4: ожидается строка вида Ключ = значение"},
        {head + "Title = again\n" + column, "Ошибка в файле отчета r.RPT, строка 4: ключ Title повторяется"},
        {head + "Scope = all\n" + column, "Ошибка в файле отчета r.RPT, строка 4: ключ Scope повторяется"},
        {"KALVINOR-REPORT 1\nScope = all\n" + column, "Ошибка в файле отчета r.RPT: нет ключа Title"},
        {"KALVINOR-REPORT 1\nTitle = T\n" + column, "Ошибка в файле отчета r.RPT: нет ключа Scope"},
        {head, "Ошибка в файле отчета r.RPT: нет ни одного ключа Column"},
        {"KALVINOR-REPORT 1\nTitle = T\nScope = all CodeGrp\n",
         "Ошибка в файле отчета r.RPT, строка 3: у Scope = all не бывает переменной"},
        {"KALVINOR-REPORT 1\nTitle = T\nScope = group\n",
         "Ошибка в файле отчета r.RPT, строка 3: после group нужно имя переменной: буква, затем "
         "буквы, цифры или _"},
        {"KALVINOR-REPORT 1\nTitle = T\nScope = group 1abc\n",
         "Ошибка в файле отчета r.RPT, строка 3: после group нужно имя переменной: буква, затем "
         "буквы, цифры или _"},
        {"KALVINOR-REPORT 1\nTitle = T\nScope = item X\n",
         "Ошибка в файле отчета r.RPT, строка 3: Scope должен быть all, group ПЕРЕМЕННАЯ или "
         "subgroup ПЕРЕМЕННАЯ"},
        {head + "Column = NAME | Имя\n",
         "Ошибка в файле отчета r.RPT, строка 4: Column = ПОЛЕ | Заголовок | ширина | выравнивание"},
        {head + "Column = NAME | Имя | 1 | left | x\n",
         "Ошибка в файле отчета r.RPT, строка 4: Column = ПОЛЕ | Заголовок | ширина | выравнивание"},
        {head + "Column = INFO | Текст | 10\n",
         "Ошибка в файле отчета r.RPT, строка 4: неизвестное поле INFO (допустимы CODE, NAME, "
         "EDIZM, CENA, PRIM, DATEIN, IDTHIS)"},
        {head + "Column = NAME | Имя | 0\n",
         "Ошибка в файле отчета r.RPT, строка 4: ширина столбца должна быть целым числом от 1 до "
         "1000: 0"},
        {head + "Column = NAME | Имя | 1001\n",
         "Ошибка в файле отчета r.RPT, строка 4: ширина столбца должна быть целым числом от 1 до "
         "1000: 1001"},
        {head + "Column = NAME | Имя | 5mm\n",
         "Ошибка в файле отчета r.RPT, строка 4: ширина столбца должна быть целым числом от 1 до "
         "1000: 5mm"},
        {head + "Column = NAME | Имя | 5 | justify\n",
         "Ошибка в файле отчета r.RPT, строка 4: выравнивание должно быть left, center или right: "
         "justify"},
        {"KALVINOR-REPORT 1\nTitle = \xCF\xF0\xE0\xE9\xF1\n",
         "Ошибка в файле отчета r.RPT: текст не в кодировке UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing the whole message also catches a wrong line number or a lost file name.
        EXPECT_EQ(ParseError(c.text), c.message);
    }
}

TEST(ReportDefinition, AFileThatCannotBeReadIsNamed) {
    test::TempDir dir;
    // The second path is a directory. On Linux opening one for reading can succeed and only the
    // read fails, so checking the opening alone would not be enough.
    for (const std::string& path : {dir.dir() + "missing.RPT", dir.dir()}) {
        try {
            LoadReportDefinition(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const ReportError& error) {
            EXPECT_EQ(Cp1251ToUtf8(error.what()), "Не удается прочитать файл отчета " + path);
        }
    }
}

TEST(ReportDefinition, ALoadedFileNamesItselfInItsErrors) {
    test::TempDir dir;
    // Scope and Column are both absent, and Scope is the one reported.
    test::WriteFile(dir / "Bad.RPT", "KALVINOR-REPORT 1\nTitle = T\n");
    try {
        LoadReportDefinition(dir.dir() + "Bad.RPT");
        ADD_FAILURE();
    } catch (const ReportError& error) {
        // The message carries the full path as it was passed in, not just the file name.
        EXPECT_EQ(Cp1251ToUtf8(error.what()),
                  "Ошибка в файле отчета " + dir.dir() + "Bad.RPT: нет ключа Scope");
    }
}

}  // namespace
}  // namespace kalv::report

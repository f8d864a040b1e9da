/*
 * Checks how the runtime's command line is read into report file, initial values, output mode and
 * copies. Good lines are compared field by field; bad ones must throw a UsageError whose text is
 * the reason, a line feed and the usage text.
 */
#include "report/RuntimeArguments.h"

#include <gtest/gtest.h>

#include "util/CodePage.h"

namespace kalv::report {
namespace {

using Args = std::vector<std::string>;

TEST(RuntimeArguments, TheThreeOutputsWithValuesAndCopies) {
    RuntimeArguments a = ParseRuntimeArguments(
        {"/opt/k/LGrp.RPT", "--value", "@CodeGrp=<12>", "--preview"});
    EXPECT_EQ(a.report_file, "/opt/k/LGrp.RPT");
    EXPECT_EQ(a.initial_values, Args{"@CodeGrp=<12>"});
    EXPECT_EQ(a.mode, OutputMode::Preview);
    // Without --copies the count is 1.
    EXPECT_EQ(a.copies, 1);

    // The report file may stand after the options as well as before them.
    a = ParseRuntimeArguments({"--print", "--copies", "3", "r.RPT"});
    EXPECT_EQ(a.mode, OutputMode::Print);
    EXPECT_EQ(a.copies, 3);
    EXPECT_TRUE(a.initial_values.empty());

    a = ParseRuntimeArguments({"r.RPT", "--pdf", "out.pdf", "--value", "@a=<1>", "--value", "@b=<>"});
    EXPECT_EQ(a.mode, OutputMode::Pdf);
    EXPECT_EQ(a.pdf_file, "out.pdf");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(a.initial_values, (Args{"@a=<1>", "@b=<>"}));
}

TEST(RuntimeArguments, CommandLinesOfAnotherFormAreUsageErrors) {
    struct Case {
        Args args;
        const char* what;
    };
    // The copies cases try both sides of the range: 0 and 32768 are refused, just outside 1 to
    // 32767. An empty PDF name counts as a value given, so it gets a different message from a
    // missing one.
    const Case cases[] = {
        {{}, "не задан файл отчета"},
        {{"--preview"}, "не задан файл отчета"},
        {{"r.RPT"}, "нужно задать --preview, --print или --pdf"},
        {{"r.RPT", "--preview", "--print"}, "можно задать только одно из --preview, --print и --pdf"},
        {{"r.RPT", "s.RPT", "--preview"}, "задано больше одного файла отчета"},
        {{"r.RPT", "--pdf"}, "после --pdf нужно значение"},
        {{"r.RPT", "--pdf", ""}, "пустое имя PDF-файла"},
        {{"r.RPT", "--preview", "--value"}, "после --value нужно значение"},
        {{"r.RPT", "--print", "--copies", "0"}, "число копий должно быть от 1 до 32767: 0"},
        {{"r.RPT", "--print", "--copies", "32768"}, "число копий должно быть от 1 до 32767: 32768"},
        {{"r.RPT", "--print", "--copies", "two"}, "число копий должно быть от 1 до 32767: two"},
        {{"r.RPT", "--preview", "--copies", "2"}, "--copies бывает только с --print"},
        {{"r.RPT", "--preview", "--verbose"}, "неизвестный параметр: --verbose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseRuntimeArguments(c.args);
            // Reached when nothing was thrown. It records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(Cp1251ToUtf8(error.what()), std::string(c.what) + "\n" +
                                                       Cp1251ToUtf8(UsageText()));
        }
    }
}

}  // namespace
}  // namespace kalv::report

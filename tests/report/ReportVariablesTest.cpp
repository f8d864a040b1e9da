/*
 * Checks how initial values of the form @Name=<value> become the key that limits a report to one
 * group or subgroup. ParseInitialValue splits a single text, ScopeValue picks the text meant for
 * the report's variable, and ScopeKey turns that into a number or nothing. Errors are compared by
 * their full message, converted from windows-1251.
 */
#include "report/ReportVariables.h"

#include <gtest/gtest.h>

#include "report/ReportError.h"
#include "util/CodePage.h"

namespace kalv::report {
namespace {

ReportDefinition GroupReport() {
    ReportDefinition def;
    def.scope = ReportScope::Group;
    def.variable = "CodeGrp";
    return def;
}

// Returns the message of the ReportError that f throws, or an empty string when it throws none, so
// a missing error fails the comparison. Other exceptions pass through and fail the test.
template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const ReportError& error) {
        return Cp1251ToUtf8(error.what());
    }
    return "";
}

TEST(InitialValues, TheProgramsFormGivesNameAndValue) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    };
    // The value runs up to the final >, so <x>y> gives "x>y"; an empty pair of brackets is a
    // valid, empty value.
    for (const Case& c : {Case{"@CodeGrp=<12>", "CodeGrp", "12"},
                          Case{"@idSGrp=<120003>", "idSGrp", "120003"},
                          Case{"@CodeGrp=<>", "CodeGrp", ""},
                          Case{"@a_1=<x>y>", "a_1", "x>y"}}) {
        const InitialValue v = ParseInitialValue(c.text);
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.value, c.value);
    }
}

TEST(InitialValues, OtherFormsAreRefused) {
    for (const char* text : {"", "CodeGrp=<12>", "@CodeGrp=12", "@CodeGrp=<12", "@=<12>",
                             "@Code Grp=<1>", "@1a=<1>", "@CodeGrp<12>"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ErrorOf([&] { ParseInitialValue(text); }),
                  std::string("Неверное начальное значение ") + text +
                      ": ожидается @Имя=<значение>");
    }
}

TEST(InitialValues, TheScopeVariableTakesTheLastValueGivenToIt) {
    const ReportDefinition def = GroupReport();
    EXPECT_EQ(ScopeValue(def, {}, "LGrp.RPT"), "");
    EXPECT_EQ(ScopeValue(def, {"@CodeGrp=<12>"}, "LGrp.RPT"), "12");
    // Names are matched without regard to letter case.
    EXPECT_EQ(ScopeValue(def, {"@codegrp=<7>"}, "LGrp.RPT"), "7");
    EXPECT_EQ(ScopeValue(def, {"@CodeGrp=<7>", "@CODEGRP=<8>"}, "LGrp.RPT"), "8");
}

TEST(InitialValues, AVariableTheReportDoesNotHaveIsAnError) {
    EXPECT_EQ(ErrorOf([] { ScopeValue(GroupReport(), {"@idSGrp=<120003>"}, "/p/LGrp.RPT"); }),
              "В отчете /p/LGrp.RPT нет переменной idSGrp");
    EXPECT_EQ(ErrorOf([] { ScopeValue(ReportDefinition{}, {"@CodeGrp=<12>"}, "LAll.RPT"); }),
              "В отчете LAll.RPT нет переменной CodeGrp");
}

TEST(InitialValues, TheKeyIsAWholeNumberOrNothing) {
    const ReportDefinition def = GroupReport();
    EXPECT_EQ(ScopeKey(def, ""), std::nullopt);
    EXPECT_EQ(ScopeKey(def, "  "), std::nullopt);
    EXPECT_EQ(ScopeKey(def, "12"), 12);
    EXPECT_EQ(ScopeKey(def, " 120003 "), 120003);
    EXPECT_EQ(ScopeKey(def, "-3"), -3);
    // Blanks around a number and a minus sign are accepted, but a plus sign, fractions, exponents
    // and numbers too large for the key are not.
    for (const char* bad : {"abc", "12.5", "12,0", "1e3", "99999999999", "+1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { ScopeKey(def, bad); }),
                  std::string("Значение переменной CodeGrp должно быть целым числом: ") + bad);
    }
}

}  // namespace
}  // namespace kalv::report

/*
 * Checks how a column's stored text style is turned into the font a dialog opens with, and how the
 * dialog's answer is turned back into an HTML size, a colour index and effect flags. The
 * PickTextStyle tests queue an answer in ScriptedDialogs before the call, then compare the
 * transcript, which shows what the dialog was opened with, and the Column, which shows what was
 * written back. The conversions for size and colour are also checked on their own.
 */
#include "settings/StylePicker.h"

#include <gtest/gtest.h>

#include "support/ScriptedDialogs.h"

namespace kalv {
namespace {

using test::Lines;
using test::ScriptedDialogs;

// Owns the values that Ref() hands out, so a Column has to outlive the call it is passed to; what
// PickTextStyle writes is read back from these fields.
struct Column {
    std::string face = "Times New Roman";
    std::string size = "3";
    int colour = -1;
    bool underline = false, bold = false, italic = false;
    TextStyleColumn Ref() { return {face, size, colour, underline, bold, italic}; }
};

FontChoice Font(std::string face, int points, std::uint32_t colour, bool bold = false,
                bool italic = false, bool underline = false, bool strike_out = false) {
    FontChoice f;
    f.face = std::move(face);
    f.points = points;
    f.colour = colour;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    f.strike_out = strike_out;
    return f;
}

TEST(HtmlSizeOfPoints, PointsTenthsRoundedHalfToEvenIntoOneToSeven) {
    // The value is divided by ten, rounded and then held in range: 75 is 7.5, rounds to 8 and is
    // cut to 7; 5 is 0.5, rounds to 0 and is raised to 1.
    const std::pair<int, int> cases[] = {
        {12, 1}, {16, 2}, {26, 3}, {36, 4}, {48, 5}, {72, 7}, {5, 1},  // the usual choices
        {15, 2}, {25, 2}, {35, 4}, {45, 4}, {65, 6}, {75, 7}, {70, 7},  // halves go to even
        {0, 1},  {-20, 1}, {80, 7}, {1000, 7}, {54, 5}, {56, 6},
    };
    for (const auto& [points, size] : cases) EXPECT_EQ(HtmlSizeOfPoints(points), size) << points;
}

TEST(Colours, NamesAndValuesCorrespondOneToOne) {
    EXPECT_EQ(ColourNameOf(0x800000), "Navy");   // blue 80 in 0x00BBGGRR
    EXPECT_EQ(ColourNameOf(0x0000FF), "Red");
    EXPECT_EQ(ColourNameOf(0xC0C0C0), "Silver");
    EXPECT_EQ(ColourNameOf(0x123456), "");
    // The two tables are paired by index. Looking up both ways also catches a duplicate, because a
    // repeated value could give back just one of its two names.
    for (std::size_t i = 0; i < HtmlColourNames.size(); ++i) {
        ScriptedDialogs dialogs;
        EXPECT_EQ(ColourOfName(HtmlColourNames[i], dialogs), HtmlColourValues[i]);
        EXPECT_EQ(ColourNameOf(HtmlColourValues[i]), HtmlColourNames[i]);
    }
}

TEST(Colours, AnUnknownNameSaysErrorAndGivesWhite) {
    ScriptedDialogs dialogs;
    EXPECT_EQ(ColourOfName("Orange", dialogs), kWhite);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Error"}));
}

TEST(PickTextStyle, OkWithoutChangesGivesTheColumnBackWithTheDialogsFace) {
    ScriptedDialogs dialogs;
    Column c;
    // Size 7 opens the dialog at 70, and 70 / 10 gives 7 again, so an unchanged OK loses nothing.
    c.size = "7";
    c.colour = 4;  // Navy
    c.bold = true;
    dialogs.AnswerFont(Font("DejaVu Serif", 70, 0x800000, /*bold=*/true));
    PickTextStyle(c.Ref(), dialogs);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"font \"Times New Roman\" 70pt colour=0x800000 bold -> \"DejaVu Serif\" 70pt colour=0x800000 bold"}));
    EXPECT_EQ(c.face, "DejaVu Serif");
    EXPECT_EQ(c.size, "7");
    EXPECT_EQ(c.colour, 4);
    EXPECT_TRUE(c.bold);
    EXPECT_FALSE(c.underline);
    EXPECT_FALSE(c.italic);
}

TEST(PickTextStyle, TheDialogsPointsBecomeTheHtmlSize) {
    const std::pair<int, const char*> cases[] = {{12, "1"}, {16, "2"}, {26, "3"}, {36, "4"},
                                                 {48, "5"}, {72, "7"}, {5, "1"}};
    for (const auto& [points, size] : cases) {
        ScriptedDialogs dialogs;
        Column c;
        dialogs.AnswerFont(Font("Serif", points, 0));
        PickTextStyle(c.Ref(), dialogs);
        EXPECT_EQ(c.size, size) << points;
    }
}

TEST(PickTextStyle, NoSelectionOpensInBlackAndAColourWithoutANameLeavesBlack) {
    ScriptedDialogs dialogs;
    Column c;
    // An OK turns "no selection" into an explicit black: -1 goes in and index 0 comes out.
    c.colour = -1;
    dialogs.AnswerFont(Font("Serif", 30, 0x000000));
    PickTextStyle(c.Ref(), dialogs);
    EXPECT_EQ(dialogs.Transcript()[0].substr(0, 38), "font \"Times New Roman\" 30pt colour=0x0");
    EXPECT_EQ(c.colour, 0);

    Column d;
    // Starting from 9 shows that a colour without a name replaces the old index with 0 instead of
    // keeping it.
    d.colour = 9;
    dialogs.AnswerFont(Font("Serif", 30, 0x123456));
    PickTextStyle(d.Ref(), dialogs);
    EXPECT_EQ(d.colour, 0);

    Column e;
    dialogs.AnswerFont(Font("Serif", 30, 0xFFFF00));  // Aqua
    PickTextStyle(e.Ref(), dialogs);
    EXPECT_EQ(e.colour, 14);
}

TEST(PickTextStyle, EffectsComeFromTheDialogAndStrikeOutIsIgnored) {
    ScriptedDialogs dialogs;
    Column c;
    c.underline = c.bold = c.italic = true;
    dialogs.AnswerFont(Font("Serif", 30, 0, false, false, false, /*strike_out=*/true));
    PickTextStyle(c.Ref(), dialogs);
    EXPECT_EQ(dialogs.Transcript()[0].substr(0, 60),
              "font \"Times New Roman\" 30pt colour=0x000000 bold italic unde");
    EXPECT_FALSE(c.underline);
    EXPECT_FALSE(c.bold);
    EXPECT_FALSE(c.italic);

    // The flags are passed in the order bold, italic, underline, so this answer sets the last two.
    dialogs.AnswerFont(Font("Serif", 30, 0, false, true, true));
    PickTextStyle(c.Ref(), dialogs);
    EXPECT_TRUE(c.underline);
    EXPECT_FALSE(c.bold);
    EXPECT_TRUE(c.italic);
}

TEST(PickTextStyle, CancelLeavesTheColumnExactlyAsItWas) {
    ScriptedDialogs dialogs;
    Column c;
    c.face = "Arial";
    // Neither value is usable: "x" opens the dialog at 10pt and index 16 opens it in black. A
    // cancel must still leave both as they were, not the substitutes.
    c.size = "x";
    c.colour = 16;
    c.italic = true;
    dialogs.CancelFont();
    PickTextStyle(c.Ref(), dialogs);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"font \"Arial\" 10pt colour=0x000000 italic -> cancel"}));
    EXPECT_EQ(c.face, "Arial");
    EXPECT_EQ(c.size, "x");
    EXPECT_EQ(c.colour, 16);
    EXPECT_TRUE(c.italic);
}

}  // namespace
}  // namespace kalv

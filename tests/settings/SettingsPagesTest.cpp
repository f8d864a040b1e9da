/*
 * Checks the rules that turn setting values into control states and back, and the state a freshly
 * constructed SettingsPages starts in.
 */
#include "settings/SettingsPages.h"

#include <gtest/gtest.h>

namespace kalv {
namespace {

TEST(SettingsPages, ValueRulesOfTheControls) {
    struct Case {
        int in, colour, radio;
    };
    // Covers both edges of each range: a colour outside 0 to 15 gives -1, while a radio index
    // above 2 is held at 2.
    const Case cases[] = {
        {-5, -1, -1}, {-1, -1, -1}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 2}, {15, 15, 2}, {16, -1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourSelection(c.in), c.colour) << c.in;
        EXPECT_EQ(RadioGroupSelection(c.in), c.radio) << c.in;
    }
    EXPECT_EQ(SpinEditText(12), "7");
    EXPECT_EQ(SpinEditText(0), "1");
    EXPECT_EQ(SpinEditText(4), "4");
    struct Spin {
        const char* text;
        int value;
    };
    const Spin spins[] = {{"4", 4}, {"12", 7}, {"0", 1}, {"-3", 1}, {"", 1}, {"abc", 1}, {" 5", 5}};
    for (const auto& s : spins) EXPECT_EQ(SpinEditValue(s.text), s.value) << s.text;
    // The index wraps as a signed 16-bit number: 65539 - 65536 = 3, 65535 - 65536 = -1, -65535 +
    // 65536 = 1.
    EXPECT_EQ(SelectionIndex(65539), 3);
    EXPECT_EQ(SelectionIndex(65535), -1);
    EXPECT_EQ(SelectionIndex(-65535), 1);
    EXPECT_EQ(SelectionIndex(-1), -1);
}

TEST(SettingsPages, DesignedState) {
    const SettingsPages p;
    EXPECT_TRUE(p.N24);
    EXPECT_EQ(p.RG1, 0);
    EXPECT_EQ(p.ComboBox0, -1);
    EXPECT_EQ(p.ListBox1, -1);
    EXPECT_TRUE(p.CheckBox9);
    EXPECT_TRUE(p.CheckBox16);
    EXPECT_EQ(p.SpinEdit1, "7");
    EXPECT_EQ(p.Edit0, "Прайс-Лист"_w);
}

}  // namespace
}  // namespace kalv

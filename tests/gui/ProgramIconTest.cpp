// The program's icon is built into it: every installed size is there for the window, the About
// box and the desktop's task list, and the About box shows it.
#include <gtest/gtest.h>

#include <QLabel>

#include "gui/AboutBox.h"
#include "gui/Program.h"

namespace kalv::test {
namespace {

TEST(ProgramIcon, HasEverySizeBuiltIn) {
    const QIcon icon = gui::ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.size(), QSize(size, size));
        // The catalogue sheet's blue fills the middle of every size.
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255);
    }
}

TEST(ProgramIcon, TheAboutBoxShowsIt) {
    gui::AboutBox about;
    const QLabel* label = about.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->pixmap().isNull());
    EXPECT_EQ(label->pixmap().size(), QSize(48, 48));
}

}  // namespace
}  // namespace kalv::test

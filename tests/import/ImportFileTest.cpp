#include "import/ImportFile.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

TEST(ReadImportFile, GivesTheBytesOfAFile) {
    test::TempDir dir;
    const std::string bytes = std::string("5|a|1|b|c\r\n\x1A\x00\xFF", 14) + std::string(100000, 'x');
    test::WriteFile(dir / "items.txt", bytes);
    EXPECT_EQ(ReadImportFile((dir / "items.txt").string()), bytes);
    test::WriteFile(dir / "empty.txt", "");
    EXPECT_EQ(ReadImportFile((dir / "empty.txt").string()), "");
}

TEST(ReadImportFile, AWindows1251PathNamesTheFileOnDisk) {
    test::TempDir dir;
    test::WriteFile(dir / "товары.txt", "1|a|1|b|c");
    EXPECT_EQ(ReadImportFile(dir.dir() + std::string("товары.txt"_w)), "1|a|1|b|c");
}

TEST(ReadImportFile, NothingWhenTheFileCannotBeOpened) {
    test::TempDir dir;
    EXPECT_FALSE(ReadImportFile((dir / "missing.txt").string()).has_value());
    EXPECT_FALSE(ReadImportFile(dir.path().string()).has_value());
}

TEST(ReadImportFile, AFailedReadThrowsNamingTheFile) {
    // Reading the start of this process's memory file fails with an I/O error.
    try {
        ReadImportFile("/proc/self/mem");
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("\"/proc/self/mem\""), std::string::npos);
    }
}

}  // namespace
}  // namespace kalv

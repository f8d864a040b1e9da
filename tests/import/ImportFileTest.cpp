/*
 * Reads whole import files from a temporary directory and tells three outcomes apart. A readable
 * file gives its bytes exactly as stored, an unopenable path or a directory gives no value, and a
 * failed read or a refused target throws a std::runtime_error that names the path. Paths go in and
 * messages come out in windows-1251, so the tests convert wherever Russian text is involved.
 */
#include "import/ImportFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

TEST(ReadImportFile, GivesTheBytesOfAFile) {
    test::TempDir dir;
    // The length 14 is given because the literal holds a NUL: nine characters, CR, LF, then 1A, 00
    // and FF. Without it the string would stop before the NUL. The long tail catches a reader that
    // takes only one small block.
    const std::string bytes = std::string("5|a|1|b|c\r\n\x1A\x00\xFF", 14) + std::string(100000, 'x');
    test::WriteFile(dir / "items.txt", bytes);
    EXPECT_EQ(ReadImportFile((dir / "items.txt").string()), bytes);
    test::WriteFile(dir / "empty.txt", "");
    EXPECT_EQ(ReadImportFile((dir / "empty.txt").string()), "");
}

TEST(ReadImportFile, AWindows1251PathNamesTheFileOnDisk) {
    test::TempDir dir;
    // The file is created under its UTF-8 name and read by its windows-1251 name, so the two meet
    // only if the reader converts the path.
    test::WriteFile(dir / "товары.txt", "1|a|1|b|c");
    EXPECT_EQ(ReadImportFile(dir.dir() + std::string("товары.txt"_w)), "1|a|1|b|c");
}

TEST(ReadImportFile, NothingWhenTheFileCannotBeOpened) {
    test::TempDir dir;
    EXPECT_FALSE(ReadImportFile((dir / "missing.txt").string()).has_value());
    // A directory gives no value, unlike the other targets that are not regular files, which
    // throw.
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

// What is not a regular file, or is too large to read, is refused at once with a message that
// names it; nothing waits for a writer, nothing runs out of memory.
TEST(ReadImportFile, NonRegularAndHugeFilesAreRefusedAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.txt").c_str(), 0666), 0);
    ASSERT_EQ(mkfifo((dir / "written.txt").c_str(), 0666), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.txt");
    {
        std::FILE* huge = std::fopen((dir / "huge.txt").c_str(), "w");
        ASSERT_NE(huge, nullptr);
        // Sets the size to one byte past the limit without writing any data.
        ASSERT_EQ(ftruncate(fileno(huge), static_cast<off_t>(kLargestImportFile) + 1), 0);
        std::fclose(huge);
    }
    // A FIFO that another process writes into endlessly.
    const pid_t writer = fork();
    if (writer == 0) {
        // SIGALRM ends the child after 30 seconds, even while open() waits for a reader, so it
        // cannot linger if the parent dies before the kill below.
        alarm(30);
        const int fd = open((dir / "written.txt").c_str(), O_WRONLY);
        const std::string line = "1|a|1|u|n\r\n";
        while (write(fd, line.data(), line.size()) > 0) {
        }
        // Ends the child here, without running on into the test or flushing stdio buffers copied
        // by fork.
        _exit(0);
    }
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {dir.dir() + "fifo.txt", "не обычный файл"},
        {dir.dir() + "written.txt", "не обычный файл"},
        {"/dev/zero", "не обычный файл"},
        {"/dev/null", "не обычный файл"},
        {dir.dir() + "zero.txt", "не обычный файл"},
        {dir.dir() + "huge.txt", "слишком велик для импорта"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ReadImportFile(c.path);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // The message is in windows-1251, the words looked for are in UTF-8.
            const std::string text = Cp1251ToUtf8(error.what());
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find("\"" + c.path + "\""), std::string::npos) << text;
        }
    }
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    // Refusing the FIFO must leave it in place as it was.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.txt"));
    test::WriteFile(dir / "items.txt", "1|a|1|u|n");
    EXPECT_EQ(ReadImportFile((dir / "items.txt").string()), "1|a|1|u|n") << "the next file reads";
}

}  // namespace
}  // namespace kalv

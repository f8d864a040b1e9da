// System error texts: Russian whatever the locale, for faults made real on real files.
#include "util/SystemMessage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <filesystem>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;

// The error number that opening (and, for a device, writing) the path gives, run as the user
// uid (a child process that drops root first when uid is not 0).
int FaultOf(const std::string& path, int flags, uid_t uid = 0) {
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        int error = 0;
        if (uid != 0 && setuid(uid) != 0)
            error = -2;
        if (error == 0) {
            const int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
            if (fd < 0)
                error = errno;
            else if (write(fd, "x", 1) < 0 || fsync(fd) < 0)
                error = errno;
        }
        (void)!write(report[1], &error, sizeof error);
        _exit(0);
    }
    close(report[1]);
    int error = -1;
    (void)!read(report[0], &error, sizeof error);
    close(report[0]);
    waitpid(pid, nullptr, 0);
    return error;
}

TEST(SystemMessage, RealFaultsGetTheirRussianTexts) {
    test::TempDir dir;
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    fs::create_directory(dir / "a-directory");
    test::WriteFile(dir / "private", "x");
    fs::permissions(dir / "private", fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* what;
        std::string path;
        int flags;
        uid_t uid;
        int error;
        const char* text;
    };
    const Case cases[] = {
        {"a full disk", "/dev/full", O_WRONLY, 0, ENOSPC, "Нет места на устройстве"},
        {"a link loop", dir.dir() + "loop-a", O_WRONLY | O_CREAT, 0, ELOOP,
         "Слишком много уровней символических ссылок"},
        {"a directory", dir.dir() + "a-directory", O_WRONLY, 0, EISDIR, "Это каталог"},
        {"a missing directory", dir.dir() + "missing/a.htm", O_WRONLY | O_CREAT, 0, ENOENT,
         "Нет такого файла или каталога"},
        {"another user's file", dir.dir() + "private", O_WRONLY, 65534, EACCES,
         "Отказано в доступе"},
    };
    fs::permissions(dir.path(), fs::perms::all);
    std::setlocale(LC_ALL, "C");  // the process's locale does not count
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.uid != 0 && geteuid() != 0)
            continue;  // only root can become another user
        EXPECT_EQ(FaultOf(c.path, c.flags, c.uid), c.error);
        EXPECT_EQ(Cp1251ToUtf8(SystemMessage(c.error)), c.text);
    }
}

TEST(SystemMessage, ANumberWithoutATextIsNamed) {
    EXPECT_EQ(Cp1251ToUtf8(SystemMessage(4000)), "Системная ошибка 4000");
    EXPECT_EQ(Cp1251ToUtf8(SystemMessage(EROFS)), "Файловая система доступна только для чтения");
}

}  // namespace
}  // namespace kalv

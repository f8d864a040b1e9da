// DeleteFilesByMask on what a real directory holds: read-only files stay (for root and for a
// user without rights), names in any bytes go, links and devices stay.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "support/TempDir.h"
#include "util/FileUtils.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

constexpr uid_t kNobody = 65534;

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs DeleteFilesByMask as the user uid (a child that drops root first when uid is not 0).
void DeleteAs(const std::string& mask, uid_t uid) {
    if (uid == 0) {
        DeleteFilesByMask(mask);
        return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(kNobody) != 0 || setuid(uid) != 0) _exit(9);
        DeleteFilesByMask(mask);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(DeleteFilesByMask, ReadOnlyFilesStayAndNamesInAnyBytesGo) {
    struct Case {
        const char* what;
        uid_t uid;
    };
    const Case cases[] = {{"as root", 0}, {"as a user without rights", kNobody}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.uid != 0 && geteuid() != 0) continue;
        TempDir dir;
        const auto owned = [&](const fs::path& p) {
            if (c.uid != 0) {
                ASSERT_EQ(lchown(p.c_str(), c.uid, kNobody), 0);
            }
        };
        owned(dir.path());
        for (const char* name : {"a.htm", "中文.htm", "José.htm", "prog-αβγ.htm", "Цены.HTM",
                                 "\xff\xfe.htm", "keep.txt"}) {
            WriteFile(dir / name, "x");
            owned(dir / name);
        }
        WriteFile(dir / "readonly.htm", "x");
        owned(dir / "readonly.htm");
        fs::permissions(dir / "readonly.htm", fs::perms::owner_read | fs::perms::others_read);
        WriteFile(dir / "others.htm", "x");  // root's file: the user may not write it
        fs::permissions(dir / "others.htm", fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::others_read);
        fs::create_symlink("/dev/null", dir / "device.htm");
        DeleteAs(dir.dir() + "*.htm", c.uid);
        std::set<std::string> left = {"keep.txt", "readonly.htm", "device.htm"};
        if (c.uid != 0) left.insert("others.htm");
        EXPECT_EQ(Names(dir.path()), left);
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

}  // namespace
}  // namespace kalv

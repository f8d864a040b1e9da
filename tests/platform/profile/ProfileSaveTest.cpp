// Saving a profile file onto what the disk really holds: read-only files (for root and for a
// user without rights), links, devices, FIFOs, directories, an unwritable directory, an
// unchanged text, leftovers of an interrupted save. Each case shows the error, the files as
// they were, and that the next save works.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/profile/ProfileFile.h"
#include "support/TempDir.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Serves as both the user and the group number.
constexpr uid_t kNobody = 65534;
// The two texts differ only in the value that SaveAs sets, so reading the file back tells whether
// the save reached it.
constexpr std::string_view kOld = "[A]\r\nk=1\r\n";
constexpr std::string_view kNew = "[A]\r\nk=2\r\n";

// A child process passes these back as its exit status, 0 to 2. Another value here also needs the
// limit in SaveAs raised.
enum class Outcome { kSaved, kRefused, kOther };

// Loads the file, sets A.k to 2 and saves, as the user uid (a child process that drops root
// first when uid is not 0).
Outcome SaveAs(const std::string& path, uid_t uid) {
    const auto save = [&] {
        try {
            ProfileFile p(path);
            p.WriteString("A", "k", "2");
            p.Save();
            return Outcome::kSaved;
        } catch (const ProfileWriteError& e) {
            // The message has to name the path the caller gave, even when that is a link to some
            // other file.
            return std::string(e.what()) == "Unable to write to " + path ? Outcome::kRefused
                                                                         : Outcome::kOther;
        }
    };
    if (uid == 0)
        return save();
    const pid_t pid = fork();
    if (pid == 0) {
        // A save that blocks is ended by SIGALRM after 30 seconds, so the parent does not wait for
        // ever and gets kOther.
        alarm(30);
        // The group must change first: once the user is no longer root, setgid would be refused.
        // Status 9 lies outside the outcomes and is read as kOther.
        if (setgid(kNobody) != 0 || setuid(uid) != 0)
            _exit(9);
        // _exit skips exit handlers and does not flush the output buffers copied from the parent,
        // so no test output appears twice.
        _exit(static_cast<int>(save()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) <= 2 ? static_cast<Outcome>(WEXITSTATUS(status))
                                                         : Outcome::kOther;
}

// Counts direct entries only, links with a missing target included; what lies in subdirectories is
// not counted.
std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

struct Case {
    const char* what;
    // 0 means that the save runs in the test process itself, under whatever user that is; another
    // number needs root and a child process.
    uid_t uid;
    // Makes the file (and what lies around it) in the directory; gives the path to save.
    std::function<std::string(const TempDir&)> make;
    Outcome outcome;
    // Checks the files after the save.
    std::function<void(const TempDir&)> check;
};

// ASSERT_EQ needs a function returning void, so the make functions, which return a path, call this
// helper. lchown changes a link itself and not its target.
void Chown(const fs::path& p, uid_t uid) {
    ASSERT_EQ(lchown(p.c_str(), uid, kNobody), 0) << p;
}

TEST(ProfileSave, WhatTheDiskHoldsDecidesAndNothingIsReplacedThatMustStay) {
    const bool root = geteuid() == 0;
    const Case cases[] = {
        {"a read-only file, as root", 0,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             // Root could open this file for writing all the same, so the refusal has to come from
             // looking at the mode bits.
             fs::permissions(d / "p.ini", fs::perms::owner_read | fs::perms::group_read);
             return d.dir() + "p.ini";
         },
         Outcome::kRefused,
         [](const TempDir& d) {
             EXPECT_EQ(ReadFile(d / "p.ini"), kOld);
             EXPECT_EQ(fs::status(d / "p.ini").permissions(),
                       fs::perms::owner_read | fs::perms::group_read);
         }},
        {"another user's file, as a user without rights", kNobody,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             // To the user, who is neither owner nor group, the file is readable but not writable.
             // The refusal must follow the file's rights although the directory would allow a
             // replacement.
             fs::permissions(d / "p.ini", fs::perms::owner_read | fs::perms::owner_write |
                                              fs::perms::others_read);
             Chown(d.path(), kNobody);  // the user could rename over it
             return d.dir() + "p.ini";
         },
         Outcome::kRefused, [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "p.ini"), kOld); }},
        {"the user's own read-only file, as that user", kNobody,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             Chown(d / "p.ini", kNobody);
             Chown(d.path(), kNobody);
             fs::permissions(d / "p.ini", fs::perms::owner_read | fs::perms::others_read);
             return d.dir() + "p.ini";
         },
         Outcome::kRefused, [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "p.ini"), kOld); }},
        {"a writable file in a directory the user cannot write", kNobody,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             // Only the file is given away. The directory stays closed to the user, so no
             // temporary file can be made in it and the existing file must be written directly.
             Chown(d / "p.ini", kNobody);
             return d.dir() + "p.ini";
         },
         Outcome::kSaved,
         [](const TempDir& d) {
             EXPECT_EQ(ReadFile(d / "p.ini"), kNew);
             struct stat st {};
             ASSERT_EQ(stat((d / "p.ini").c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, kNobody) << "written in place, still the user's file";
         }},
        {"another user's file that the user may write", kNobody,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             fs::permissions(d / "p.ini", fs::perms::all);
             // The user could put a new file in place here, but it would belong to the user; the
             // owner check below shows that the old one was kept.
             Chown(d.path(), kNobody);
             return d.dir() + "p.ini";
         },
         Outcome::kSaved,
         [](const TempDir& d) {
             EXPECT_EQ(ReadFile(d / "p.ini"), kNew);
             struct stat st {};
             ASSERT_EQ(stat((d / "p.ini").c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, 0u) << "its owner stays";
         }},
        {"a link to a file", 0,
         [](const TempDir& d) {
             fs::create_directory(d / "real");
             WriteFile(d / "real" / "p.ini", kOld);
             // A relative target counts from the link's own directory, not from the working
             // directory of the process.
             fs::create_symlink("real/p.ini", d / "p.ini");
             return d.dir() + "p.ini";
         },
         Outcome::kSaved,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d / "p.ini"));
             EXPECT_EQ(ReadFile(d / "real" / "p.ini"), kNew);
             EXPECT_EQ(EntriesIn(d / "real"), 1u);
         }},
        {"a link to a link to a file that is not there yet", 0,
         [](const TempDir& d) {
             fs::create_symlink("second", d / "p.ini");
             // The chain mixes a relative link with one built from the directory path, and its end
             // does not exist. Loading finds no text, so the saved file consists of just the new
             // section and key, which equals kNew.
             fs::create_symlink(d / "target.ini", d / "second");
             return d.dir() + "p.ini";
         },
         Outcome::kSaved,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d / "p.ini"));
             EXPECT_TRUE(fs::is_symlink(d / "second"));
             EXPECT_EQ(ReadFile(d / "target.ini"), kNew);
         }},
        {"a link loop", 0,
         [](const TempDir& d) {
             // The links point at each other, so following them has to end in an error and not go
             // on for ever.
             fs::create_symlink("q.ini", d / "p.ini");
             fs::create_symlink("p.ini", d / "q.ini");
             return d.dir() + "p.ini";
         },
         Outcome::kRefused,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d / "p.ini"));
             EXPECT_EQ(EntriesIn(d.path()), 2u);
         }},
        {"a link to a device", 0,
         [](const TempDir& d) {
             // Renaming a new file over the name would destroy the link, and writing through it
             // would lose the text without an error; the save must refuse instead.
             fs::create_symlink("/dev/null", d / "p.ini");
             return d.dir() + "p.ini";
         },
         Outcome::kRefused,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d / "p.ini"));
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
             EXPECT_EQ(EntriesIn(d.path()), 1u);
         }},
        {"a FIFO", 0,
         [](const TempDir& d) {
             // Opening a FIFO for writing normally blocks until there is a reader, and none comes
             // here, so the save has to recognise it beforehand.
             EXPECT_EQ(mkfifo((d / "p.ini").c_str(), 0666), 0);
             return d.dir() + "p.ini";
         },
         Outcome::kRefused,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_fifo(d / "p.ini"));
             EXPECT_EQ(EntriesIn(d.path()), 1u);
         }},
        {"a directory", 0,
         [](const TempDir& d) {
             fs::create_directory(d / "p.ini");
             return d.dir() + "p.ini";
         },
         Outcome::kRefused,
         [](const TempDir& d) {
             EXPECT_TRUE(fs::is_directory(d / "p.ini"));
             EXPECT_EQ(EntriesIn(d.path()), 1u);
         }},
        {"a file with a second name", 0,
         [](const TempDir& d) {
             WriteFile(d / "p.ini", kOld);
             // Both names share one file. A replacement by rename would leave the old text under
             // other.ini, so finding the new text there proves a write in place.
             fs::create_hard_link(d / "p.ini", d / "other.ini");
             return d.dir() + "p.ini";
         },
         Outcome::kSaved, [](const TempDir& d) { EXPECT_EQ(ReadFile(d / "other.ini"), kNew); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.uid != 0 && !root)
            continue;  // only root can become a user without rights
        TempDir dir;
        // The other user has to reach the file by its path. Mode 0755 allows that but no writing,
        // until a case hands the directory over with Chown.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        const std::string path = c.make(dir);
        EXPECT_EQ(SaveAs(path, c.uid), c.outcome);
        c.check(dir);
        // A refused save must leave nothing that changes the next attempt, so both the outcome and
        // the files are checked twice; each check must therefore be repeatable.
        if (c.outcome == Outcome::kRefused) {
            EXPECT_EQ(SaveAs(path, c.uid), Outcome::kRefused) << "and again, the same";
            c.check(dir);
        }
    }
}

TEST(ProfileSave, AFifoOrADeviceIsReadAsEmptyAtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0666), 0);
    for (const std::string& path : {dir.dir() + "fifo.ini", std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        const ProfileFile p(path);  // would block or run out of memory if it were read
        EXPECT_EQ(p.Text(), "");
        EXPECT_EQ(p.ReadString("A", "k"), std::nullopt);
    }
}

TEST(ProfileSave, AnUnchangedTextIsNotWrittenButAReadOnlyFileIsStillRefused) {
    TempDir dir;
    const std::string path = dir.dir() + "p.ini";
    // The file already holds the value that SaveAs sets, so the text to save equals the text on
    // disk.
    WriteFile(path, kNew);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    // An old, fixed modification time makes any write visible, even one within the same second as
    // the file's creation.
    const timespec old_times[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
    EXPECT_EQ(SaveAs(path, 0), Outcome::kSaved);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The same inode rules out a replacement by rename, the unchanged time a write in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000) << "nothing was written";

    fs::permissions(path, fs::perms::owner_read);
    EXPECT_EQ(SaveAs(path, 0), Outcome::kRefused) << "the file cannot be written: it says so";
    EXPECT_EQ(ReadFile(path), kNew);
}

TEST(ProfileSave, TemporariesOfInterruptedSavesGoAtTheNextSave) {
    TempDir dir;
    const std::string path = dir.dir() + "p.ini";
    WriteFile(path, kOld);
    // A child that ends at once supplies a process number that no longer runs. It must be waited
    // for, because an ended child keeps its number until then.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    // Temporary names consist of the file name, ".tmp~", the number of the saving process, a dash
    // and a further number.
    const std::string dead = "p.ini.tmp~" + std::to_string(gone);
    WriteFile(dir / (dead + "-0"), "[A]\r\nk=half");
    WriteFile(dir / (dead + "-17"), "");
    WriteFile(dir / "p.ini.tmp~1-0", "running");  // a process that still runs: its save stays
    // The process is gone here too, but the name belongs to another profile file, so saving p.ini
    // must leave it alone.
    WriteFile(dir / ("q.ini.tmp~" + std::to_string(gone) + "-0"), "another file's");
    // Where the process number should stand there is no number, so the name does not count as a
    // leftover.
    WriteFile(dir / "p.ini.tmp~x-0", "not ours");
    EXPECT_EQ(SaveAs(path, 0), Outcome::kSaved);
    EXPECT_EQ(ReadFile(path), kNew);
    EXPECT_FALSE(fs::exists(dir / (dead + "-0")));
    EXPECT_FALSE(fs::exists(dir / (dead + "-17")));
    EXPECT_TRUE(fs::exists(dir / "p.ini.tmp~1-0"));
    EXPECT_TRUE(fs::exists(dir / ("q.ini.tmp~" + std::to_string(gone) + "-0")));
    EXPECT_TRUE(fs::exists(dir / "p.ini.tmp~x-0"));
}

}  // namespace
}  // namespace kalv

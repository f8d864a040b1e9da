/*
 * Checks the file helpers against real directories: building document names, matching masks,
 * deleting by mask, testing for a file and creating directory paths. The tests that touch the disk
 * work in a TempDir of their own and mostly judge a call by the names left there afterwards. Paths
 * go to the helpers as windows-1251 text, while the setup and the checks use std::filesystem with
 * UTF-8 names, so the two sides meet only on disk.
 */
#include "util/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteFile;

// Lists the direct entries only, without descending. The set puts them in a fixed order, since
// directory_iterator promises none.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs the body with the current directory changed to dir.
template <typename F>
void InDirectory(const fs::path& dir, F body) {
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    body();
    // The current directory belongs to the whole process, so it has to be put back before the
    // TempDir is removed and other tests run.
    fs::current_path(old);
}

TEST(FileUtils, DocumentFileNames) {
    EXPECT_EQ(DocumentFileName("10001"), "10001.htm");
    EXPECT_EQ(DocumentFileName("  10001  "), "10001.htm");
    EXPECT_EQ(DocumentFileName(""), ".htm");
    EXPECT_EQ(GroupDocumentFileName("12"), "G12.htm");
    EXPECT_EQ(GroupDocumentFileName(" 3 "), "G3.htm");
    EXPECT_EQ(GroupDocumentFileName(""), "G.htm");
    const std::string long_text(300, '7');
    // The limit of 255 applies to the finished name: 300 digits and ".htm" make 304 characters,
    // and the cut takes the whole extension.
    EXPECT_EQ(DocumentFileName(long_text), std::string(255, '7'));
    // "G", 252 digits and ".htm" make 257 characters, so the last two are cut and ".h" remains.
    EXPECT_EQ(GroupDocumentFileName(std::string(252, '7')), "G" + std::string(252, '7') + ".h");
}

TEST(FileUtils, MaskMatching) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    // "*.*" also takes names without a dot. In "abcabd" the star must give up its first try at
    // "ab" and go on to the later "abd", so a matcher that never goes back would fail here.
    const Case cases[] = {
        {"price.htm", "*.htm", true},      {"PRICE.HTM", "*.htm", true},
        {"G1.Htm", "*.HTM", true},         {"price.html", "*.htm", false},
        {"price.htm.bak", "*.htm", false}, {"a.htm", "?.htm", true},
        {"ab.htm", "?.htm", false},        {"readme", "*.*", true},
        {"a.b.c", "*.*", true},            {"x", "*", true},
        {"abcabd", "*abd", true},          {"", "*", true},
        {"ab", "a*b*c", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
    // Case is ignored for Cyrillic letters as well, which folding ASCII alone would miss.
    EXPECT_TRUE(MatchesMask("ПРАЙС.htm"_w, "прайс.*"_w));
}

TEST(FileUtils, DeleteFilesByMaskDeletesMatchingRegularFilesOnly) {
    TempDir dir;
    // ".hidden.htm" fits the mask as text but is expected to stay, so deletion is narrower than
    // MatchesMask alone.
    for (const char* name : {"a.htm", "B.HTM", "c.Htm", "keep.txt", ".hidden.htm", "a.html"})
        WriteFile(dir / name, "x");
    fs::create_directory(dir / "sub.htm");
    WriteFile(dir / "sub.htm" / "inner.htm", "x");
    // The link's own name matches, yet both it and its target must survive.
    fs::create_symlink(dir / "keep.txt", dir / "link.htm");

    DeleteFilesByMask(dir.dir() + "*.htm");

    EXPECT_EQ(Names(dir.path()),
              (std::set<std::string>{"keep.txt", ".hidden.htm", "a.html", "sub.htm", "link.htm"}));
    EXPECT_TRUE(fs::exists(dir / "sub.htm" / "inner.htm"));
}

TEST(FileUtils, DeleteFilesByMaskWithoutDirectoryWorksInTheCurrentDirectory) {
    TempDir dir;
    WriteFile(dir / "one.htm", "x");
    WriteFile(dir / "two.txt", "x");
    InDirectory(dir.path(), [] { DeleteFilesByMask("*.HTM"); });
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"two.txt"}));
}

TEST(FileUtils, DeleteFilesByMaskThatMatchesNothingOrHasNoDirectory) {
    TempDir dir;
    WriteFile(dir / "one.txt", "x");
    // None of these three calls may throw: no match, a missing directory, and an empty mask. The
    // file that remains shows that none of them fell back to deleting something else.
    DeleteFilesByMask(dir.dir() + "*.htm");
    DeleteFilesByMask(dir.dir() + "missing/*.htm");
    DeleteFilesByMask("");
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"one.txt"}));
}

TEST(FileUtils, FileExistsAt) {
    TempDir dir;
    WriteFile(dir / "f.txt", "");
    EXPECT_TRUE(FileExistsAt(dir.dir() + "f.txt"));
    // Unlike mask matching, this lookup respects case.
    EXPECT_FALSE(FileExistsAt(dir.dir() + "F.TXT"));
    EXPECT_FALSE(FileExistsAt(dir.dir() + "missing"));
    // A directory does not count as a file, even though the path exists.
    EXPECT_FALSE(FileExistsAt(dir.dir()));
    EXPECT_FALSE(FileExistsAt(""));
}

TEST(FileUtils, MakeDirectoryPathCreatesEveryMissingDirectory) {
    struct Case {
        std::string path;  // below the temporary directory
        std::vector<std::string> exist;
        std::vector<std::string> absent;
    };
    // The final "/" makes no difference. For "web//new" the absent list also names "new", to show
    // that the part after the empty component is not created one level higher either.
    const Case cases[] = {
        {"web/2024/", {"web", "web/2024"}, {}},
        {"web/2024", {"web", "web/2024"}, {}},
        {"a/b/c/d", {"a/b/c/d"}, {}},
        {"web//new", {"web"}, {"web/new", "new"}},   // stops at the empty component
        {"x:y/z", {"x:y/z"}, {}},                      // ":" is an ordinary character
    };
    for (const auto& c : cases) {
        // A fresh directory for each case keeps "web" from one case from satisfying the next.
        TempDir dir;
        MakeDirectoryPath(dir.dir() + c.path);
        for (const auto& e : c.exist) EXPECT_TRUE(fs::is_directory(dir / e)) << c.path << ": " << e;
        for (const auto& a : c.absent) EXPECT_FALSE(fs::exists(dir / a)) << c.path << ": " << a;
    }
}

TEST(FileUtils, MakeDirectoryPathRelativeRootAndRefusals) {
    TempDir dir;
    InDirectory(dir.path(), [] { MakeDirectoryPath("ABC/DEF"); });
    EXPECT_TRUE(fs::is_directory(dir / "ABC" / "DEF"));

    MakeDirectoryPath("/");   // the root alone: nothing, no error
    MakeDirectoryPath("");
    MakeDirectoryPath(dir.dir() + "ABC/DEF");  // exists already: nothing changes
    // Only "ABC" may be there: the calls with "/", the empty path and the existing path must add
    // nothing.
    EXPECT_EQ(Names(dir.path()), (std::set<std::string>{"ABC"}));

    WriteFile(dir / "file", "x");  // a file in the way: the refusal passes silently
    MakeDirectoryPath(dir.dir() + "file/sub");
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
    // The kernel does not let directories be made in /proc, even by root, so this refusal does not
    // depend on who runs the test.
    MakeDirectoryPath("/proc/kalv-no-such/x");
}

}  // namespace
}  // namespace kalv

namespace kalv {
namespace {

// Paths are windows-1251 texts in the program and UTF-8 names on disk.
TEST(FileUtils, RussianNamesAreUtf8OnDisk) {
    TempDir dir;
    MakeDirectoryPath(dir.dir() + std::string("Прайс/Цены"_w));
    EXPECT_TRUE(fs::is_directory(dir.path() / "Прайс" / "Цены"));
    WriteFile(dir.path() / "Прайс" / "Цены" / "Группа.htm", "x");
    EXPECT_TRUE(FileExistsAt(dir.dir() + std::string("Прайс/Цены/Группа.htm"_w)));
    // The mask is in capitals and the name on disk is not, so the match needs the UTF-8 name and
    // the windows-1251 mask brought to one encoding before case is folded.
    DeleteFilesByMask(dir.dir() + std::string("Прайс/Цены/ГРУППА.*"_w));
    EXPECT_TRUE(Names(dir.path() / "Прайс" / "Цены").empty());
}

}  // namespace
}  // namespace kalv

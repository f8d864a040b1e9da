// Pack of tables and memo files that are symbolic links: each is packed where its target lives,
// the links stay links, nothing is left beside either, and the catalogue reads as before.
#include <filesystem>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/EditMode.h"
#include "catalogue/Maintenance.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

// Moves the chosen table and memo files into a second directory, puts symbolic links in their
// place, deletes two items and packs the catalogue through the links. Each case then checks that
// links and targets keep their kind, that the last target listed became smaller and that the
// surviving rows and memos still read. The targets live in a TempDir of the case, but the links
// stand in the fixture's directory, which the cases share, so a case ends by putting fresh tables
// there.
class PackLinksTest : public CatalogueFixture {};

TEST_F(PackLinksTest, LinkedFilesArePackedWhereTheirTargetsLive) {
    struct Case {
        const char* what;
        std::vector<const char*> linked;
        bool relative;
    };
    const Case cases[] = {
        {"the items table and its memo file", {"LDEV.DBF", "LDEV.DBT"}, false},
        {"the memo file alone, by a relative link", {"LDEV.DBT"}, true},
        {"every file", {"LTOP.DBF", "LSTOP.DBF", "LDEV.DBF", "LDEV.DBT"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir store;
        OpenCatalogue();
        SeedGroup(1);
        SeedSubgroup(1);
        for (int i = 1; i <= 6; ++i) SeedItem(i, "item " + std::to_string(i), i, "memo " + std::to_string(i));
        // The catalogue is destroyed before its files are moved and opened again once the links
        // stand, so the later work goes through the links.
        catalogue.reset();
        for (const char* file : c.linked) {
            fs::rename(dir / file, store / file);
            if (c.relative)
                fs::create_symlink(fs::relative(store / file, dir.path()), dir / file);
            else
                fs::create_symlink(store / file, dir / file);
        }
        OpenCatalogue();
        catalogue->ReturnToPosition({1, 10001, "000010001000002"});
        catalogue->Table3.Delete();
        catalogue->ReturnToPosition({1, 10001, "000010001000005"});
        catalogue->Table3.Delete();
        // Each list ends in LDEV.DBT, so this is the memo file's size, taken after the deletes and
        // before the pack.
        const auto before = fs::file_size(store / c.linked.back());
        PackCatalogue(*catalogue);
        EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
        for (const char* file : c.linked) {
            EXPECT_TRUE(fs::is_symlink(dir / file)) << file;
            EXPECT_TRUE(fs::is_regular_file(store / file)) << file;
        }
        EXPECT_LT(fs::file_size(store / c.linked.back()), before) << "the target was packed";
        // A leftover could lie beside the link or beside its target, so both directories are
        // searched.
        for (const fs::path& d : {dir.path(), store.path()})
            for (const auto& e : fs::directory_iterator(d))
                EXPECT_EQ(e.path().string().find(".kalv-"), std::string::npos) << e.path();
        catalogue->ReturnToPosition({1, 10001, "000010001000001"});
        EXPECT_EQ(Column(catalogue->Table3, "NAME"),
                  (std::vector<std::string>{"item 1", "item 3", "item 4", "item 6"}));
        EXPECT_EQ(catalogue->Table3.GetText("INFO"), "memo 1");
        catalogue->Table3.Last();
        EXPECT_EQ(catalogue->Table3.GetText("INFO"), "memo 6");
        catalogue.reset();
        // Six items were seeded and two deleted, so four records stay in the file.
        EXPECT_EQ(RecordsInFile("LDEV.DBF"), 4u);
        // The next run starts from fresh tables.
        for (const char* file : {"LTOP.DBF", "LSTOP.DBF", "LDEV.DBF", "LDEV.DBT"}) fs::remove(dir / file);
        CreateCatalogueTables(dir.dir());
        dialogs.ClearTranscript();
    }
}

}  // namespace
}  // namespace kalv::test

// A FIFO, a device or a directory in the place of a table or memo file: the open fails at once
// with an engine error naming the file, nothing waits, the thing in the way stays as it was,
// and the catalogue opens again once the real file is back.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "catalogue/CatalogueFixture.h"

namespace kalv::test {
namespace {

namespace fs = std::filesystem;

class NonRegularFilesTest : public CatalogueFixture {};

TEST_F(NonRegularFilesTest, TheOpenIsRefusedAtOnceAndTheNextOpenWorks) {
    struct Case {
        const char* file;
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> still;
    };
    const auto fifo = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); };
    const auto zero = [](const fs::path& p) { fs::create_symlink("/dev/zero", p); };
    const auto directory = [](const fs::path& p) { fs::create_directory(p); };
    const auto is_fifo = [](const fs::path& p) { return fs::is_fifo(p); };
    const auto is_link = [](const fs::path& p) { return fs::is_symlink(p); };
    const auto is_dir = [](const fs::path& p) { return fs::is_directory(p); };
    const Case cases[] = {
        {"LTOP.DBF", "a FIFO", fifo, is_fifo},      {"LDEV.DBF", "a FIFO", fifo, is_fifo},
        {"LDEV.DBT", "a FIFO", fifo, is_fifo},      {"LSTOP.DBF", "a device", zero, is_link},
        {"LDEV.DBT", "a device", zero, is_link},    {"LDEV.DBT", "a directory", directory, is_dir},
    };
    for (const bool read_only : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + " is " + c.what + (read_only ? ", read-only" : ""));
            const fs::path path = dir / c.file;
            fs::rename(path, dir / "kept");
            c.make(path);
            catalogue = std::make_unique<Catalogue>(CatalogueContext{
                dialogs, clock, FixedRegionalSettings(), dir.dir(), edit_sgrp_text, label1_caption});
            catalogue->SetReadOnly(read_only);
            try {
                catalogue->OpenTables();
                ADD_FAILURE() << "opened";
            } catch (const dbase::EngineError& e) {
                EXPECT_EQ(e.Code(), dbase::ErrorCode::kCannotOpenFile);
                EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            }
            catalogue->CloseTables();
            EXPECT_TRUE(c.still(path));
            fs::remove(path);
            fs::rename(dir / "kept", path);
            EXPECT_NO_THROW(catalogue->OpenTables());
            catalogue.reset();
        }
    }
}

}  // namespace
}  // namespace kalv::test

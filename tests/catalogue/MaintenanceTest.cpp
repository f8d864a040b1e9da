// Edit mode and the pack command.
#include "catalogue/Maintenance.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/EditMode.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

class MaintenanceTest : public CatalogueFixture {
  protected:
    // Groups 1 and 2, each with subgroups 1 and 2 of items 1 to 3; group 2, subgroup 2, item 2
    // current.
    void SetUp() override {
        OpenCatalogue();
        for (int g : {1, 2}) {
            SeedGroup(g, "group " + std::to_string(g));
            for (int s : {1, 2}) {
                SeedSubgroup(s);
                for (int i : {1, 2, 3}) SeedItem(i, "item", i, "memo " + std::to_string(i));
            }
        }
        GoTo(2, 20002, "000020002000002");
    }
    void GoTo(std::int32_t group, std::int32_t subgroup, const std::string& item) {
        catalogue->ReturnToPosition({group, subgroup, item});
        ASSERT_EQ(catalogue->RememberPosition(), (CataloguePosition{group, subgroup, item}));
    }
    void ShowMode(bool on) { shown_modes.push_back(on); }

    std::vector<bool> shown_modes;
};

TEST_F(MaintenanceTest, SwitchingEditModeKeepsThePositionAndRunsInFullEveryTime) {
    const CataloguePosition before = catalogue->RememberPosition();
    catalogue->InsertByCommand = true;
    catalogue->ConfirmDelete = false;
    for (bool on : {false, false, true, true}) {
        SwitchEditMode(*catalogue, on, [&](bool m) { ShowMode(m); });
        EXPECT_EQ(catalogue->EditMode(), on);
        for (dbase::Table* t : {&catalogue->Table1, &catalogue->Table2, &catalogue->Table3}) {
            EXPECT_TRUE(t->IsOpen());
            EXPECT_EQ(t->ReadOnly(), !on);
        }
        EXPECT_EQ(catalogue->RememberPosition(), before);
        EXPECT_EQ(label1_caption, "2. item");
        EXPECT_FALSE(catalogue->InsertByCommand);
        EXPECT_TRUE(catalogue->ConfirmDelete);
    }
    EXPECT_EQ(shown_modes, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(MaintenanceTest, SwitchingPostsAPendingEditFirstAndStopsWhenItFails) {
    catalogue->Table3.Edit();
    catalogue->Table3.SetText("NAME", "typed");
    SwitchEditMode(*catalogue, false, nullptr);
    EXPECT_EQ(catalogue->Table3.GetText("NAME"), "typed");

    SwitchEditMode(*catalogue, true, nullptr);
    catalogue->Table3.Append();  // code left empty: the post fails
    EXPECT_THROW(SwitchEditMode(*catalogue, false, [&](bool m) { ShowMode(m); }),
                 dbase::EngineError);
    EXPECT_TRUE(catalogue->Table1.IsOpen());
    EXPECT_EQ(catalogue->Table3.State(), dbase::TableState::kInsert);
    EXPECT_TRUE(catalogue->EditMode());
    EXPECT_TRUE(shown_modes.empty());
}

TEST_F(MaintenanceTest, PackWithEditModeOffIsRefused) {
    SwitchEditMode(*catalogue, false, nullptr);
    const auto size = std::filesystem::file_size(dir / "LDEV.DBF");
    PackCatalogue(*catalogue);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}));
    EXPECT_TRUE(catalogue->Table1.IsOpen());
    EXPECT_EQ(std::filesystem::file_size(dir / "LDEV.DBF"), size);
}

TEST_F(MaintenanceTest, PackRemovesDeletedRecordsFromTheFilesAndKeepsThePosition) {
    // Delete subgroup 1 of group 1 (three items) and item 1 of the current subgroup.
    GoTo(1, 10001, "000010001000001");
    dialogs.AnswerConfirm(Answer::Ok);
    catalogue->Table2.Delete();
    GoTo(2, 20002, "000020002000001");
    catalogue->Table3.Delete();
    GoTo(2, 20002, "000020002000003");
    dialogs.ClearTranscript();
    const auto items_size = std::filesystem::file_size(dir / "LDEV.DBF");
    const auto subgroups_size = std::filesystem::file_size(dir / "LSTOP.DBF");

    PackCatalogue(*catalogue);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Готово !"}));
    EXPECT_EQ(catalogue->RememberPosition(), (CataloguePosition{2, 20002, "000020002000003"}));
    EXPECT_EQ(label1_caption, "3. item");
    EXPECT_EQ(catalogue->Table3.GetText("INFO"), "memo 3");
    for (dbase::Table* t : {&catalogue->Table1, &catalogue->Table2, &catalogue->Table3}) {
        EXPECT_TRUE(t->IsOpen());
        EXPECT_FALSE(t->Exclusive());
        EXPECT_FALSE(t->ReadOnly());
    }
    // Four records fewer in the items file, one in the subgroups file, for good.
    const auto record_length = [](const CatalogueTableSpec& table_spec) {
        std::uintmax_t n = 1;
        for (const auto& f : table_spec.fields) n += f.length;
        return n;
    };
    EXPECT_EQ(std::filesystem::file_size(dir / "LDEV.DBF"),
              items_size - 4 * record_length(ItemsTableSpec()));
    EXPECT_EQ(std::filesystem::file_size(dir / "LSTOP.DBF"),
              subgroups_size - record_length(SubgroupsTableSpec()));
}

TEST_F(MaintenanceTest, APackRefusedByTheEngineNamesTheTableAndTheOthersGoOn) {
    // The engine writes the packed table beside the old one; a directory in that place makes
    // the write fail.
    std::filesystem::create_directory(dir / "LSTOP.DBF.kalv-new");
    PackCatalogue(*catalogue);
    const std::string text =
        Cp1251ToUtf8(dbase::ErrorText(static_cast<std::uint16_t>(dbase::ErrorCode::kWriteFailed)));
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep hand", "error: Ошибка упаковки : 104 -> " + text + "  для : LSTOP.DBF",
                     "message: Готово !"}));
    EXPECT_EQ(catalogue->RememberPosition(), (CataloguePosition{2, 20002, "000020002000002"}));
}

// A second process that holds a table open (as another program would) until it goes.
class TableHolder {
  public:
    TableHolder(const std::string& directory, const std::string& file) {
        int ready[2];
        if (pipe(ready) != 0)
            throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork");
        if (pid_ == 0) {
            alarm(60);  // never outlives a test that went wrong
            dbase::Table held;
            held.SetDatabaseDirectory(directory);
            held.SetTableName(file);
            held.SetReadOnly(true);
            held.Open();
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char byte = 0;
        const bool opened = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        if (!opened)
            throw std::runtime_error("the second process could not open the table");
    }
    ~TableHolder() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
};

TEST_F(MaintenanceTest, ATableHeldByAnotherProcessStopsThePackWithTheEngineError) {
    // The second process must not inherit this one's open tables: they are closed around fork.
    catalogue->CloseTables();
    {
        TableHolder holder(dir.dir(), "LSTOP.DBF");
        catalogue->OpenTables();
        catalogue->ReturnToPosition({2, 20002, "000020002000002"});
        try {
            PackCatalogue(*catalogue);
            ADD_FAILURE() << "the pack went through";
        } catch (const dbase::EngineError& e) {
            EXPECT_EQ(e.Code(), dbase::ErrorCode::kTableLocked);
            EXPECT_NE(std::string(e.what()).find("LSTOP.DBF"), std::string::npos);
        }
        EXPECT_EQ(dialogs.Transcript(), Lines{});
        // The groups table was packed; all three are closed and the subgroups table keeps its
        // exclusive switch.
        for (dbase::Table* t : {&catalogue->Table1, &catalogue->Table2, &catalogue->Table3})
            EXPECT_FALSE(t->IsOpen());
        EXPECT_TRUE(catalogue->Table2.Exclusive());
        EXPECT_FALSE(catalogue->Table1.Exclusive());
    }
    // With the other program gone, switching the edit mode opens them again; closed tables
    // remembered no position, so the first records are current.
    SwitchEditMode(*catalogue, true, nullptr);
    EXPECT_TRUE(catalogue->Table3.IsOpen());
    EXPECT_EQ(catalogue->RememberPosition(), (CataloguePosition{1, 10001, "000010001000001"}));
}

}  // namespace
}  // namespace kalv::test

// What the pack command tells the progress port: the tables packed of three, the table being
// packed between the steps of its work, the end before "Готово !"; an engine refusal's box
// comes right after the display stepped aside and the other tables go on; with edit mode off
// nothing begins.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CatalogueFixture.h"
#include "catalogue/EditMode.h"
#include "catalogue/Maintenance.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "support/RecordingProgress.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

using Kind = RecordingProgress::Kind;
using Steps = std::vector<std::pair<std::uint64_t, std::string>>;

class PackProgressTest : public CatalogueFixture {
protected:
    void SetUp() override {
        OpenCatalogue();
        SeedGroup(1, "group");
        SeedSubgroup(1);
        SeedItem(1, "item", 1, "memo");
    }

    // The steps with repeats of the same report folded into one.
    static Steps DistinctSteps(const RecordingProgress& progress) {
        Steps steps;
        for (const auto& e : progress.Of(Kind::kStep))
            if (steps.empty() || steps.back() != std::pair{e.done, e.text})
                steps.emplace_back(e.done, e.text);
        return steps;
    }
};

TEST_F(PackProgressTest, EachTableIsReportedAsItIsPackedAndTheProgressEndsBeforeTheNotice) {
    RecordingProgress progress(&dialogs);
    PackCatalogue(*catalogue, &progress);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Готово !"}));
    const auto begins = progress.Of(Kind::kBegin);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].text, "Упаковка и РеИндексация");
    EXPECT_EQ(begins[0].total, std::optional<std::uint64_t>(3));
    EXPECT_EQ(DistinctSteps(progress), (Steps{{0, "Упаковано таблиц: 0 из 3, сейчас: LTOP.DBF"},
                                              {1, "Упаковано таблиц: 1 из 3, сейчас: LSTOP.DBF"},
                                              {2, "Упаковано таблиц: 2 из 3, сейчас: LDEV.DBF"},
                                              {3, "Упаковано таблиц: 3 из 3"}}));
    // Each table: before it, then after the exclusive open and after the work, for the pack
    // and for the regeneration; and the final figures.
    EXPECT_EQ(progress.Of(Kind::kStep).size(), 3u * 5u + 1u);
    ASSERT_EQ(progress.Of(Kind::kEnd).size(), 1u);
    EXPECT_EQ(progress.events.back().kind, Kind::kEnd);
    EXPECT_EQ(progress.events.back().dialogs_before, 0u);
}

TEST_F(PackProgressTest, ARefusedTableIsShownOverTheProgressAndTheOthersGoOn) {
    std::filesystem::create_directory(dir / "LSTOP.DBF.kalv-new");
    RecordingProgress progress(&dialogs);
    ProgressAwareDialogs over_progress(dialogs, progress);
    Catalogue refused(CatalogueContext{over_progress, clock, FixedRegionalSettings(), dir.dir(),
                                       edit_sgrp_text, label1_caption});
    catalogue->CloseTables();
    catalogue->SetReadOnly(true);  // one writer at a time: the fixture's catalogue lets go
    refused.SetReadOnly(false);
    refused.OpenTables();
    PackCatalogue(refused, &progress);
    const std::string text =
        Cp1251ToUtf8(dbase::ErrorText(static_cast<std::uint16_t>(dbase::ErrorCode::kWriteFailed)));
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep hand", "error: Ошибка упаковки : 104 -> " + text + "  для : LSTOP.DBF",
                     "message: Готово !"}));
    const auto interrupts = progress.Of(Kind::kInterrupt);
    ASSERT_EQ(interrupts.size(), 2u);
    EXPECT_EQ(interrupts[0].dialogs_before, 1u) << "after the beep, before the box";
    const Steps steps = DistinctSteps(progress);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), (std::pair<std::uint64_t, std::string>{3, "Упаковано таблиц: 3 из 3"}));
    refused.CloseTables();
}

TEST_F(PackProgressTest, WithEditModeOffNothingBegins) {
    SwitchEditMode(*catalogue, false, nullptr);
    RecordingProgress progress(&dialogs);
    PackCatalogue(*catalogue, &progress);
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"information: Сначала нужно включить режим редактирования (F9) !!!"}));
    EXPECT_TRUE(progress.events.empty());
}

}  // namespace
}  // namespace kalv::test

// The main form's Find: the dialog comes after pending edits are posted, the chosen match
// becomes current through the links (as far as its group and subgroup exist), and failures
// show in the standard error box.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "catalogue/Identifiers.h"
#include "platform/dbase/Database.h"
#include "support/FixedPorts.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

class Form1FindTest : public ::testing::Test {
  protected:
    // Group 1 "Овощи" / subgroup 1 "Корнеплоды": 1 "Морковь", 2 "СВЁКЛА столовая";
    // group 2 "Фрукты" / subgroup 3 "Яблоки": 1 "Антоновка", 5 "БЕЛЫЙ НАЛИВ";
    // and an item of group 9 / subgroup 90001 and one of group 1 / subgroup 10009, neither of
    // which exists.
    Form1FindTest() {
        std::filesystem::create_directory(dir / "data");
        const std::string data = dbase::AliasDirectory(dir.dir());
        CreateCatalogueTables(data);
        dbase::Table groups, subgroups, items;
        for (auto [table, layout] :
             {std::pair{&groups, &GroupsTableSpec()}, std::pair{&subgroups, &SubgroupsTableSpec()},
              std::pair{&items, &ItemsTableSpec()}}) {
            table->SetDatabaseDirectory(data);
            table->SetTableName(std::string(layout->file_name));
            table->Open();
        }
        const auto group = [&](int code, std::string_view name) {
            groups.Append();
            groups.SetInteger("CODE", code);
            groups.SetText("NAME", name);
            groups.Post();
        };
        const auto subgroup = [&](int code, int group_code, std::string_view name) {
            subgroups.Append();
            subgroups.SetInteger("CODE", code);
            subgroups.SetInteger("CODEGRP", group_code);
            subgroups.SetInteger("IDTHIS", MakeSubgroupId(code, group_code));
            subgroups.SetText("NAME", name);
            subgroups.Post();
        };
        const auto item = [&](int code, int subgroup_id, int group_code, std::string_view name) {
            items.Append();
            items.SetInteger("CODE", code);
            items.SetInteger("IDSGRP", subgroup_id);
            items.SetInteger("CODEGRP", group_code);
            items.SetText("IDTHIS", MakeItemId(code, subgroup_id));
            items.SetText("NAME", name);
            items.Post();
        };
        group(1, "Овощи"_w);
        subgroup(1, 1, "Корнеплоды"_w);
        item(1, 10001, 1, "Морковь"_w);
        item(2, 10001, 1, "СВЁКЛА столовая"_w);
        group(2, "Фрукты"_w);
        subgroup(3, 2, "Яблоки"_w);
        item(1, 20003, 2, "Антоновка"_w);
        item(5, 20003, 2, "БЕЛЫЙ НАЛИВ"_w);
        item(1, 90001, 9, "orphan");
        item(1, 10009, 1, "stray");
    }

    void Open() {
        form = std::make_unique<TForm1>(
            FormPorts{dialogs, clock, FixedRegionalSettings(), &starter}, dir.dir());
        form->FormCreate();
        ASSERT_EQ(dialogs.Transcript(), Lines{});
    }

    // The first match of a query, as the dialog would offer it.
    CataloguePosition FirstMatch(std::string_view query) {
        CatalogueMatches matches;
        EXPECT_TRUE(form->FindInCatalogue(query, matches));
        EXPECT_FALSE(matches.Empty()) << Cp1251ToUtf8(query);
        return matches.Empty() ? CataloguePosition{} : matches[0].Position();
    }

    // Find, with the dialog choosing the given match.
    void FindAndChoose(std::optional<CataloguePosition> choice) {
        form->ShowFindDialog = [this, choice] {
            ++dialogs_shown;
            return choice;
        };
        form->NFindClick();
    }

    CataloguePosition Position() const { return form->catalogue.RememberPosition(); }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingStarter starter;
    std::unique_ptr<TForm1> form;
    int dialogs_shown = 0;
};

TEST_F(Form1FindTest, TheChosenMatchBecomesCurrentWithItsGroupSubgroupAndLabels) {
    Open();
    ASSERT_EQ(Position(), (CataloguePosition{1, 10001, "000010001000001"}));
    FindAndChoose(FirstMatch("налив"_w));
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_EQ(Position(), (CataloguePosition{2, 20003, "000020003000005"}));
    EXPECT_EQ(form->Table2.RowCount(), 1u);  // the subgroups of group 2
    EXPECT_EQ(form->Table3.RowCount(), 2u);  // the items of subgroup 20003
    EXPECT_EQ(form->Label1.Caption, "5. БЕЛЫЙ НАЛИВ"_w);
    EXPECT_EQ(form->EditSGrp.Text, "Яблоки"_w);
    EXPECT_EQ(form->FindText, "");  // the dialog keeps it; nothing else writes it
    EXPECT_EQ(dialogs.Transcript(), Lines{});

    FindAndChoose(std::nullopt);  // closed without a choice: nothing moves
    EXPECT_EQ(Position(), (CataloguePosition{2, 20003, "000020003000005"}));
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(Form1FindTest, GoingToAnItemWithoutItsSubgroupOrGroupGoesAsFarAsTheyExist) {
    Open();
    form->Table1.Next();  // group 2
    const CataloguePosition in_group_2 = Position();
    FindAndChoose(FirstMatch("orphan"));  // group 9 is gone: nothing to go to
    EXPECT_EQ(Position(), in_group_2);
    FindAndChoose(FirstMatch("stray"));  // group 1 is there, its subgroup 10009 is not
    EXPECT_EQ(Position(), (CataloguePosition{1, 10001, "000010001000001"}));
    EXPECT_EQ(form->Label1.Caption, "1. Морковь"_w);
    EXPECT_EQ(dialogs.Transcript(), Lines{});
}

TEST_F(Form1FindTest, APendingEditIsPostedBeforeTheDialogAndAFailedPostShowsNoDialog) {
    Open();
    form->N8Click();
    ASSERT_TRUE(form->RunTableAction([&] {
        form->Table3.Edit();
        form->Table3.SetText("NAME", "Морковь КРАСНАЯ"_w);
    }));
    form->ShowFindDialog = [this]() -> std::optional<CataloguePosition> {
        ++dialogs_shown;
        EXPECT_EQ(form->Table3.State(), dbase::TableState::kBrowse);
        return FirstMatch("красная"_w);  // what was typed is found at once
    };
    form->NFindClick();
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_EQ(form->Label1.Caption, "1. Морковь КРАСНАЯ"_w);

    ASSERT_TRUE(form->RunTableAction([&] {
        form->Table3.Edit();
        form->Table3.Clear("CODE");  // a required field: the post is refused
    }));
    form->NFindClick();
    EXPECT_EQ(dialogs_shown, 1);
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u)
        << dialogs.Transcript()[0];
    EXPECT_EQ(form->Table3.State(), dbase::TableState::kEdit);
}

TEST_F(Form1FindTest, AFailedSearchOrGoingShowsTheStandardErrorBox) {
    {
        dbase::Table items;
        items.SetDatabaseDirectory(dbase::AliasDirectory(dir.dir()));
        items.SetTableName("LDEV.DBF");
        items.Open();
        items.Append();
        items.SetText("NAME", "broken");
        items.SetText("CODEGRP", "99999999999");  // no 32-bit group code
        items.Post();
    }
    Open();
    CatalogueMatches matches;
    EXPECT_FALSE(form->FindInCatalogue("broken", matches));
    EXPECT_TRUE(matches.Empty());
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u)
        << dialogs.Transcript()[0];
    dialogs.ClearTranscript();

    const CataloguePosition carrot = FirstMatch("морковь"_w);
    form->Table3.Close();  // as a failed maintenance command leaves it
    EXPECT_TRUE(form->FindInCatalogue("морковь"_w, matches));
    EXPECT_TRUE(matches.Empty());  // a closed items table finds nothing
    FindAndChoose(carrot);
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_NE(dialogs.Transcript()[0].find("LDEV.DBF"), std::string::npos)
        << dialogs.Transcript()[0];
}

// The markup check of the menu "HTML-файл": after pending edits are posted, the list of the texts
// that hold markup, or a notice that none does; the chosen text's place becomes current.
TEST_F(Form1FindTest, TheMarkupCheckListsTheTextsAndGoesToTheChosenOne) {
    Open();
    std::vector<std::string> listed;
    std::optional<CataloguePosition> choice;
    form->ShowMarkupList = [&](const std::vector<MarkedText>& found) {
        ++dialogs_shown;
        listed.clear();
        for (const MarkedText& m : found) listed.push_back(Cp1251ToUtf8(MarkedPlace(m) + ": " + m.text));
        return choice;
    };
    form->NMarkupClick();
    EXPECT_EQ(dialogs_shown, 0);
    EXPECT_EQ(dialogs.Transcript(), (Lines{"information: HTML-разметка в текстах каталога не найдена."}));

    form->N8Click();
    ASSERT_TRUE(form->RunTableAction([&] {
        form->Table1.Next();  // group 2, its subgroup, its first item
        form->Table3.Edit();
        form->Table3.SetText("PRIM", "<b>сезон</b>"_w);  // posted by the check itself
    }));
    dialogs.ClearTranscript();
    form->NMarkupClick();  // closed without a choice
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_EQ(form->Table3.State(), dbase::TableState::kBrowse);
    EXPECT_EQ(listed, (std::vector<std::string>{"группа 2, подгруппа 2.3, код 1: <b>сезон</b>"}));

    ASSERT_TRUE(form->RunTableAction([&] { form->Table1.First(); }));
    choice = CataloguePosition{2, 20003, "000020003000001"};
    form->NMarkupClick();
    EXPECT_EQ(dialogs_shown, 2);
    EXPECT_EQ(Position(), *choice);
    EXPECT_EQ(form->Label1.Caption, "1. Антоновка"_w);
    EXPECT_EQ(dialogs.Transcript(), Lines{});

    ASSERT_TRUE(form->RunTableAction([&] { form->Table1.First(); }));
    const CataloguePosition before = Position();
    choice.reset();  // closed without a choice: nothing moves
    form->NMarkupClick();
    EXPECT_EQ(dialogs_shown, 3);
    EXPECT_EQ(Position(), before);
}

}  // namespace
}  // namespace kalv::test

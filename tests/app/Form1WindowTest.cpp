// The main form's own handlers: creation with the screen check, the page change, closing, the
// greeting marquee and the About box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TForm1.h"
#include "catalogue/CatalogueTables.h"
#include "platform/dbase/Database.h"
#include "support/FixedPorts.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {
namespace {

// Checks the form's window behaviour by calling its handlers directly, with no real screen, timer
// or message box. Screen size is a plain field, marquee ticks are calls to Timer1Timer, and the
// scripted dialogs and recording starter log what the user would see or launch. FormCreate comes
// first in nearly every flow, since it opens the tables, changes to page 0 and thereby writes the
// settings file. Later page changes, closing and the About box depend on pending edits being
// posted, so several tests leave an unpostable record behind on purpose.
const std::string kDesignedBottomLine("Внимание! Программа ориентирована на разрешение экрана  800x600 точек !"_w);

// The constructor stops short of FormCreate, because some tests look at the designed state, set
// the screen size or write a settings file before creation runs.
class Form1WindowTest : public ::testing::Test {
  protected:
    Form1WindowTest() {
        std::filesystem::create_directory(dir / "data");
        CreateCatalogueTables(dbase::AliasDirectory(dir.dir()));
        form = std::make_unique<TForm1>(FormPorts{dialogs, clock, FixedRegionalSettings(), &starter},
                                        dir.dir());
    }

    // Reads in binary mode so that the CR LF line ends stay visible to the tests. A file that
    // cannot be opened gives an empty string.
    std::string Ini() const {
        std::ifstream in(dir / "Kalvinor.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingStarter starter;
    std::unique_ptr<TForm1> form;
};

TEST(Greeting, IsTheInvitationTheContactAddressThenABlankAPeriodAndFiveBlanks) {
    EXPECT_EQ(Greeting(),
              std::string("Привет! Если есть замечания или предложения по программе, то просьба сообщить по адресу : "_w) +
                  "kalvinor@example.org .     ");
}

TEST_F(Form1WindowTest, OnALargeScreenCreationEmptiesTheBottomLineShowsPageListAndStartsTheMarquee) {
    // These are the designed values before creation. FormCreate then changes the page from 1 to 0,
    // and that change is what writes the settings file.
    EXPECT_EQ(form->Label14.Caption, kDesignedBottomLine);
    EXPECT_EQ(form->TN1.PageIndex, 1);
    EXPECT_FALSE(form->Timer1.Enabled);
    form->FormCreate();
    EXPECT_EQ(dialogs.Transcript(), Lines{});
    EXPECT_EQ(form->Label14.Caption, "");
    EXPECT_EQ(form->TN1.PageIndex, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "Kalvinor.ini"));  // the page change saved
    EXPECT_TRUE(form->Timer1.Enabled);
    EXPECT_EQ(form->Timer1.Interval, 500);
    EXPECT_EQ(form->marquee.GreetingText, Greeting());
    EXPECT_EQ(form->marquee.MarqueeText, Greeting());
    EXPECT_EQ(form->marquee.MarqueePos, 0);
}

TEST_F(Form1WindowTest, OnASmallScreenCreationBeepsWarnsAndKeepsTheDesignedBottomLine) {
    // One dimension below 800x600 is enough for the warning: 799x600 and 800x599 each miss the
    // limit by a single pixel.
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{799, 600}, std::pair{800, 599}}) {
        dialogs.ClearTranscript();
        // Each size needs its own form, as the screen check happens during FormCreate and Screen
        // has to be set before it.
        form = std::make_unique<TForm1>(FormPorts{dialogs, clock, FixedRegionalSettings(), &starter},
                                        dir.dir());
        form->Screen = {width, height};
        form->FormCreate();
        EXPECT_EQ(dialogs.Transcript(),
                  (Lines{"beep plain",
                         "message: Внимание! Эта программа ориентирована на работу при разрешении экрана 800x600 точек."}))
            << width << "x" << height;
        EXPECT_EQ(form->Label14.Caption, kDesignedBottomLine);
        // The marquee runs on a small screen too, so the designed line stays only until the first
        // timer step replaces it.
        EXPECT_TRUE(form->Timer1.Enabled);
    }
}

TEST_F(Form1WindowTest, EachMarqueeStepMovesTheGreetingOneCharacterAndACycleHasLPlusOneSteps) {
    form->FormCreate();
    const std::string greeting = Greeting();
    const std::size_t length = greeting.size();
    // The second cycle shows that the wrap restores the starting state completely.
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (std::size_t k = 1; k <= length + 1; ++k) {
            form->Timer1Timer();
            // Step k shows the greeting from character k on, followed by its first k - 1
            // characters, so one character is missing until the last step. With "ABC" the steps
            // give "BC", "CA", "AB" and "ABC", four for three letters. The guard on k matters at
            // length + 1, where substr would throw.
            const std::string expected =
                (k < length ? greeting.substr(k) : std::string()) + greeting.substr(0, k - 1);
            ASSERT_EQ(form->Label14.Caption, expected) << "step " << k;
            ASSERT_EQ(form->marquee.MarqueeText, expected);
            ASSERT_TRUE(form->Timer1.Enabled);
        }
        EXPECT_EQ(form->Label14.Caption, greeting);
        EXPECT_EQ(form->marquee.MarqueePos, 0);
    }
}

TEST_F(Form1WindowTest, APageChangeWhoseEditCannotBePostedShowsTheErrorKeepsThePageAndSavesNothing) {
    form->FormCreate();
    form->N8Click();  // edit mode: tables writable
    // Creation has already saved the file. It is removed so that its absence after the refused
    // page change proves nothing was written.
    std::filesystem::remove(dir / "Kalvinor.ini");
    // Raising the flag by hand lets Append past the rule that reserves new groups for F5. The
    // record then stays pending without its required CODE, so any attempt to post it fails.
    form->catalogue.InsertByCommand = true;
    ASSERT_TRUE(form->RunTableAction([&] { form->Table1.Append(); }));  // CODE left empty
    form->catalogue.InsertByCommand = false;
    dialogs.ClearTranscript();

    EXPECT_FALSE(form->TN1Change(2));
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].rfind("standard error [Kalvinor]: ", 0), 0u) << dialogs.Transcript()[0];
    EXPECT_EQ(form->TN1.PageIndex, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Kalvinor.ini"));

    // Cancelling drops the unpostable record, after which the same page change goes through and
    // saves.
    form->Table1.Cancel();
    EXPECT_TRUE(form->TN1Change(2));
    EXPECT_EQ(form->TN1.PageIndex, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "Kalvinor.ini"));
}

TEST_F(Form1WindowTest, ASettingsFileThatCannotBeWrittenKeepsThePageAndTheWindowOpen) {
    form->FormCreate();
    std::filesystem::remove(dir / "Kalvinor.ini");
    // A directory under the settings file's name makes the write fail whatever rights the test
    // runs with.
    std::filesystem::create_directory(dir / "Kalvinor.ini");
    dialogs.ClearTranscript();
    EXPECT_FALSE(form->TN1Change(1));
    EXPECT_EQ(form->TN1.PageIndex, 0);
    EXPECT_FALSE(form->FormCloseQuery());
    // One error from the page change and one from the close query: both save the settings, and
    // both return false when saving fails.
    ASSERT_EQ(dialogs.Transcript().size(), 2u);
    for (const std::string& shown : dialogs.Transcript())
        EXPECT_EQ(shown, "standard error [Kalvinor]: Unable to write to " + dir.dir() + "Kalvinor.ini.");
}

TEST_F(Form1WindowTest, TheAboutBoxShowsAfterPendingEditsArePostedAndNotWhenThePostFails) {
    form->FormCreate();
    int shown = 0;
    // The counter stands in for the box, so a failed post can be seen to leave it unopened.
    form->ShowAboutBox = [&] { ++shown; };
    form->N3Click();
    EXPECT_EQ(shown, 1);
    form->N8Click();
    form->catalogue.InsertByCommand = true;
    ASSERT_TRUE(form->RunTableAction([&] { form->Table1.Append(); }));  // CODE left empty
    form->catalogue.InsertByCommand = false;
    dialogs.ClearTranscript();
    form->N3Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialogs.Transcript().size(), 1u);
}

TEST_F(Form1WindowTest, F4WithAnEditorOfBlanksSavesTheEmptyNameAndShowsTheNoticeWithoutADialog) {
    form->FormCreate();
    form->Settings.Edit6 = "   ";
    dialogs.ClearTranscript();
    form->HTML2Click();
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Не задано имя программы (внешний HTML-редактор) !!!"}));
    // The line end directly after the equals sign shows that the blanks were trimmed before
    // saving, while the editor field keeps them as typed.
    EXPECT_NE(Ini().find("NameEditorHTML=\r\n"), std::string::npos) << Ini();
    EXPECT_EQ(form->Settings.Edit6, "   ");
    EXPECT_TRUE(starter.calls.empty());
}

TEST_F(Form1WindowTest, F3OffersTheStoredDocumentAndStartsTheOpenerMaximised) {
    {
        // The block closes the stream, and so flushes it, before the form reads the file. The
        // blanks around the name are there to be trimmed: the dialog must offer it without them.
        std::ofstream ini(dir / "Kalvinor.ini", std::ios::binary);
        ini << "[HTML]\r\nNameFile=  /docs/price.htm  \r\n";
    }
    form->FormCreate();
    dialogs.AnswerOpen("/docs/other.htm");
    form->N21Click();
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    // The dialog offers the stored document, but the starter receives the one the user picked.
    EXPECT_EQ(dialogs.Transcript()[0].rfind("open \"Просмотр HTML-документа\" name=\"/docs/price.htm\"", 0), 0u)
        << dialogs.Transcript()[0];
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].program, "START");
    EXPECT_EQ(starter.calls[0].arguments, (std::vector<std::string>{"/docs/other.htm"}));
    EXPECT_EQ(starter.calls[0].mode, ShowMode::Maximized);
    // The form holds its captions in code page 1251, hence the _w suffix, while the transcript
    // above is compared as UTF-8.
    EXPECT_EQ(form->OD1.title, "Просмотр HTML-документа"_w);
    EXPECT_EQ(form->OD1.filter_index, 1);
}

}  // namespace
}  // namespace kalv::test

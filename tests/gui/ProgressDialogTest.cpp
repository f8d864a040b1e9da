// The window's progress dialog over long work: shown while a whole-list run on a large
// catalogue goes on, repainted and kept modal while it runs, never over a box, and the run's
// notices exactly as without it; short work shows nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "catalogue/Identifiers.h"
#include "gui/ProgressDialog.h"
#include "platform/progress/ProgressAwareDialogs.h"
#include "WindowFixture.h"

namespace kalv::test {
namespace {

using namespace std::chrono_literals;

// Passes every call on to the scripted dialogs, noting for each box whether the progress
// dialog was up when it came.
class BoxWatch final : public Dialogs {
public:
    BoxWatch(Dialogs& inner, const gui::ProgressDialog& progress)
        : inner_(inner), progress_(progress) {}
    void Beep(BeepKind kind) override { inner_.Beep(kind); }
    void Message(MessageKind kind, std::string_view text, std::string_view caption) override {
        Note();
        inner_.Message(kind, text, caption);
    }
    Answer ConfirmOkCancel(std::string_view text) override {
        Note();
        return inner_.ConfirmOkCancel(text);
    }
    Answer AskYesNoCancel(std::string_view text) override {
        Note();
        return inner_.AskYesNoCancel(text);
    }
    std::optional<std::string> InputBox(std::string_view c, std::string_view p,
                                        std::string_view v) override {
        Note();
        return inner_.InputBox(c, p, v);
    }
    bool OpenFile(FileDialogState& state) override {
        Note();
        return inner_.OpenFile(state);
    }
    bool SaveFile(FileDialogState& state) override {
        Note();
        return inner_.SaveFile(state);
    }
    bool ChooseFont(FontChoice& choice) override {
        Note();
        return inner_.ChooseFont(choice);
    }
    std::vector<bool> progress_up;  // one per box, in order

private:
    void Note() { progress_up.push_back(progress_.Visible()); }
    Dialogs& inner_;
    const gui::ProgressDialog& progress_;
};

// Counts the paint events of the widget it watches.
class PaintCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

// What a timer that fires whenever events are processed saw of the dialog.
struct Sample {
    bool visible;
    bool modal;  // the dialog is the active modal widget: the window takes no input
    QString title, detail;
    int value, maximum;
};

// Passes the work's steps on to the dialog and holds each one, processing events, until a
// condition holds: work that lasts as long as a test needs, however fast the build is.
class HeldSteps final : public Progress {
public:
    HeldSteps(Progress& inner, std::function<bool()> released)
        : inner_(inner), released_(std::move(released)) {}
    void Begin(std::string_view title, std::optional<std::uint64_t> total) override {
        inner_.Begin(title, total);
    }
    void Step(std::uint64_t done, std::string_view detail) override {
        inner_.Step(done, detail);
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!released_() && std::chrono::steady_clock::now() < give_up) {
            QApplication::processEvents();
            std::this_thread::sleep_for(1ms);
            inner_.Step(done, detail);
        }
    }
    void End() override { inner_.End(); }
    void Interrupt() override { inner_.Interrupt(); }
    std::chrono::milliseconds ReportInterval() const override { return inner_.ReportInterval(); }

private:
    Progress& inner_;
    std::function<bool()> released_;
};

class ProgressDialogTest : public WindowTest {
protected:
    // The window with the progress dialog; the form's boxes go through the dialogs over it.
    // The work reports its steps through `through` when given (it passes them on to the dialog).
    void OpenWithProgress(std::chrono::milliseconds show_after, Progress* through = nullptr) {
        progress.SetShowAfter(show_after);
        progress.SetReportInterval(0ms);
        form = std::make_unique<TForm1>(
            FormPorts{over_progress, clock, FixedRegional(), &starter, nullptr,
                      through ? through : &progress},
            dir.dir());
        window = std::make_unique<gui::MainWindow>(*form);
        progress.SetParent(window.get());
        window->Create();
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }

    // groups x subgroups x items more, after the two groups of the fixture.
    void AddCatalogue(int groups, int subgroups, int items) {
        const std::string data = dbase::AliasDirectory(dir.dir());
        auto open = [&](const char* file) {
            auto t = std::make_unique<dbase::Table>();
            t->SetDatabaseDirectory(data);
            t->SetTableName(file);
            t->Open();
            return t;
        };
        auto groups_table = open("LTOP.DBF"), subgroups_table = open("LSTOP.DBF"),
             items_table = open("LDEV.DBF");
        for (int g = 3; g < 3 + groups; ++g) {
            groups_table->Append();
            groups_table->SetInteger("CODE", g);
            groups_table->SetText("NAME", "Группа "_w);
            groups_table->Post();
            for (int s = 1; s <= subgroups; ++s) {
                const std::int32_t id = MakeSubgroupId(s, g);
                subgroups_table->Append();
                subgroups_table->SetInteger("CODE", s);
                subgroups_table->SetText("NAME", "Подгруппа"_w);
                subgroups_table->SetInteger("CODEGRP", g);
                subgroups_table->SetInteger("IDTHIS", id);
                subgroups_table->Post();
                for (int i = 1; i <= items; ++i) {
                    items_table->Append();
                    items_table->SetInteger("CODE", i);
                    items_table->SetText("NAME", "Товар"_w);
                    items_table->SetFloat("CENA", 1.5);
                    items_table->SetText("IDTHIS", MakeItemId(i, id));
                    items_table->SetInteger("IDSGRP", id);
                    items_table->SetInteger("CODEGRP", g);
                    items_table->Post();
                }
            }
        }
    }

    // Runs the menu item while a timer samples the dialog each time events are processed;
    // bar_paints counts the bar's paint events from the first sample on.
    std::vector<Sample> RunSampling(const char* item) {
        std::vector<Sample> samples;
        QTimer sampler;
        sampler.setInterval(0);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            QDialog* dialog = progress.Dialog();
            if (!dialog) return;
            auto* detail = dialog->findChild<QLabel*>(QStringLiteral("ProgressDetail"));
            auto* bar = dialog->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
            if (samples.empty()) bar->installEventFilter(&bar_paints);
            samples.push_back({dialog->isVisible(), QApplication::activeModalWidget() == dialog,
                               dialog->windowTitle(), detail->text(), bar->value(), bar->maximum()});
        });
        sampler.start();
        Item(item)->trigger();
        sampler.stop();
        return samples;
    }

    PaintCounter bar_paints;
    gui::ProgressDialog progress;
    BoxWatch watch{dialogs, progress};
    ProgressAwareDialogs over_progress{watch, progress};
};

TEST_F(ProgressDialogTest, AWholeListRunOnALargeCatalogueShowsTheDialogThenExactlyTheNotices) {
    AddCatalogue(20, 10, 10);  // 203 sections in all, 23 documents in a set with option (1)
    OpenWithProgress(1ms);
    for (const bool set : {false, true}) {
        SCOPED_TRACE(set ? "document set" : "single document");
        const std::string out = dir.dir() + "out/";
        form->Settings.CheckBox13 = set;
        form->Settings.CheckBox16 = true;
        form->Settings.Edit7 = out;
        if (set)
            dialogs.AnswerConfirm(Answer::Ok);
        else
            dialogs.AnswerSave(dir.dir() + "price.htm");
        dialogs.ClearTranscript();
        watch.progress_up.clear();

        bar_paints.paints = 0;
        const std::vector<Sample> samples = RunSampling("N18");
        EXPECT_GT(bar_paints.paints, 1) << "the bar is repainted while the run goes on";

        const std::string main = set ? out + "price.htm" : dir.dir() + "price.htm";
        const Lines notices =
            set ? Lines{"confirm: Вы желаете удалить ВСЕ \"*.htm\" из каталога \"" + out + "\" ? -> ok",
                        "message: \"Главный\" документ : \"" + main + "\"", "beep plain",
                        "message: Готово !  \"Главный\" документ : \"" + main + "\""}
                : Lines{"save \"Сохранить HTM-документ. Выбор имени файла.\" name=\"\" "
                        "filter=\"HTM - файл|*.HTM|Все файлы|*.*\" index=1 ext=\"HTM\" "
                        "flags=overwrite-prompt -> \"" + main + "\"",
                        "beep plain", "message: Готово !"};
        EXPECT_EQ(dialogs.Transcript(), notices);
        EXPECT_EQ(watch.progress_up, std::vector<bool>(notices.size() - 1, false))
            << "no box under the progress dialog";
        EXPECT_FALSE(progress.Visible());
        EXPECT_TRUE(std::filesystem::exists(main));

        // While the run went on, the dialog was up, modal, and followed the sections.
        std::vector<Sample> shown;
        for (const Sample& s : samples)
            if (s.visible) shown.push_back(s);
        ASSERT_GT(shown.size(), 10u);
        const std::string last_detail = set ? "Документов: 23 из 23, разделов: 203 из 203"
                                            : "Разделов: 203 из 203";
        int last_value = -1;
        bool sections_seen = false;
        for (const Sample& s : shown) {
            EXPECT_TRUE(s.modal);
            EXPECT_EQ(s.title.toStdString(),
                      set ? "Создание HTML-документов" : "Создание HTML-документа");
            if (s.detail.contains(Q("разделов")) || s.detail.startsWith(Q("Разделов"))) {
                if (sections_seen) {
                    EXPECT_GE(s.value, last_value);
                }
                sections_seen = true;
                last_value = s.value;
            }
        }
        EXPECT_TRUE(sections_seen);
        EXPECT_EQ(shown.back().detail.toStdString(), last_detail);
        EXPECT_EQ(shown.back().value, shown.back().maximum);
    }
    // Nothing on it can stop the work.
    ASSERT_NE(progress.Dialog(), nullptr);
    EXPECT_TRUE(progress.Dialog()->findChildren<QAbstractButton*>().isEmpty());
}

TEST_F(ProgressDialogTest, TheDialogCannotBeClosedWhileTheWorkGoesOn) {
    AddCatalogue(5, 10, 2);
    int tried = 0;
    // The work goes on until the closer has tried three times.
    HeldSteps held(progress, [&] { return tried >= 3; });
    OpenWithProgress(1ms, &held);
    dialogs.AnswerSave(dir.dir() + "price.htm");
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QDialog* dialog = progress.Dialog();
        if (!dialog || !dialog->isVisible()) return;
        ++tried;
        dialog->reject();
        dialog->close();
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
    });
    closer.start();
    Item("N18")->trigger();
    closer.stop();
    EXPECT_GT(tried, 0);
    EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
}

TEST_F(ProgressDialogTest, WorkShorterThanHalfASecondShowsNothing) {
    OpenWithProgress(gui::ProgressDialog::kShowAfter);
    dialogs.AnswerSave(dir.dir() + "price.htm");
    const std::vector<Sample> samples = RunSampling("N18");
    for (const Sample& s : samples) EXPECT_FALSE(s.visible);
    EXPECT_EQ(progress.Dialog(), nullptr) << "never made";
    ASSERT_EQ(dialogs.Transcript().size(), 3u);
    EXPECT_EQ(dialogs.Transcript().back(), "message: Готово !");
}

TEST_F(ProgressDialogTest, ABoxInTheMiddleOfTheWorkHidesTheDialogWhichComesBackAfterIt) {
    OpenWithProgress(1ms);
    Item("N8")->trigger();  // edit mode
    std::string text;
    for (int k = 1; k <= 3000; ++k)
        text += (k == 1500 ? std::string("x|wrong")
                           : std::to_string(k) + std::string("|Болт|1.50|шт|М8"_w)) +
                "\r\n";
    WriteFile(dir / "items.txt", text);
    dialogs.AnswerOpen(dir.dir() + "items.txt")
        .AnswerYesNoCancel(Answer::Yes)
        .AnswerYesNoCancel(Answer::No);
    dialogs.ClearTranscript();
    watch.progress_up.clear();

    // The samples around the box: a box of the fake returns at once, so the dialog must be
    // seen hidden at the box and up again later.
    const std::vector<Sample> samples = RunSampling("N26");
    const Lines& shown = dialogs.Transcript();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[4], "error: Строка 1500 НЕ корректна");
    EXPECT_EQ(shown[6], "message: Готово !");
    EXPECT_EQ(watch.progress_up, (std::vector<bool>{false, false, false, false, false}));
    bool up_before = false, up_after = false;
    for (const Sample& s : samples) {
        if (!s.visible) continue;
        const int lines = s.detail.section(QLatin1Char(' '), -1).toInt();
        if (lines < 1500) up_before = true;
        if (lines > 1500) up_after = true;
        EXPECT_EQ(s.title.toStdString(), "Импорт из текстового файла");
    }
    EXPECT_TRUE(up_before);
    EXPECT_TRUE(up_after);
    EXPECT_FALSE(progress.Visible());
}

}  // namespace
}  // namespace kalv::test

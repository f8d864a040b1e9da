// The real main window over a small catalogue in a fresh program directory, with the scripted
// Dialogs fake and a recording program starter. Groups 1 "Овощи" (subgroups 1 "Корнеплоды" with
// items 1 "Морковь", 2 "Свёкла"; 2 "Зелень" with item 1 "Укроп") and 2 "Фрукты" (subgroup 1
// "Яблоки" with item 1 "Антоновка").
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/TForm1.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTables.h"
#include "gui/MainWindow.h"
#include "qt/QtText.h"
#include "platform/dbase/Database.h"
#include "support/FixedPorts.h"
#include "support/RecordingStarter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "util/CodePage.h"

namespace kalv::test {

inline RegionalSettings FixedRegional() { return FixedRegionalSettings(); }

inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// A menu caption as the user reads it: without the "&" of its mnemonic.
inline QString Caption(const QAction* action) {
    QString text = action->text();
    return text.remove(QLatin1Char('&'));
}

// Types text into a widget as key presses (Cyrillic too, which QTest::keyClicks cannot).
inline void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

class WindowTest : public ::testing::Test {
protected:
    WindowTest() {
        std::filesystem::create_directory(dir / "data");
        CreateCatalogueTables(dbase::AliasDirectory(dir.dir()));
        Seed();
    }

    ~WindowTest() override {
        window.reset();
        form.reset();
    }

    void Open(ProgramStarter* use_starter = nullptr) {
        form = std::make_unique<TForm1>(
            FormPorts{dialogs, clock, FixedRegional(), use_starter ? use_starter : &starter}, dir.dir());
        window = std::make_unique<gui::MainWindow>(*form);
        window->Create();
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
    }

    template <typename W>
    W* Find(const char* name) const {
        W* w = window->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QAction* Item(const char* name) const {
        QAction* a = window->MenuItem(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    std::string SettingsFile() const { return dir.dir() + "Kalvinor.ini"; }

    // Triggers the menu item and runs act on the modal dialog of type D that it shows while it is
    // shown; act must close it.
    template <typename D>
    void WithModal(const char* menu_item, const std::function<void(D&)>& act) {
        bool acted = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->reject();
            }
        });
        Item(menu_item)->trigger();
        EXPECT_TRUE(acted);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    RecordingStarter starter;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<gui::MainWindow> window;

private:
    void Seed() {
        ScriptedDialogs seed_dialogs;
        std::string sgrp, label;
        Catalogue c(CatalogueContext{seed_dialogs, clock, FixedRegional(), dbase::AliasDirectory(dir.dir()),
                                     sgrp, label});
        c.SetReadOnly(false);
        c.OpenTables();
        c.LinkSubgroups(false);
        auto by_command = [&c](dbase::Table& t, int code, std::string_view name) {
            c.InsertByCommand = true;
            t.Append();
            t.SetFieldReadOnly("CODE", false);
            t.SetInteger("CODE", code);
            t.SetFieldReadOnly("CODE", true);
            t.SetText("NAME", name);
            t.Post();
            c.InsertByCommand = false;
        };
        auto item = [&c](int code, std::string_view name, std::string_view memo = {}) {
            c.Table3.Append();
            c.Table3.SetInteger("CODE", code);
            c.Table3.SetText("NAME", name);
            if (!memo.empty()) c.Table3.SetText("INFO", memo);
            c.Table3.Post();
        };
        by_command(c.Table1, 1, "Овощи"_w);
        by_command(c.Table2, 1, "Корнеплоды"_w);
        item(1, "Морковь"_w, "Сладкая, ранняя"_w);
        item(2, "Свёкла"_w);
        by_command(c.Table2, 2, "Зелень"_w);
        item(1, "Укроп"_w);
        by_command(c.Table1, 2, "Фрукты"_w);
        by_command(c.Table2, 1, "Яблоки"_w);
        item(1, "Антоновка"_w);
        c.CloseTables();
    }
};

}  // namespace kalv::test

// The window as it starts: pages, layout, menu, navigators, the marquee, the About box, the
// single-instance refusal.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "gui/AboutBox.h"
#include "gui/Program.h"
#include "support/TempDir.h"
#include "WindowFixture.h"

namespace kalv::test {
namespace {

TEST_F(WindowTest, StartsOnPageListWhateverPageWasStoredAndRewritesTheSettings) {
    // Guards the check further down: with no settings file beforehand, the one found after Open()
    // must have been written during the start itself.
    ASSERT_FALSE(std::filesystem::exists(SettingsFile()));
    Open();
    EXPECT_EQ(window->Notebook()->currentIndex(), 0);
    EXPECT_EQ(window->Notebook()->count(), 3);
    EXPECT_EQ(window->Notebook()->tabText(0), Q("Список"));
    EXPECT_EQ(window->Notebook()->tabText(1), Q("Настройка HTML(общ.)"));
    EXPECT_EQ(window->Notebook()->tabText(2), Q("Настройка HTML(детали)"));
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(window->windowTitle(),
              Q("База Данных (услуги, товар) с возможностью создания Прайс-Листов в формате HTML-документов"));
    // On a large screen nothing was shown and the bottom line waits for the marquee.
    EXPECT_EQ(dialogs.Transcript(), Lines{});
    // Label14 is empty here because the first marquee step has not run yet; on a small screen the
    // same label keeps its warning instead.
    EXPECT_EQ(Find<QLabel>("Label14")->text(), QString());
    EXPECT_TRUE(window->Timer1()->isActive());
    EXPECT_EQ(window->Timer1()->interval(), 500);
}

// Works on the form alone, without Open(), because the screen size has to be in place before the
// start-up code runs.
TEST_F(WindowTest, ASmallScreenBeepsAndWarnsBeforeTheWindowShowsAndKeepsTheDesignedCaption) {
    form = std::make_unique<TForm1>(FormPorts{dialogs, clock, FixedRegional(), &starter}, dir.dir());
    // Set between construction and FormCreate(), since it is FormCreate() that must meet the small
    // size and give the warning.
    form->Screen = {640, 480};
    form->FormCreate();
    // The whole transcript is compared, so the beep has to come before the message and nothing
    // else may be shown.
    EXPECT_EQ(dialogs.Transcript(),
              (Lines{"beep plain",
                     "message: Внимание! Эта программа ориентирована на работу при разрешении экрана 800x600 точек."}));
    EXPECT_EQ(form->Label14.Caption, "Внимание! Программа ориентирована на разрешение экрана  800x600 точек !"_w);
}

// The text rotates through length + 1 states. For a greeting "abcd" the steps show "bcd", "cda",
// "dab", "abc" and then "abcd", after which the sixth step shows "bcd" again.
TEST_F(WindowTest, TheMarqueeMovesOneCharacterEachStepAndShowsTheWholeGreetingOnceACycle) {
    Open();
    QLabel* label14 = Find<QLabel>("Label14");
    // The greeting is stored as windows-1251 bytes, so it is converted before its length is taken;
    // the steps below count characters of the QString.
    const QString greeting = gui::FromCp1251(Greeting());
    const int length = static_cast<int>(greeting.size());
    ASSERT_GT(length, 20);
    EXPECT_TRUE(greeting.startsWith(Q("Привет! Если есть замечания")));
    EXPECT_TRUE(greeting.endsWith(Q(" .     ")));
    int whole = 0;
    // Two full cycles, so that the return from the last state to the first is covered as well as
    // the first pass.
    for (int step = 1; step <= 2 * (length + 1); ++step) {
        // Steps the marquee directly instead of waiting 500 ms for each timer tick.
        window->TickTimer1();
        const QString shown = label14->text();
        // Maps the step to a state from 1 to length + 1. With length 4, steps 1 to 5 give k = 1 to
        // 5, and step 6 gives k = 1 again.
        const int k = (step - 1) % (length + 1) + 1;
        // The character at index k - 1 is left out between the two halves. At k = length + 1 mid()
        // is empty and left() returns everything, which is the one state with the complete text.
        // An assertion is used so that a wrong step stops the loop instead of failing at each
        // later step.
        ASSERT_EQ(shown, greeting.mid(k) + greeting.left(k - 1)) << "step " << step;
        if (shown == greeting) ++whole;
        if (step == 1) {
            EXPECT_EQ(shown, greeting.mid(1));
        }
    }
    // The other states are one character shorter than the greeting, so they cannot be counted by
    // mistake: one whole showing for each of the two cycles.
    EXPECT_EQ(whole, 2);
    EXPECT_TRUE(window->Timer1()->isActive());
}

// One expected row of the menu table. An empty key means that the item must have no shortcut, as
// an empty string makes an empty QKeySequence.
struct MenuCase {
    const char* name;
    const char* caption;
    const char* key;
    bool checked;
};

TEST_F(WindowTest, TheMenuHasEveryItemWithItsCaptionShortcutAndTick) {
    Open();
    const MenuCase items[] = {
        {"N1", "Список", "", false},
        {"N8", "Разрешить Редактирование", "F9", false},
        {"N9", "Запретить Редактирование", "F8", true},
        {"N13", "Упаковка и РеИндексация", "", false},
        {"N2", "Добавить", "", false},
        {"N4", "Группу", "F5", false},
        {"N5", "ПодГруппу", "F6", false},
        {"N12", "Услугу/Товар с автокопированием", "F7", false},
        {"HTML1", "HTML-файл", "", false},
        {"N17", "Сделать по ПодГруппе", "", false},
        {"N19", "Сделать по Группе", "", false},
        {"N18", "Сделать по всему списку (группы/подгруппы)", "", false},
        {"N21", "Посмотреть в Браузере", "F3", false},
        {"HTML3", "HTML-код", "Ctrl+F3", false},
        {"HTML2", "Редактировать в HTML-редакторе", "F4", false},
        {"NMarkup", "Проверить тексты на HTML-разметку...", "", false},
        {"N6", "Печать", "", false},
        {"N7", "Весь список", "", false},
        {"N15", "по заданной Группе", "", false},
        {"N16", "по заданной ПодГруппе", "", false},
        {"N24", "Предварительный просмотр", "", true},
        {"N14", "Импорт/Экспорт", "", false},
        {"N26", "Импорт из текстового файла в ТЕКУЩУЮ ПодГруппу", "", false},
        {"N25", "Экспорт в текстовый файл", "", false},
        {"NImportSheet", "Импорт из таблицы...", "", false},
        {"NExportSheet", "Экспорт в таблицу...", "", false},
        {"NExportSubgroup", "по ПодГруппе", "", false},
        {"NExportGroup", "по Группе", "", false},
        {"NExportAll", "по всему списку (группы/подгруппы)", "", false},
        {"N3", "?", "", false},
    };
    for (const MenuCase& c : items) {
        QAction* a = Item(c.name);
        // A null action is passed over so that the remaining rows are still checked.
        if (!a) continue;
        EXPECT_EQ(Caption(a), Q(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.key))) << c.name;
        EXPECT_EQ(a->isChecked(), c.checked) << c.name;
        // N25 is the one row expected to be disabled at the start. The name is made a std::string
        // because comparing two char pointers would compare addresses, not text.
        EXPECT_EQ(a->isEnabled(), std::string(c.name) != "N25") << c.name;
    }
    const QList<QAction*> top = window->menuBar()->actions();
    // Must be an assertion: the loop below indexes the list up to 5 and would run past the end of
    // a shorter one.
    ASSERT_EQ(top.size(), 6);
    const char* order[] = {"N1", "N2", "HTML1", "N6", "N14", "N3"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(top[i]->objectName(), QString::fromLatin1(order[i]));
}

TEST_F(WindowTest, NavigatorsHaveExactlyTheirButtonsAndGridsTheirColumns) {
    Open();
    const QStringList without_insert = {Q("nbFirst"), Q("nbPrior"), Q("nbNext"), Q("nbLast"),
                                        Q("nbDelete"), Q("nbPost"), Q("nbCancel"), Q("nbRefresh")};
    QStringList with_insert = without_insert;
    // Index 4 puts the insert button between nbLast and nbDelete. The lists are compared by
    // position, so a button in the wrong place fails just as a missing one does.
    with_insert.insert(4, Q("nbInsert"));
    const QStringList expected[3] = {without_insert, without_insert, with_insert};
    for (int n = 1; n <= 3; ++n) {
        QStringList names;
        for (QAbstractButton* b : window->GridNavigator(n)->findChildren<QAbstractButton*>()) names << b->objectName();
        // Grids and navigators are numbered from 1 and the array from 0, hence n - 1; only the
        // third navigator has an insert button.
        EXPECT_EQ(names, expected[n - 1]) << n;
        EXPECT_EQ(window->GridNavigator(n)->objectName(), QString("DBNavigator%1").arg(n));
        EXPECT_EQ(window->Grid(n)->objectName(), QString("DBGrid%1").arg(n));
    }
    // Reads the titles from the model's header data, in model column order, so a column added,
    // dropped or moved in the model shows up in the comparison.
    auto titles = [](gui::DataGrid* g) {
        QStringList t;
        for (int c = 0; c < g->model()->columnCount(); ++c) t << g->model()->headerData(c, Qt::Horizontal).toString();
        return t;
    };
    EXPECT_EQ(titles(window->Grid(1)), (QStringList{Q("Код"), Q("Группа")}));
    EXPECT_EQ(titles(window->Grid(2)), (QStringList{Q("Код"), Q("ПодГруппа"), Q("Группа"), Q("Ид.ПодГруппы")}));
    EXPECT_EQ(titles(window->Grid(3)),
              (QStringList{Q("Код"), Q("Наименование"), Q("Цена"), Q("ЕдИзм"), Q("Примечание"), Q("Дата"),
                           Q("Ид.УслугиТовара"), Q("ИдПодГруппы"), Q("Группа")}));
    // Read-only at start: nothing editable, no insert, delete, post or cancel.
    EXPECT_FALSE(window->Grid(1)->model()->flags(window->Grid(1)->model()->index(0, 1)) & Qt::ItemIsEditable);
    for (const char* b : {"nbInsert", "nbDelete", "nbPost", "nbCancel"})
        EXPECT_FALSE(window->GridNavigator(3)->findChild<QAbstractButton*>(Q(b))->isEnabled()) << b;
    // Moving between records needs no editing rights, so this button stays enabled while the four
    // above are not.
    EXPECT_TRUE(window->GridNavigator(3)->findChild<QAbstractButton*>(Q("nbNext"))->isEnabled());
}

TEST_F(WindowTest, ControlsOfTheSettingsPagesShowTheirCaptionsHintsAndLoadedValues) {
    Open();
    EXPECT_EQ(Find<QLineEdit>("Edit0")->text(), Q("Прайс-Лист"));
    EXPECT_EQ(Find<QLineEdit>("Edit0")->toolTip(), Q("Название заголовка формируемого HTML-документа."));
    EXPECT_TRUE(Find<QLineEdit>("Edit5")->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>("Edit5")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0));
    EXPECT_EQ(Find<QLineEdit>("EditSGrp")->text(), Q("Корнеплоды"));
    EXPECT_TRUE(Find<QLineEdit>("EditSGrp")->isReadOnly());
    for (const char* e : {"Edit1", "Edit2", "Edit3", "Edit4"}) {
        EXPECT_TRUE(Find<QLineEdit>(e)->isReadOnly()) << e;
        EXPECT_EQ(Find<QLineEdit>(e)->text(), Q("Times New Roman")) << e;
    }
    // These are the sizes of a first run; each lies within the range 1 to 7 checked in the loop,
    // and the first sits at its upper end.
    const std::pair<const char*, int> spins[] = {{"SpinEdit1", 7}, {"SpinEdit2", 5}, {"SpinEdit3", 3}, {"SpinEdit4", 3}};
    for (const auto& [name, value] : spins) {
        QSpinBox* s = Find<QSpinBox>(name);
        EXPECT_EQ(s->value(), value) << name;
        EXPECT_EQ(s->minimum(), 1);
        EXPECT_EQ(s->maximum(), 7);
        EXPECT_TRUE(s->toolTip().startsWith(Q("Внимание! Размер шрифта в HTML отличается")));
    }
    // The defaults of a first run: CheckBox9 starts clear although designed ticked.
    const std::pair<const char*, bool> checks[] = {
        {"CheckBox1", true}, {"CheckBox2", true}, {"CheckBox3", false}, {"CheckBox5", true},
        {"CheckBox8", true}, {"CheckBox9", false}, {"CheckBox13", false}, {"CheckBox14", false},
        {"CheckBox16", true}};
    for (const auto& [name, value] : checks) EXPECT_EQ(Find<QCheckBox>(name)->isChecked(), value) << name;
    EXPECT_EQ(Find<QCheckBox>("CheckBox3")->text(), Q("Наклоннный"));
    EXPECT_FALSE(Find<QCheckBox>("CheckBox15")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("CheckBox15")->isTristate());
    // Rows count from 0, so row 9 is the tenth of the 16 colours and item 15, checked below, is
    // the last.
    EXPECT_EQ(Find<QListWidget>("ListBox3")->currentRow(), 9);
    EXPECT_EQ(Find<QListWidget>("ListBox3")->count(), 16);
    EXPECT_EQ(Find<QListWidget>("ListBox3")->item(15)->text(), Q("White"));
    EXPECT_EQ(Find<QComboBox>("ComboBox0")->currentText(), Q("White"));
    EXPECT_EQ(Find<QComboBox>("ComboBox3")->currentText(), Q("Silver"));
    EXPECT_EQ(Find<QComboBox>("ComboBox4")->currentText(), Q("Navy"));
    EXPECT_EQ(Find<QPushButton>("BitBtn5")->text(), Q("Выбрать"));
    EXPECT_EQ(Find<QPushButton>("BitBtn3")->text(), Q("(Шрифт)"));
    EXPECT_EQ(Find<QPushButton>("BitBtn3")->toolTip(), Q("Выбор шрифта"));
    EXPECT_EQ(Find<QGroupBox>("RG1")->title(), Q("Кодировка : "));
    const std::pair<const char*, const char*> rg1_items[] = {
        {"RG1_0", "windows-1251"}, {"RG1_1", "koi8-r"}, {"RG1_2", "UTF-8"}};
    for (const auto& [name, text] : rg1_items) EXPECT_EQ(Find<QRadioButton>(name)->text(), Q(text));
    // A click must reach the form's settings at once, with the number at the end of the button's
    // name as the stored value. Going back to 0 afterwards shows that the binding follows a later
    // choice too.
    Find<QRadioButton>("RG1_2")->click();
    EXPECT_EQ(form->Settings.RG1, 2);
    Find<QRadioButton>("RG1_0")->click();
    EXPECT_EQ(form->Settings.RG1, 0);
    // The settings hold windows-1251 bytes while the edit holds Unicode, so the stored folder is
    // converted before the two are compared.
    EXPECT_EQ(Find<QLineEdit>("Edit7")->text(), gui::FromCp1251(form->Settings.Edit7));
    EXPECT_TRUE(Find<QLineEdit>("Edit7")->text().endsWith(Q("/")));
}

// The modern document form's check box and the price decimals it offers, on the general page:
// bound to the settings, kept in the settings file by the next page change, shown again as loaded.
TEST_F(WindowTest, TheModernFormCheckBoxAndThePriceDecimalsAreBoundAndKept) {
    Open();
    QCheckBox* check17 = Find<QCheckBox>("CheckBox17");
    QSpinBox* spin5 = Find<QSpinBox>("SpinEdit5");
    EXPECT_EQ(check17->text(), Q("Современная разметка (HTML5: телефоны, печать, безопасные тексты)"));
    EXPECT_FALSE(check17->isChecked());
    EXPECT_EQ(spin5->minimum(), -1);
    EXPECT_EQ(spin5->maximum(), 4);
    EXPECT_EQ(spin5->value(), -1);
    // The lowest value, -1, is shown as words instead of a number; value() still returns -1, so
    // code reading the setting has to expect it.
    EXPECT_EQ(spin5->text(), Q("как есть"));
    EXPECT_EQ(check17->parentWidget(), Find<QWidget>("PageGeneral"));

    // First direction of the binding: the user's change in a control must arrive in the form's
    // settings without any further call.
    check17->click();
    spin5->setValue(2);
    EXPECT_TRUE(form->Settings.CheckBox17);
    EXPECT_EQ(form->Settings.SpinEdit5, 2);
    // Leaves the page and returns, because it is the page change that writes the settings file;
    // reading the file before it would not test the saving.
    window->Notebook()->setCurrentIndex(1);
    window->Notebook()->setCurrentIndex(0);
    const std::string saved = ReadFile(SettingsFile());
    // Both keys are searched for as one string, so they must be neighbours, in this order, with CR
    // LF line ends.
    EXPECT_NE(saved.find("Modern=1\r\nPriceDecimals=2\r\n"), std::string::npos) << saved;

    // Second direction: the settings are changed behind the controls' backs. Both values differ
    // from those now shown (ticked and 2), so a refresh that did nothing would fail the checks.
    form->Settings.CheckBox17 = false;
    form->Settings.SpinEdit5 = 4;
    window->RefreshFromForm();
    EXPECT_FALSE(check17->isChecked());
    EXPECT_EQ(spin5->value(), 4);
}

TEST_F(WindowTest, TheAboutBoxIsFixedCentredAndFocusesOk) {
    Open();
    // Declared in the test while the window belongs to the fixture, so the box is destroyed first
    // and takes itself off its parent's list of children; the window does not delete it a second
    // time.
    gui::AboutBox about(window.get());
    EXPECT_EQ(about.windowTitle(), Q("About"));
    EXPECT_EQ(about.size(), QSize(302, 291));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    bool checked = false;
    // Queued before the box opens, because the menu item below does not return while the box is
    // shown. The box's own event loop runs this, and the click on OK ends that loop.
    QTimer::singleShot(0, &about, [&] {
        EXPECT_EQ(about.focusWidget(), about.OkButton());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Two pixels of tolerance leave room for rounding when the halves of odd sizes are taken.
        // Only the horizontal centre is checked.
        EXPECT_LE(std::abs(about.frameGeometry().center().x() - screen.center().x()), 2);
        checked = true;
        about.OkButton()->click();
    });
    // Has to come before the trigger, so that the menu item shows this box, the one the queued
    // checks look at.
    window->SetAboutBox(&about);
    Item("N3")->trigger();
    // Proves that the queued checks really ran; without the flag, a box that never opened could
    // pass unnoticed.
    EXPECT_TRUE(checked);
    EXPECT_FALSE(about.isVisible());
}

TEST(Program, ASecondInstanceIsRefusedBeforeAnyWindow) {
    TempDir dir;
    const QString lock_file = QString::fromStdString(dir.dir() + "kalvinor.lock");
    gui::SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire(lock_file));
    ScriptedDialogs dialogs;
    gui::SingleInstanceLock second;
    // True means that the start must be given up: the first lock still holds the file, and the
    // user has been told so.
    EXPECT_TRUE(gui::RefuseSecondInstance(second, lock_file, dialogs));
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Уже запущена !"}));
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    // A fresh transcript, so that the message of the refused start cannot hide one wrongly given
    // to the third.
    ScriptedDialogs after;
    gui::SingleInstanceLock third;
    // Once the holder lets go, the same file no longer blocks a start: the next call returns false
    // and shows nothing.
    first.Release();
    EXPECT_FALSE(gui::RefuseSecondInstance(third, lock_file, after));
    EXPECT_TRUE(after.Transcript().empty());
}

TEST(Program, ASecondStartBringsTheRunningWindowToTheFront) {
    TempDir dir;
    const QString lock_file = QString::fromStdString(dir.dir() + "kalvinor.lock");
    gui::SingleInstanceLock first;
    ASSERT_TRUE(first.Acquire(lock_file));
    QWidget running;
    // Minimized on purpose, so that being brought to the front leaves a change the test can see.
    running.showMinimized();
    // The callback refers to the local window, so listening must end before that window is
    // destroyed; the Release() further down sees to it.
    ASSERT_TRUE(first.Listen([&running] { gui::BringToFront(running); }));
    ScriptedDialogs dialogs;
    gui::SingleInstanceLock second;
    EXPECT_TRUE(gui::RefuseSecondInstance(second, lock_file, dialogs));
    EXPECT_EQ(dialogs.Transcript(), (Lines{"message: Уже запущена !"}));
    // Both instances live in this one process, so the first can answer only while events are
    // processed. The wait does that and gives up after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !running.isMinimized(); }, 5000));
    EXPECT_TRUE(running.isVisible());
    // Once the first program has ended, nobody answers a knock, and the next start runs.
    first.Release();
    EXPECT_FALSE(gui::SingleInstanceLock::Knock(lock_file));
    gui::SingleInstanceLock third;
    EXPECT_TRUE(third.Acquire(lock_file));
}

TEST(Program, RussianTranslationsAreThere) {
    EXPECT_TRUE(gui::InstallRussianTranslations(*qApp));
    // Asks for a text of Qt itself, not one of the program's. translate() returns the source text
    // when no translation is found, so "Cancel" here would mean that Qt's Russian texts were not
    // loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Q("Отмена"));
}

}  // namespace
}  // namespace kalv::test

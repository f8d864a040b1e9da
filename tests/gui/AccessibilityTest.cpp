// What a screen reader hears: every control of the window has an accessible name (and its hint
// as description), read through Qt's accessibility interface.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

#include "WindowFixture.h"

namespace kalv::test {
namespace {

QString Said(QObject* object, QAccessible::Text what) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(object);
    return a ? a->text(what) : QString();
}

// The controls a user reaches: buttons, edits, spin boxes, lists, grids, tab bars, the memo;
// not Qt's own parts of them (the line edit of a spin box, a header, a scroll button).
bool IsControl(QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return false;
    if (qobject_cast<QHeaderView*>(w)) return false;
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) ||
           qobject_cast<QPlainTextEdit*>(w);
}

TEST_F(WindowTest, EveryControlHasAnAccessibleNameThatIsWordsNotAGlyph) {
    Open();
    int controls = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsControl(w)) continue;
        ++controls;
        const QString name = Said(w, QAccessible::Name);
        EXPECT_FALSE(name.trimmed().isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
        // Words: at least two letters (a glyph such as "|◀" or "✔" is not a name).
        int letters = 0;
        for (QChar c : name) letters += c.isLetter() ? 1 : 0;
        EXPECT_GE(letters, 2) << w->objectName().toStdString() << ": " << name.toStdString();
        // A hint is read as the description.
        if (!w->toolTip().isEmpty()) {
            EXPECT_EQ(Said(w, QAccessible::Description), w->toolTip()) << w->objectName().toStdString();
        }
    }
    EXPECT_GT(controls, 60);
}

TEST_F(WindowTest, ControlsAreNamedByTheirCaptionsLabelsAndActions) {
    Open();
    const std::pair<const char*, const char*> names[] = {
        {"DBGrid1", "Группы"},
        {"DBGrid2", "ПодГруппы"},
        {"DBGrid3", "Услуги, товар"},
        {"DBMemo1", "Для заметок"},
        {"Edit5", "Имя HTML-файла"},
        {"Edit6", "Внешний HTML-редактор"},
        {"BitBtn5", "Выбрать"},
        {"Edit7", "Каталог для размещения"},
        {"CheckBox13", "(1)Для каждой Группы отдельный документ "},
        {"Edit1", "Шрифт: Заголовок"},
        {"SpinEdit2", "Размер: Группа-ПодГруппа"},
        {"ListBox3", "Цвет шрифта: Заголовок Таблицы"},
        {"ListBox4", "Цвет шрифта: Таблица"},
        {"CheckBox11", "Жирный: Таблица"},
        {"BitBtn1", "Выбор шрифта: Заголовок"},
    };
    for (const auto& [object, name] : names) {
        QWidget* w = Find<QWidget>(object);
        if (w) {
            EXPECT_EQ(Said(w, QAccessible::Name), Q(name)) << object;
        }
    }
    // Drop-down lists are read by their labels (and their chosen entry as the name).
    const std::pair<const char*, const char*> labelled[] = {
        {"ComboBox0", "Фон HTML-документа : "}, {"ComboBox3", "Фон : "}, {"ComboBox4", "Линии : "},
        {"SpinEdit3", "Размер ="}, {"Edit7", "Каталог для размещения : "}};
    for (const auto& [object, label] : labelled) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Find<QWidget>(object));
        ASSERT_NE(a, nullptr) << object;
        const auto relations = a->relations(QAccessible::Label);
        ASSERT_FALSE(relations.isEmpty()) << object;
        EXPECT_EQ(relations.constFirst().first->text(QAccessible::Name), Q(label)) << object;
    }
    const std::pair<const char*, const char*> buttons[] = {
        {"nbFirst", "Первая запись"},      {"nbPrior", "Предыдущая запись"}, {"nbNext", "Следующая запись"},
        {"nbLast", "Последняя запись"},    {"nbInsert", "Вставить запись"},  {"nbDelete", "Удалить запись"},
        {"nbPost", "Сохранить изменения"}, {"nbCancel", "Отменить изменения"}, {"nbRefresh", "Обновить данные"},
    };
    for (const auto& [object, name] : buttons) {
        auto* b = window->GridNavigator(3)->findChild<QAbstractButton*>(Q(object));
        ASSERT_NE(b, nullptr) << object;
        EXPECT_EQ(Said(b, QAccessible::Name), Q(name)) << object;
    }
    EXPECT_EQ(Said(Find<QWidget>("SpinEdit1"), QAccessible::Description).left(20), Q("Внимание! Размер шри"));
    // The menu bar reads the captions without their mnemonic marks.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->childCount(), 6);
    EXPECT_EQ(bar->child(0)->text(QAccessible::Name), Q("Список"));
    EXPECT_EQ(bar->child(2)->text(QAccessible::Name), Q("HTML-файл"));
}

}  // namespace
}  // namespace kalv::test

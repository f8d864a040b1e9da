/*
 * Gives the widgets of a finished window the texts that assistive technology reads.
 * SetAccessibleNames finds the widgets by object name, so it has to run after they are built and
 * named, and skips names that are not found. It goes from the specific to the general: the fixed
 * table first, then grids, navigator buttons, style columns and label buddies, and last the tool
 * tips. The later description steps fill only empty descriptions, so they cannot replace what an
 * earlier step set.
 */
#include "gui/AccessibleNames.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>
#include <QWidget>

#include "gui/DataGrid.h"
#include "gui/Navigator.h"

namespace kalv::gui {
namespace {

// One row of the fixed table. Its texts are UTF-8 bytes, so they are read with fromUtf8; object
// names are plain Latin.
struct Name {
    const char* object;
    const char* name;
    const char* description;  // nullptr: the hint, if any
};

const Name kNames[] = {
    {"TN1", "Страницы", "Ctrl+PgDn, Ctrl+PgUp: следующая, предыдущая страница"},
    {"TN1Tabs", "Страницы", "Ctrl+PgDn, Ctrl+PgUp: следующая, предыдущая страница"},
    {"DBGrid1", "Группы", nullptr},
    {"DBGrid2", "ПодГруппы", nullptr},
    {"DBGrid3", "Услуги, товар", nullptr},
    {"DBNavigator1", "Кнопки таблицы Группы", nullptr},
    {"DBNavigator2", "Кнопки таблицы ПодГруппы", nullptr},
    {"DBNavigator3", "Кнопки таблицы Услуги, товар", nullptr},
    {"DBMemo1", "Для заметок", "Заметки о текущей услуге, товаре"},
    {"Edit5", "Имя HTML-файла", "Имя последнего сделанного HTML-документа"},
    {"ComboBox0", "Фон HTML-документа", nullptr},
    {"Edit6", "Внешний HTML-редактор", nullptr},
    {"Edit7", "Каталог для размещения", nullptr},
    {"Edit0", "Название заголовка", nullptr},
    {"EditSGrp", "Текущая ПодГруппа", nullptr},
    {"ComboBox3", "Фон шапки Таблицы", nullptr},
    {"ComboBox4", "Цвет линий Таблицы", nullptr},
    {"StylePreview", "Образец документа", nullptr},
};

// The labels that stand for a control (a screen reader on this desktop reads a drop-down list's
// label through its buddy, and its chosen entry as its name).
struct Label {
    // The text is compared in full with the label's own, trailing spaces and colon included. A
    // label reworded in the window must be changed here too, or it silently gets no buddy.
    const char* object;
    const char* text;
};

const Label kLabels[] = {
    {"Edit5", "Имя HTML-файла :  "},       {"ComboBox0", "Фон HTML-документа : "},
    {"Edit6", "Внешний HTML-редактор :"},  {"Edit7", "Каталог для размещения : "},
    {"ComboBox3", "Фон : "},               {"ComboBox4", "Линии : "},
    {"SpinEdit1", "Размер ="},             {"SpinEdit2", "Размер ="},
    {"SpinEdit3", "Размер ="},             {"SpinEdit4", "Размер ="},
    {"ListBox1", "Цвет шрифта : "},        {"ListBox2", "Цвет шрифта : "},
    {"ListBox3", "Цвет шрифта : "},        {"ListBox4", "Цвет шрифта : "},
};

// Links each listed control to its label. Texts such as "Размер =" occur once for each of four
// controls, so the search covers only labels that are direct children of the control's own parent;
// a window-wide search could link all four controls to the same label. The first match wins.
void SetBuddies(QWidget* window) {
    for (const Label& l : kLabels) {
        QWidget* target = window->findChild<QWidget*>(QString::fromLatin1(l.object));
        if (!target || !target->parentWidget()) continue;
        for (QLabel* label : target->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->text() == QString::fromUtf8(l.text)) {
                label->setBuddy(target);
                break;
            }
    }
}

// Fallback for grids that have neither a table description nor a hint taken over from their table
// row.
const char kGridDescription[] =
    "Стрелки: переход по ячейкам; Tab: к следующему элементу; Insert: новая запись; "
    "Ctrl+Del: удалить запись; Esc: отменить изменения";

// "Заголовок : " -> "Заголовок".
QString Caption(const QString& title) {
    // The expression strips blanks and colons at the end only, so a colon inside the title stays;
    // trimmed then removes leading blanks.
    QString text = title;
    text.remove(QRegularExpression(QStringLiteral("[\\s:]+$")));
    return text.trimmed();
}

// Adds the column's title to the names of its controls, because the same captions recur in four
// columns and would sound alike.
void NameStyleColumns(QWidget* window) {
    for (int n = 1; n <= 4; ++n) {
        auto* box = window->findChild<QGroupBox*>(QStringLiteral("GroupBoxStyle%1").arg(n));
        if (!box) continue;
        const QString column = Caption(box->title());
        auto name = [&](const QString& object, const QString& what) {
            if (QWidget* w = box->findChild<QWidget*>(object)) w->setAccessibleName(what + QStringLiteral(": ") + column);
        };
        name(QStringLiteral("Edit%1").arg(n), QStringLiteral("Шрифт"));
        name(QStringLiteral("SpinEdit%1").arg(n), QStringLiteral("Размер"));
        name(QStringLiteral("ListBox%1").arg(n), QStringLiteral("Цвет шрифта"));
        name(QStringLiteral("BitBtn%1").arg(n), QStringLiteral("Выбор шрифта"));
        // Check boxes are numbered through all the columns, three to each: column 1 has 1 to 3,
        // column 2 has 4 to 6, column 4 has 10 to 12.
        for (int k = 3 * n - 2; k <= 3 * n; ++k)
            if (auto* check = box->findChild<QAbstractButton*>(QStringLiteral("CheckBox%1").arg(k)))
                check->setAccessibleName(check->text() + QStringLiteral(": ") + column);
    }
}

}  // namespace

void SetAccessibleNames(QWidget* window) {
    for (const Name& n : kNames) {
        QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(n.object));
        if (!w) continue;
        // Table rows overwrite a name or description the widget already had; a hint is used only
        // where the row has no description.
        w->setAccessibleName(QString::fromUtf8(n.name));
        if (n.description) w->setAccessibleDescription(QString::fromUtf8(n.description));
        else if (!w->toolTip().isEmpty()) w->setAccessibleDescription(w->toolTip());
    }
    for (DataGrid* grid : window->findChildren<DataGrid*>())
        if (grid->accessibleDescription().isEmpty()) grid->setAccessibleDescription(QString::fromUtf8(kGridDescription));
    // Navigator buttons by what they do.
    for (Navigator* navigator : window->findChildren<Navigator*>())
        for (QToolButton* button : navigator->findChildren<QToolButton*>())
            button->setAccessibleName(button->toolTip());
    // Runs after the table so that a style control's name with its column is the one that stays.
    NameStyleColumns(window);
    SetBuddies(window);
    // Every other control with a hint: the hint is its description.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->accessibleDescription().isEmpty() && !w->toolTip().isEmpty()) w->setAccessibleDescription(w->toolTip());
}

}  // namespace kalv::gui

// The main menu MainMenu1: every item with its caption, shortcut, check mark and handler. An
// item whose handler the form does not have yet is present and does nothing. Mnemonics are
// given in one place, AssignMnemonics, to every menu and item whatever its caption.
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>

#include "gui/HandlerCall.h"
#include "gui/MainWindow.h"

namespace kalv::gui {
namespace {

// One row of a menu table. An empty handler leaves the action disabled (N25), while one made by
// Handler leaves it enabled even when the form lacks the method. The name is both the object name
// and the key in menu_items_, so it must be unique; separators are not stored.
struct Item {
    const char* name;     // "-" for a separator
    const char* caption;  // UTF-8
    const char* key;      // QKeySequence text, "" for none
    bool checkable;
    std::function<void(TForm1&)> handler;  // empty: no handler
};

// Settled at compile time: if the call on a TForm1 would not compile, the second branch gives a
// function that does nothing. A misspelt method name in KALV_HANDLER therefore builds without an
// error and leaves an idle item. Call{} needs a lambda without captures.
template <typename Call>
std::function<void(TForm1&)> Handler(Call call) {
    if constexpr (HasHandler<TForm1>(Call{})) {
        return [call](TForm1& form) { call(form); };
    } else {
        return [](TForm1&) {};
    }
}

// Alt pressed and released alone selects the menu bar, whatever the desktop's style says.
class AltSelectsMenuBar : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Only this hint is answered here; the others go on to the base style.
        if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

}  // namespace

// Siblings must come in one list, since the taken letters are kept per call. On the menu bar
// "Список" gets С, "HTML-файл" gets H, and "?" gets nothing, having no letter or digit.
void AssignMnemonics(const QList<QAction*>& actions) {
    // Each caption gets the first letter not yet taken among its siblings: a word's first
    // letter if one is free, else any letter. The caption's text stays as it is.
    QString taken;
    for (QAction* action : actions) {
        // Separators have no caption to mark, and a caption that already holds an & keeps the
        // mnemonic it came with.
        if (action->isSeparator() || action->text().contains(QLatin1Char('&'))) continue;
        const QString text = action->text();
        qsizetype chosen = -1;
        // Pass 0 tries word starts, pass 1 any letter or digit. In the menu N6 the first three
        // captions take в, п and з; "Предварительный просмотр" then finds both its word starts
        // taken and falls to р in pass 1.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                const bool word_start = i == 0 || !text[i - 1].isLetterOrNumber();
                // Letters are compared in lower case, because a mnemonic does not tell С from с.
                if (!c.isLetterOrNumber() || (pass == 0 && !word_start) || taken.contains(c.toLower())) continue;
                chosen = i;
                break;
            }
        }
        if (chosen < 0) continue;
        taken += text[chosen].toLower();
        action->setText(text.left(chosen) + QLatin1Char('&') + text.mid(chosen));
    }
}

// Fills the bar from tables through two helpers, then assigns mnemonics, which needs the siblings
// in place, and last sets up Alt and F10. The items' handlers go through Run, which gives them the
// error guard and the refresh.
void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto add_items = [&](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            if (QString::fromLatin1(item.name) == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            if (*item.key) action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
            action->setCheckable(item.checkable);
            if (item.handler) {
                // The slot keeps its own copy: the item table is a temporary that is gone once the
                // menu is built, long before a click.
                auto handler = item.handler;
                connect(action, &QAction::triggered, this, [this, handler] {
                    Run([this, handler] { handler(form_); });
                });
            } else {
                action->setEnabled(false);
            }
            menu_items_[QString::fromLatin1(item.name)] = action;
        }
    };
    auto add_menu = [&](const char* name, const char* caption, std::initializer_list<Item> items) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        // Menus are stored beside their items, so MenuItem finds N1 as well as N8.
        menu_items_[QString::fromLatin1(name)] = menu->menuAction();
        add_items(menu, items);
        return menu;
    };

    add_menu("N1", "Список",
             {{"N8", "Разрешить Редактирование", "F9", true, Handler(KALV_HANDLER(N8Click))},
              {"N9", "Запретить Редактирование", "F8", true, Handler(KALV_HANDLER(N9Click))},
              {"-", "", "", false, {}},
              {"N13", "Упаковка и РеИндексация", "", false, Handler(KALV_HANDLER(N13Click))},
              {"-", "", "", false, {}},
              {"NFind", "Найти...", "Ctrl+F", false, Handler(KALV_HANDLER(NFindClick))}});
    add_menu("N2", "Добавить",
             {{"N4", "Группу", "F5", false, Handler(KALV_HANDLER(N4Click))},
              {"N5", "ПодГруппу", "F6", false, Handler(KALV_HANDLER(N5Click))},
              {"-", "", "", false, {}},
              {"N12", "Услугу/Товар с автокопированием", "F7", false, Handler(KALV_HANDLER(N12Click))}});
    add_menu("HTML1", "HTML-файл",
             {{"N17", "Сделать по ПодГруппе", "", false, Handler(KALV_HANDLER(N17Click))},
              {"N19", "Сделать по Группе", "", false, Handler(KALV_HANDLER(N19Click))},
              {"N18", "Сделать по всему списку (группы/подгруппы)", "", false, Handler(KALV_HANDLER(N18Click))},
              {"-", "", "", false, {}},
              {"N21", "Посмотреть в Браузере", "F3", false, Handler(KALV_HANDLER(N21Click))},
              {"HTML3", "HTML-код", "Ctrl+F3", false, Handler(KALV_HANDLER(HTML3Click))},
              {"-", "", "", false, {}},
              {"HTML2", "Редактировать в HTML-редакторе", "F4", false, Handler(KALV_HANDLER(HTML2Click))},
              {"-", "", "", false, {}},
              {"NMarkup", "Проверить тексты на HTML-разметку...", "", false, Handler(KALV_HANDLER(NMarkupClick))}});
    add_menu("N6", "Печать",
             {{"N7", "Весь список", "", false, Handler(KALV_HANDLER(N7Click))},
              {"N15", "по заданной Группе", "", false, Handler(KALV_HANDLER(N15Click))},
              {"N16", "по заданной ПодГруппе", "", false, Handler(KALV_HANDLER(N16Click))},
              {"-", "", "", false, {}},
              {"N24", "Предварительный просмотр", "", true, Handler(KALV_HANDLER(N24Click))}});
    QMenu* n14 = add_menu("N14", "Импорт/Экспорт",
             {{"N26", "Импорт из текстового файла в ТЕКУЩУЮ ПодГруппу", "", false, Handler(KALV_HANDLER(N26Click))},
              {"N25", "Экспорт в текстовый файл", "", false, {}},
              {"-", "", "", false, {}},
              {"NImportSheet", "Импорт из таблицы...", "", false, Handler(KALV_HANDLER(NImportSheetClick))}});
    // The export asks for its scope as the "HTML-файл" menu does: one item per scope.
    QMenu* export_sheet = n14->addMenu(QStringLiteral("Экспорт в таблицу..."));
    export_sheet->setObjectName(QStringLiteral("NExportSheet"));
    export_sheet->menuAction()->setObjectName(QStringLiteral("NExportSheet"));
    menu_items_[QStringLiteral("NExportSheet")] = export_sheet->menuAction();
    add_items(export_sheet,
              {{"NExportSubgroup", "по ПодГруппе", "", false, Handler(KALV_HANDLER(NExportSubgroupClick))},
               {"NExportGroup", "по Группе", "", false, Handler(KALV_HANDLER(NExportGroupClick))},
               {"NExportAll", "по всему списку (группы/подгруппы)", "", false, Handler(KALV_HANDLER(NExportAllClick))}});
    // An action straight on the bar with no menu under it, hence the test for menu() in the loop
    // below.
    QAction* n3 = bar->addAction(QStringLiteral("?"));
    n3->setObjectName(QStringLiteral("N3"));
    connect(n3, &QAction::triggered, this, [this] { Run([this] { form_.N3Click(); }); });
    menu_items_[QStringLiteral("N3")] = n3;
    AssignMnemonics(bar->actions());
    for (QAction* top : bar->actions())
        if (top->menu()) AssignMnemonics(top->menu()->actions());
    // QProxyStyle takes ownership of its base style, so it gets a fresh instance made by name, not
    // the style in use. setStyle takes no ownership, so the proxy is parented to the bar.
    auto* alt_style = new AltSelectsMenuBar(QStyleFactory::create(style()->name()));
    alt_style->setParent(bar);
    bar->setStyle(alt_style);
    // F10 opens the first menu, as on every desktop.
    auto* f10 = new QAction(this);
    f10->setObjectName(QStringLiteral("ActionMenuBar"));
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    connect(f10, &QAction::triggered, this, [bar] {
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().constFirst());
    });
    // A shortcut works only once its action is added to a widget, and this action stands in no
    // menu.
    addAction(f10);
    // A checkable action toggles itself when triggered; the form's check marks decide.
    for (const char* name : {"N8", "N9", "N24"}) {
        QAction* action = menu_items_[QString::fromLatin1(name)];
        // Qt toggles the mark before it emits triggered. Run returns without a refresh when an
        // open editor cannot be committed; this second slot, called after the first in connection
        // order, then puts the mark back.
        connect(action, &QAction::triggered, this, [this] { RefreshFromForm(); });
    }
}

}  // namespace kalv::gui

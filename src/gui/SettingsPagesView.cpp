// The pages "Настройка HTML(общ.)" and "Настройка HTML(детали)": every control named after its
// control of the form, bound both ways to the form's settings pages. The details page shows the
// style preview under the style columns; the general page has a button that goes there.
#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/HandlerCall.h"
#include "gui/MainWindow.h"
#include "qt/QtText.h"
#include "gui/StylePreviewPane.h"
#include "settings/HtmlColours.h"

namespace kalv::gui {
namespace {

// Decodes a UTF-8 literal. The Russian captions and hints of this file go through it, while object
// names are plain Latin letters and digits.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Names a new widget and hands it back with its own type, so that creating, naming and storing it
// fit in one expression. The name is read as Latin-1 and the hint as UTF-8; a null hint leaves the
// widget without a tooltip.
template <typename W>
W* Named(W* widget, const char* name, const char* hint = nullptr) {
    widget->setObjectName(QString::fromLatin1(name));
    if (hint) widget->setToolTip(U(hint));
    return widget;
}

// Keeps the order of HtmlColourNames, so the row of a name in a combo or list is its index in that
// table. Sorting the names here, or putting an entry in front, would shift the colour that a
// chosen row stands for.
QStringList ColourNames() {
    QStringList names;
    for (std::string_view name : HtmlColourNames) names << FromCp1251(name);
    return names;
}

QComboBox* ColourCombo(const char* name, const char* hint, QWidget* parent) {
    auto* combo = Named(new QComboBox(parent), name, hint);
    combo->addItems(ColourNames());
    // Qt selects the first entry when items are added to an empty combo, so the selection is
    // cleared after addItems; otherwise the first colour would look chosen before a value is set.
    combo->setCurrentIndex(-1);
    // Room for all 16 colour names without scrolling; Qt shows ten by default.
    combo->setMaxVisibleItems(16);
    return combo;
}

// Shares the details page between the style columns and the style preview until the user moves
// the divide: the columns get what they ask for (the colour lists whole) as long as the preview
// keeps a useful height, and never less than they need; the preview takes the rest, and any
// later growth of the window.
class PreviewSplit : public QObject {
public:
    // The splitter is the QObject parent, so this helper lives exactly as long as the splitter it
    // watches and nobody has to keep or delete it. The stretch factors give extra height to the
    // lower pane alone. Both panes must already be in the splitter, since a stretch factor for a
    // missing pane is dropped.
    explicit PreviewSplit(QSplitter* splitter) : QObject(splitter), splitter_(splitter) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->installEventFilter(this);
        // Dragging the handle emits splitterMoved and setSizes does not, so the sizing done in
        // eventFilter never counts as a move by the user.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { moved_by_user_ = true; });
    }

    // Divides the height again on every show and resize until the user has dragged the handle;
    // from then on the splitter's own rules apply.
    bool eventFilter(QObject*, QEvent* event) override {
        if (!moved_by_user_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
            // The handle takes its thickness out of the height, so only the remainder can be
            // shared.
            const int total = splitter_->height() - splitter_->handleWidth();
            const QWidget* columns = splitter_->widget(0);
            constexpr int kPreviewHeight = 90;
            // With columns that need 300 and ask for 450: a total of 600 gives min(510, 450) = 450
            // and leaves 150 for the preview; 400 gives 310 and leaves 90; 350 would give 260, but
            // the minimum raises it to 300 and leaves 50.
            const int wanted = std::max(columns->minimumSizeHint().height(),
                                        std::min(total - kPreviewHeight, columns->sizeHint().height()));
            // When the total is below the columns' minimum the difference is negative, so the
            // preview's share is held at zero.
            splitter_->setSizes({wanted, std::max(0, total - wanted)});
        }
        // The event is only observed; returning true would keep the splitter from handling its own
        // show and resize.
        return false;
    }

private:
    QSplitter* splitter_;
    // Nothing in the class clears this again, so one drag ends the automatic division for the life
    // of the splitter.
    bool moved_by_user_ = false;
};

// Sets the text colour together with the background: under a dark desktop theme the inherited
// light text would be hard to read on yellow.
void YellowBackground(QLineEdit* edit) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0x00));
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    edit->setPalette(palette);
}

}  // namespace

// Lays the controls out in a grid of three columns and binds them to form_.Settings as they are
// created. The page is returned without a parent, so the caller has to place it in a container
// that takes ownership.
QWidget* MainWindow::BuildGeneralSettingsPage() {
    SettingsPages& p = form_.Settings;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageGeneral"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(6);

    auto* edit5 = Named(new QLineEdit(page), "Edit5");
    edit5->setReadOnly(true);
    YellowBackground(edit5);
    grid->addWidget(new QLabel(U("Имя HTML-файла :  "), page), 0, 0);
    grid->addWidget(edit5, 0, 1, 1, 2);
    bindings_.Edit(edit5, p.Edit5);

    auto* rg1 = Named(new QGroupBox(U("Кодировка : "), page), "RG1");
    auto* rg1_layout = new QHBoxLayout(rg1);
    auto* rg1_group = new QButtonGroup(rg1);
    // The number serves both as the button's id in the group and as the suffix of its object name:
    // "UTF-8", the third item, gets id 2 and the name RG1_2. Without explicit ids QButtonGroup
    // would hand out negative ones, so the order of the items must stay as it is.
    int id = 0;
    for (const char* item : {"windows-1251", "koi8-r", "UTF-8"}) {
        auto* radio = new QRadioButton(U(item), rg1);
        radio->setObjectName(QStringLiteral("RG1_%1").arg(id));
        rg1_group->addButton(radio, id++);
        rg1_layout->addWidget(radio, 1);
    }
    grid->addWidget(rg1, 1, 0, 1, 3);
    bindings_.Radio(rg1_group, p.RG1);

    auto* combo0 = ColourCombo("ComboBox0", "Цвет общего фона HTML-документа.", page);
    grid->addWidget(new QLabel(U("Фон HTML-документа : "), page), 2, 0);
    grid->addWidget(combo0, 2, 1);
    bindings_.Combo(combo0, p.ComboBox0);

    // The sample of the styles is shown on the details page, reached by the ordinary page change.
    auto* show_preview = Named(new QPushButton(U("Образец документа..."), page), "ButtonStylePreview",
                               "Показать образец документа с этими настройками на странице \"Настройка HTML(детали)\"");
    grid->addWidget(show_preview, 2, 2);
    // The index is a position counted from zero, so this line has to follow any change in the
    // order of the pages of tn1_.
    connect(show_preview, &QPushButton::clicked, this, [this] { tn1_->setCurrentIndex(2); });

    auto* edit6 = Named(new QLineEdit(page), "Edit6", "Полное имя файла (внешний редактор HTML)");
    auto* bitbtn5 = Named(new QPushButton(U("Выбрать"), page), "BitBtn5", "Выбрать внешний HTML-редактор");
    grid->addWidget(new QLabel(U("Внешний HTML-редактор :"), page), 3, 0);
    grid->addWidget(edit6, 3, 1);
    grid->addWidget(bitbtn5, 3, 2);
    bindings_.Edit(edit6, p.Edit6);
    connect(bitbtn5, &QPushButton::clicked, this, [this] { Run([this] { form_.BitBtn5Click(); }); });

    auto* extra = new QGroupBox(U("Дополнительные возможности (HTML) : "), page);
    extra->setObjectName(QStringLiteral("GroupBoxSeparate"));
    extra->setToolTip(U("Если отмечены (1) и (2), то весь вывод будет направлен в \"Каталог для размещения\""));
    auto* extra_layout = new QGridLayout(extra);
    auto* check13 = Named(new QCheckBox(U("(1)Для каждой Группы отдельный документ "), extra), "CheckBox13",
                          "Если здесь отмечено, каждая Группа товаров-услуг будет направлена в отдельный HTML-документ");
    auto* check14 = Named(new QCheckBox(U("(2)Для каждой ПодГруппы отдельный документ "), extra), "CheckBox14",
                          "Если здесь отмечено, каждая ПодГруппа товаров-услуг будет направлена в отдельный HTML-документ");
    auto* edit7 = Named(new QLineEdit(extra), "Edit7",
                        "Сюда будут направлены HTML-документы,  если отмечены (1)  и(или)  (2)");
    auto* check16 = Named(new QCheckBox(U("Очищать каталог при каждом формировании HTML-докуметов"), extra),
                          "CheckBox16",
                          "Если здесь отмечено, то \"Каталог для размещения\" будет очищен по маске *.htm,  "
                          "если, также,  отмечены (1) и(или)  (2)");
    extra_layout->addWidget(check13, 0, 0, 1, 2);
    extra_layout->addWidget(check14, 1, 0, 1, 2);
    extra_layout->addWidget(new QLabel(U("Каталог для размещения : "), extra), 2, 0);
    extra_layout->addWidget(edit7, 2, 1);
    extra_layout->addWidget(check16, 3, 0, 1, 2);
    grid->addWidget(extra, 4, 0, 1, 3);
    // These two boxes pass a click handler of the form along with the binding, while CheckBox16
    // below is bound without one.
    bindings_.Check(check13, p.CheckBox13, [this] { Run([this] { CallIfPresent(form_, KALV_HANDLER(CheckBox13Click)); }); });
    bindings_.Check(check14, p.CheckBox14, [this] { Run([this] { CallIfPresent(form_, KALV_HANDLER(CheckBox14Click)); }); });
    bindings_.Edit(edit7, p.Edit7);
    bindings_.Check(check16, p.CheckBox16);

    auto* reserve = new QGroupBox(U("Резерв для следующих версий : "), page);
    reserve->setObjectName(QStringLiteral("GroupBoxReserve"));
    // Disabling the group box disables what is inside it, so CheckBox15 cannot be clicked although
    // it is bound.
    reserve->setEnabled(false);
    auto* reserve_layout = new QVBoxLayout(reserve);
    auto* check15 = Named(new QCheckBox(U("Для каждого товара(услуги) -> отдельный документ с описанием и рисунком"),
                                        reserve),
                          "CheckBox15");
    reserve_layout->addWidget(check15);
    bindings_.TriState(check15, p.CheckBox15);
    grid->addWidget(reserve, 5, 0, 1, 3);

    // The modern document form and the price format it offers.
    auto* check17 = Named(new QCheckBox(U("Современная разметка (HTML5: телефоны, печать, безопасные тексты)"), page),
                          "CheckBox17",
                          "Если здесь отмечено, документы пишутся в HTML5: одна таблица стилей, заголовки, "
                          "оглавление-список, тексты каталога показываются как набраны");
    auto* spin5 = Named(new QSpinBox(page), "SpinEdit5",
                        "Число знаков после запятой в ценах современной разметки; \"как есть\" - общий формат чисел");
    spin5->setRange(kGeneralPriceFormat, kMaxPriceDecimals);
    // Qt shows the special text in place of the number when the value equals the minimum. It
    // therefore belongs to kGeneralPriceFormat only while that constant is the lower end of the
    // range.
    spin5->setSpecialValueText(U("как есть"));
    auto* label5 = new QLabel(U("Знаков в ценах : "), page);
    label5->setBuddy(spin5);
    auto* price_row = new QHBoxLayout;
    price_row->addWidget(label5);
    price_row->addWidget(spin5);
    price_row->addStretch(1);
    grid->addWidget(check17, 6, 0, 1, 2);
    grid->addLayout(price_row, 6, 2);
    bindings_.Check(check17, p.CheckBox17);
    bindings_.Number(spin5, p.SpinEdit5);

    grid->setColumnStretch(1, 1);
    // The controls fill rows 0 to 6; the empty row 7 takes the spare height and keeps them
    // together at the top. A control added in row 7 would need this stretch moved below it.
    grid->setRowStretch(7, 1);
    return page;
}

// Builds the four style columns from one table and puts the preview under them. Besides returning
// a page without a parent, it sets the members style_preview_ and edit_sgrp_, so code that uses
// either has to run after it.
QWidget* MainWindow::BuildDetailSettingsPage() {
    SettingsPages& p = form_.Settings;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageDetails"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(4, 4, 4, 4);
    // The style columns above, the sample of the document below; the user moves the divide.
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QStringLiteral("SplitterStylePreview"));
    // Neither pane can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    outer->addWidget(splitter);
    auto* document = new QGroupBox(U("Документ HTML : "), splitter);
    document->setObjectName(QStringLiteral("GroupBoxDocument"));
    // The columns go in before the preview because PreviewSplit takes widget 0 for the columns and
    // gives the stretch to widget 1.
    splitter->addWidget(document);
    style_preview_ = new StylePreviewPane(form_, splitter);
    style_preview_->setMinimumHeight(80);
    splitter->addWidget(style_preview_);
    // Comes after both panes are added, as its constructor sets their stretch factors. The pointer
    // is not kept: the splitter owns the object.
    new PreviewSplit(splitter);
    auto* columns = new QHBoxLayout(document);
    columns->setSpacing(4);

    // The pointers aim at fields of form_.Settings, so the bindings are given the fields
    // themselves and not copies. The table can be local because the loop dereferences the pointers
    // before the method returns.
    struct Column {
        const char* caption;
        std::string* face;
        std::string* size;
        bool* underline;
        bool* bold;
        bool* italic;
        int* colour;
        int n;  // 1..4: Edit<n>, SpinEdit<n>, ListBox<n>, BitBtn<n>; check boxes 3n-2..3n
    };
    // The rows stand in the order shown from left to right, which is 1, 2, 4, 3. Names and
    // handlers must therefore come from n and never from the position in the table.
    const Column specs[4] = {
        {"Заголовок : ", &p.Edit1, &p.SpinEdit1, &p.CheckBox1, &p.CheckBox2, &p.CheckBox3, &p.ListBox1, 1},
        {"Группа-ПодГруппа : ", &p.Edit2, &p.SpinEdit2, &p.CheckBox4, &p.CheckBox5, &p.CheckBox6, &p.ListBox2, 2},
        {"Таблица : ", &p.Edit4, &p.SpinEdit4, &p.CheckBox10, &p.CheckBox11, &p.CheckBox12, &p.ListBox4, 4},
        {"Заголовок Таблицы : ", &p.Edit3, &p.SpinEdit3, &p.CheckBox7, &p.CheckBox8, &p.CheckBox9, &p.ListBox3, 3},
    };
    for (const Column& c : specs) {
        auto* box = new QGroupBox(U(c.caption), document);
        box->setObjectName(QStringLiteral("GroupBoxStyle%1").arg(c.n));
        auto* v = new QVBoxLayout(box);
        v->setSpacing(3);
        v->setContentsMargins(4, 4, 4, 4);
        // The column's further control.
        switch (c.n) {
            case 1: {
                auto* edit0 = Named(new QLineEdit(box), "Edit0", "Название заголовка формируемого HTML-документа.");
                v->addWidget(edit0);
                bindings_.Edit(edit0, p.Edit0);
                break;
            }
            case 2: {
                // Not bound to a settings field like the extra controls of the other columns; the
                // pointer is kept in a member so that the window can reach the field later.
                edit_sgrp_ = Named(new QLineEdit(box), "EditSGrp", "Название текущей подгруппы");
                edit_sgrp_->setReadOnly(true);
                v->addWidget(edit_sgrp_);
                break;
            }
            case 4: {
                v->addWidget(new QLabel(U("Линии : "), box));
                auto* combo4 = ColourCombo("ComboBox4", "Цвет линий Таблицы", box);
                v->addWidget(combo4);
                bindings_.Combo(combo4, p.ComboBox4);
                break;
            }
            case 3: {
                v->addWidget(new QLabel(U("Фон : "), box));
                auto* combo3 = ColourCombo("ComboBox3", "Цвет фона \"шапки\" Таблицы", box);
                v->addWidget(combo3);
                bindings_.Combo(combo3, p.ComboBox3);
                break;
            }
        }
        const QByteArray n = QByteArray::number(c.n);
        // The joined name is a temporary that lasts until the end of the statement, which is
        // enough because Named copies it into a QString.
        auto* face = Named(new QLineEdit(box), ("Edit" + n).constData());
        face->setReadOnly(true);
        v->addWidget(face);
        bindings_.Edit(face, *c.face);

        auto* size_row = new QHBoxLayout;
        size_row->addWidget(new QLabel(U("Размер ="), box));
        auto* spin = Named(new SettingsSpinBox(box), ("SpinEdit" + n).constData(),
                           "Внимание! Размер шрифта в HTML отличается от размеров шрифтов, принятых в WINDOWS. "
                           "Значение размера в этом окне соответствует принятым в HTML.");
        // HTML font sizes run from 1 to 7. The setting behind this box is a string, unlike the
        // decimals of SpinEdit5.
        spin->setRange(1, 7);
        size_row->addWidget(spin, 1);
        v->addLayout(size_row);
        bindings_.Spin(spin, *c.size);

        // Column 4 starts at 3 * 4 - 2 = 10 and so gets CheckBox10 to CheckBox12, the same fields
        // its row in specs names.
        const int first_check = 3 * c.n - 2;
        const char* check_captions[3] = {"Подчеркнутый", "Жирный", "Наклоннный"};
        // Runs parallel to check_captions: underline, bold, italic. Changing the order of one
        // array alone would bind a caption to the wrong setting.
        bool* check_fields[3] = {c.underline, c.bold, c.italic};
        for (int k = 0; k < 3; ++k) {
            auto* check = Named(new QCheckBox(U(check_captions[k]), box),
                                ("CheckBox" + QByteArray::number(first_check + k)).constData());
            v->addWidget(check);
            bindings_.Check(check, *check_fields[k]);
        }
        v->addWidget(new QLabel(U("Цвет шрифта : "), box));
        auto* list = Named(new QListWidget(box), ("ListBox" + n).constData());
        list->addItems(ColourNames());
        list->setCurrentRow(-1);
        // All 16 colours where there is room; a scroll bar where there is not.
        list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        // The list takes the spare height of its column. Its size hint, which covers the whole
        // contents, is part of the columns' height that PreviewSplit asks for.
        v->addWidget(list, 1);
        bindings_.List(list, *c.colour);

        auto* button = Named(new QPushButton(U("(Шрифт)"), box), ("BitBtn" + n).constData(), "Выбор шрифта");
        v->addWidget(button);
        // The click comes long after the loop and its local table are gone, so the lambdas copy
        // the number instead of referring to c.
        const int which = c.n;
        connect(button, &QPushButton::clicked, this, [this, which] {
            Run([this, which] {
                switch (which) {
                    case 1: form_.BitBtn1Click(); break;
                    case 2: form_.BitBtn2Click(); break;
                    case 3: form_.BitBtn3Click(); break;
                    default: form_.BitBtn4Click(); break;
                }
            });
        });
        // Equal stretch factors share the spare width evenly among the four columns.
        columns->addWidget(box, 1);
    }
    return page;
}

}  // namespace kalv::gui

// The page "Список": groups and subgroups in the upper band, items with their notes below,
// Label1 along the bottom. A splitter (SplitterBands) divides the two bands; it starts with the
// upper band at its designed 169 pixels, and the window keeps where the user leaves it.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/HandlerCall.h"
#include "gui/MainWindow.h"

namespace kalv::gui {
namespace {

using NB = NavigatorButton;

// The group and subgroup navigators offer no Insert button; the items' navigator does.
const std::vector<NB> kGroupButtons = {NB::First, NB::Prior, NB::Next,   NB::Last,
                                       NB::Delete, NB::Post, NB::Cancel, NB::Refresh};
const std::vector<NB> kItemButtons = {NB::First,  NB::Prior, NB::Next,   NB::Last,   NB::Insert,
                                      NB::Delete, NB::Post,  NB::Cancel, NB::Refresh};

QGroupBox* Box(const char* caption, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    return box;
}

}  // namespace

// Makes each table's model, grid and navigator in that order, since each takes the one before it,
// and then lays them out. The models are children of the window, the widgets of the page.
QWidget* MainWindow::BuildListPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("PageList"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    struct GridSpec {
        dbase::DataSource& source;
        const CatalogueTableSpec& table_spec;
        const std::vector<NB>& buttons;
    };
    const GridSpec specs[3] = {{form_.DataSource1, GroupsTableSpec(), kGroupButtons},
                               {form_.DataSource2, SubgroupsTableSpec(), kGroupButtons},
                               {form_.DataSource3, ItemsTableSpec(), kItemButtons}};
    // The boxes start as children of the page; adding them to the band's layout and to the
    // splitter below gives them their final parents.
    QGroupBox* boxes[3] = {Box("Группы : ", page), Box("ПодГруппы : ", page), Box("Услуги, товар :  ", page)};
    for (int i = 0; i < 3; ++i) {
        models_[i] = new TableModel(specs[i].source, GridColumnsOf(specs[i].table_spec), TableRunner(), this);
        grids_[i] = new DataGrid(models_[i], TableRunner(), form_.dialogs(), boxes[i]);
        // Object names count from 1 and the arrays from 0: DBGrid1 is grids_[0].
        grids_[i]->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        navigators_[i] = new Navigator(grids_[i], specs[i].buttons, TableRunner(), boxes[i]);
        navigators_[i]->setObjectName(QStringLiteral("DBNavigator%1").arg(i + 1));
    }
    // Leaving a grid calls the form's exit handler through Run, so an error there is shown and the
    // view refreshes.
    connect(grids_[0], &DataGrid::Exited, this, [this] { Run([this] { form_.DBGrid1Exit(); }); });
    connect(grids_[1], &DataGrid::Exited, this, [this] { Run([this] { form_.DBGrid2Exit(); }); });
    connect(grids_[2], &DataGrid::Exited, this, [this] { Run([this] { form_.DBGrid3Exit(); }); });

    // Upper band: groups (311 wide as designed, more on a wide screen) and subgroups.
    bands_ = new QSplitter(Qt::Vertical, page);
    bands_->setObjectName(QStringLiteral("SplitterBands"));
    // With this off, the splitter stops at the bands' minimum heights, 96 and 120, instead of
    // letting one be dragged shut.
    bands_->setChildrenCollapsible(false);
    auto* band = new QWidget(bands_);
    band->setMinimumHeight(96);
    auto* band_layout = new QHBoxLayout(band);
    band_layout->setContentsMargins(0, 0, 0, 0);
    band_layout->setSpacing(2);
    for (int i = 0; i < 2; ++i) {
        auto* box_layout = new QVBoxLayout(boxes[i]);
        box_layout->setContentsMargins(4, 2, 4, 4);
        box_layout->setSpacing(2);
        box_layout->addWidget(navigators_[i]);
        box_layout->addWidget(grids_[i], 1);
    }
    boxes[0]->setMinimumWidth(200);
    band_layout->addWidget(boxes[0], 2);
    band_layout->addWidget(boxes[1], 3);
    bands_->addWidget(band);

    // Lower area: items, notes, Label1.
    auto* items = boxes[2];
    auto* items_layout = new QGridLayout(items);
    items_layout->setContentsMargins(4, 2, 4, 4);
    items_layout->setSpacing(2);
    items_layout->addWidget(navigators_[2], 0, 0);
    items_layout->addWidget(grids_[2], 1, 0);
    auto* notes = Box("Для заметок : ", items);
    notes->setMinimumWidth(227);
    auto* notes_layout = new QVBoxLayout(notes);
    notes_layout->setContentsMargins(2, 2, 2, 2);
    memo_ = new DataMemo(form_.DataSource3, "INFO", TableRunner(), notes);
    memo_->setObjectName(QStringLiteral("DBMemo1"));
    notes_layout->addWidget(memo_);
    // Column 1, from row 0 over two rows: the notes stand beside both the navigator and the grid.
    // Label1 takes row 2 across both columns.
    items_layout->addWidget(notes, 0, 1, 2, 1);
    label1_ = new QLabel(items);
    label1_->setObjectName(QStringLiteral("Label1"));
    // RefreshFromForm sets the label's colours through its palette; without the fill the
    // background colour would not be painted.
    label1_->setAutoFillBackground(true);
    // With the width ignored, a long caption is cut off and does not widen the window.
    label1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    items_layout->addWidget(label1_, 2, 0, 1, 2);
    items_layout->setRowStretch(1, 1);
    // The notes keep their designed 227 pixels beside a 640-pixel window and grow with a wider one.
    items_layout->setColumnStretch(0, 3);
    // At 3 to 1 the notes' share is a quarter of the width, which passes 227 only from about 908
    // pixels on (4 x 227); below that their minimum width holds.
    items_layout->setColumnStretch(1, 1);
    items->setMinimumHeight(120);
    bands_->addWidget(items);
    bands_->setStretchFactor(0, 0);
    // Extra height from a taller window goes to the items; the upper band keeps its own.
    bands_->setStretchFactor(1, 1);
    bands_->setSizes({169, 10000});
    layout->addWidget(bands_, 1);
    return page;
}

}  // namespace kalv::gui

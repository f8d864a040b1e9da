// The list of a dialog that offers rows to choose one from (Find, the markup check): whole rows
// selected one at a time, not editable, one line a row of the font's height, no row numbers, the
// last column stretched, Tab leaving the list. column_letters gives the first columns' widths in
// letters of the list's font.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <initializer_list>

namespace kalv::gui {

inline void SetUpChoiceList(QTableView* list, std::initializer_list<int> column_letters) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->setTabKeyNavigation(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setStretchLastSection(true);
    const int letter = list->fontMetrics().horizontalAdvance(QLatin1Char('n'));
    int column = 0;
    for (const int letters : column_letters) list->setColumnWidth(column++, letter * letters);
}

}  // namespace kalv::gui

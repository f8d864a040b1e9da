// The model of the Find dialog's list: the matches of one search, in the columns
// Наименование, Примечание, Код, Группа, ПодГруппа. A row is read from the table when it is
// shown, so a million matches cost no widgets and no copies of their texts. The model owns the
// result; Refill runs a search into it between a reset's beginning and end.
#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "catalogue/CatalogueSearch.h"

namespace kalv::gui {

class FindMatchesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FindMatchesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const CatalogueMatches& Matches() const { return matches_; }
    // The matches become what fill leaves in them (fill gets them emptied of the last ones and
    // must not throw: the form's guard catches what a search raises).
    void Refill(const std::function<void(CatalogueMatches&)>& fill);

private:
    const CatalogueMatch& MatchAt(int row) const;  // the last row read is kept

    CatalogueMatches matches_;
    mutable int cached_row_ = -1;
    mutable CatalogueMatch cached_;
};

}  // namespace kalv::gui

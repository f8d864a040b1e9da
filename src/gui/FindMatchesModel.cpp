/*
 * Presents the matches of one search as a flat, read-only table. data turns a cell request into a
 * field of the match that MatchAt reads and keeps, and Refill replaces the whole result inside a
 * model reset, so views drop their old indexes.
 */
#include "gui/FindMatchesModel.h"

#include <limits>

#include "qt/QtText.h"

namespace kalv::gui {

namespace {

// The order here is the order on screen, and kColumns, being last, is their count.
enum Column { kName, kNote, kCode, kGroup, kSubgroup, kColumns };

}  // namespace

FindMatchesModel::FindMatchesModel(QObject* parent) : QAbstractTableModel(parent) {}

int FindMatchesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    constexpr std::size_t kMaxRows = std::numeric_limits<int>::max();
    // Qt counts rows in int, so a larger result is cut to the greatest int.
    return static_cast<int>(std::min(matches_.Size(), kMaxRows));
}

int FindMatchesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant FindMatchesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::TextAlignmentRole && index.column() == kCode)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const CatalogueMatch& match = MatchAt(index.row());
    switch (index.column()) {
        case kName: return FromCp1251(match.name);
        case kNote: return FromCp1251(match.note);
        case kCode:
            // The cell shows the code, while its tooltip shows the item_id.
            return role == Qt::ToolTipRole ? FromCp1251(match.item_id) : FromCp1251(match.code);
        case kGroup: return FromCp1251(match.group_name);
        case kSubgroup: return FromCp1251(match.subgroup_name);
        default: return {};
    }
}

QVariant FindMatchesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    switch (section) {
        case kName: return QStringLiteral("Наименование");
        case kNote: return QStringLiteral("Примечание");
        case kCode: return QStringLiteral("Код");
        case kGroup: return QStringLiteral("Группа");
        case kSubgroup: return QStringLiteral("ПодГруппа");
        default: return {};
    }
}

const CatalogueMatch& FindMatchesModel::MatchAt(int row) const {
    // A view asks for each cell and role separately, so one read serves a whole row. The returned
    // reference holds that row only until another one is asked for.
    if (row != cached_row_) {
        cached_ = matches_[static_cast<std::size_t>(row)];
        cached_row_ = row;
    }
    return cached_;
}

void FindMatchesModel::Refill(const std::function<void(CatalogueMatches&)>& fill) {
    beginResetModel();
    // The same row number means another match after a refill, so the kept row must be forgotten.
    cached_row_ = -1;
    matches_.Clear();
    fill(matches_);
    endResetModel();
}

}  // namespace kalv::gui

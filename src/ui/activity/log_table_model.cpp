/*
 * Feeds activity-log rows to a Qt table view as plain text cells. set_rows swaps the whole list
 * inside a model reset, after which the view asks rowCount and columnCount for the size and data
 * for the cells it paints. Text, colour and alignment are worked out on demand from the one stored
 * list.
 */
#include "ui/activity/log_table_model.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/theme.h"

#include <QBrush>
#include <QColor>

namespace bunkhold::ui {

namespace {
// In column order: the cases in data() and the 5 in columnCount and headerData must change along
// with it.
const char* const HEADINGS[] = {"ID", "User", "Action", "Details", "Timestamp"};
}

LogTableModel::LogTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LogTableModel::set_rows(std::vector<activity::LogRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A valid parent is a cell, and the cells of a flat table have no children.
int LogTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 5;
}

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const auto& r = rows_[std::size_t(index.row())];
    switch (role) {
        // Asks this method again for the cell's display text, so the tooltip follows the column
        // cases below.
        case Qt::ToolTipRole:
            return tooltip_text(data(index, Qt::DisplayRole).toString());
        case Qt::DisplayRole:
            switch (index.column()) {
                case 0:
                    return QString::number(r.log_id);
                case 1:
                    return QString::fromStdString(r.user);
                case 2:
                    return QString::fromStdString(r.action);
                case 3:
                    return QString::fromStdString(r.details);
                case 4:
                    return QString::fromStdString(r.timestamp);
            }
            return {};
        case Qt::BackgroundRole:
            // The stripe follows the position, not the entry: rows 0 and 2 get SURFACE, row 1 gets
            // ROW_STRIPE.
            return QBrush(QColor(index.row() % 2 == 0 ? theme::SURFACE : theme::ROW_STRIPE));
        case Qt::TextAlignmentRole:
            if (index.column() == 0 || index.column() == 4) return int(Qt::AlignCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QString(HEADINGS[section]);
    return {};
}

}  // namespace bunkhold::ui

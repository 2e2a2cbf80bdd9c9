#include "ui/reports/report_table_model.h"

namespace bunkhold::ui {

ReportTableModel::ReportTableModel(const QStringList& headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(headings) {}

void ReportTableModel::set_rows(QList<QString> cells) {
    beginResetModel();
    cells_ = std::move(cells);
    endResetModel();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || headings_.isEmpty() ? 0 : int(cells_.size() / headings_.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cells_[qsizetype(index.row()) * headings_.size() + index.column()];
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size()) return {};
    if (role == Qt::DisplayRole) return headings_[section];
    return {};
}

}  // namespace bunkhold::ui

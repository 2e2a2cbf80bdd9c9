#include "ui/reports/report_table_model.h"

#include <QWidget>

#include <exception>
#include <iostream>

namespace bunkhold::ui {

ReportTableModel::ReportTableModel(const QStringList& headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(headings) {}

void ReportTableModel::set_rows(int rows, CellText cell) {
    beginResetModel();
    rows_ = rows;
    cell_ = std::move(cell);
    more_ = {};
    endResetModel();
}

void ReportTableModel::set_stretches(ReadMore more, CellText cell) {
    beginResetModel();
    cell_ = std::move(cell);
    more_ = {};
    rows_ = 0;
    // The first stretch is read inside the reset; a failure leaves the list empty.
    try {
        rows_ = more();
    } catch (...) {
        endResetModel();
        throw;
    }
    if (rows_ == int(STRETCH)) more_ = std::move(more);
    endResetModel();
}

bool ReportTableModel::canFetchMore(const QModelIndex& parent) const {
    // A list on a tab not shown reads no further: Qt asks a hidden view's model for more once it is laid
    // out, and a shown one asks again as it is scrolled to its end.
    const auto* view = qobject_cast<const QWidget*>(QObject::parent());
    return !parent.isValid() && bool(more_) && (!view || view->isVisible());
}

void ReportTableModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !more_) return;
    int read = 0;
    try {
        read = more_();
    } catch (const std::exception& e) {
        std::cout << "[Reports] Reading more rows: " << e.what() << std::endl;
    }
    if (read < int(STRETCH)) more_ = {};
    if (read <= 0) return;
    beginInsertRows({}, rows_, rows_ + read - 1);
    rows_ += read;
    endInsertRows();
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= headings_.size()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cell_(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headings_.size())
        return {};
    return headings_[section];
}

}  // namespace bunkhold::ui

#pragma once

#include <QAbstractTableModel>

#include <vector>

#include "activity/log_viewer.h"

namespace bunkhold::ui {

// The shown activity-log entries. Holds the rows once and hands the view only what it paints, so a
// log of many thousand entries loads and scrolls quickly.
class LogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The column of the entries' details, the one that takes the table's spare width.
    static constexpr int DETAILS = 3;

    explicit LogTableModel(QObject* parent);

    void set_rows(std::vector<activity::LogRow> rows);
    const std::vector<activity::LogRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<activity::LogRow> rows_;
};

}  // namespace bunkhold::ui

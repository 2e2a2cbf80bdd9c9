#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

namespace bunkhold::ui {

// The rows of one of the analytics page's tables, held as their cells' texts one row after another, every
// cell centred. A large hostel's payment history is tens of thousands of rows: the view asks only for the
// cells it paints, and rows that repeat a text share one string.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ReportTableModel(const QStringList& headings, QObject* parent);

    // Replaces every row; `cells` holds the rows one after another, a cell for each heading.
    void set_rows(QList<QString> cells);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headings_;
    QList<QString> cells_;
};

}  // namespace bunkhold::ui

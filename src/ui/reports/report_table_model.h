#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

namespace bunkhold::ui {

// The rows of one of the analytics page's tables, every cell centred. The model keeps the rows as they were
// read and makes a cell's text only when the view asks for it: a large hostel's payment history is tens of
// thousands of rows, of which the view paints a dozen.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of a row's cell, by row and column.
    using CellText = std::function<QString(int row, int column)>;

    ReportTableModel(const QStringList& headings, QObject* parent);

    // Replaces every row.
    void set_rows(int rows, CellText cell);
    // Replaces every row by `rows`, the texts of whose cells `cell(row, column)` makes.
    template <class Rows, class Cell>
    void show(Rows rows, Cell cell) {
        auto held = std::make_shared<const Rows>(std::move(rows));
        const int count = int(held->size());
        set_rows(count, [held = std::move(held), cell = std::move(cell)](int row, int column) {
            return cell((*held)[std::size_t(row)], column);
        });
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headings_;
    int rows_ = 0;
    CellText cell_;
};

}  // namespace bunkhold::ui

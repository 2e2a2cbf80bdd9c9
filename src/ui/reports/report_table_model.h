#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace bunkhold::ui {

// The rows of one of the analytics page's tables, every cell centred. The model keeps the rows as they were
// read and makes a cell's text only when the view asks for it; a list of tens of thousands of rows (a large
// hostel's payment history), of which the view paints a dozen, is read a stretch at a time as the view
// scrolls to the end of what it holds (Qt's fetchMore).
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The text of a row's cell, by row and column.
    using CellText = std::function<QString(int row, int column)>;
    // Reads the next stretch of rows, keeping them for CellText, and returns how many it read.
    using ReadMore = std::function<int()>;
    // The rows a stretch read by show_stretches holds: as many as a view measures its columns by
    // (QHeaderView::resizeContentsPrecision), so the first stretch gives the columns the widths that every
    // row read at once gave them.
    static constexpr std::size_t STRETCH = 1000;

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

    // Replaces every row by those `read(from, count)` returns, `count` (STRETCH) rows from the `from`-th on,
    // the first stretch at once; `cell(row, column)` makes the texts.
    template <class Row, class Read, class Cell>
    void show_stretches(Read read, Cell cell) {
        auto held = std::make_shared<std::vector<Row>>();
        set_stretches(
            [held, read = std::move(read)] {
                std::vector<Row> more = read(held->size(), STRETCH);
                held->insert(held->end(), std::make_move_iterator(more.begin()),
                             std::make_move_iterator(more.end()));
                return int(more.size());
            },
            [held, cell = std::move(cell)](int row, int column) {
                return cell((*held)[std::size_t(row)], column);
            });
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void set_stretches(ReadMore more, CellText cell);

    QStringList headings_;
    int rows_ = 0;
    CellText cell_;
    ReadMore more_;  // empty once every row is read
};

}  // namespace bunkhold::ui

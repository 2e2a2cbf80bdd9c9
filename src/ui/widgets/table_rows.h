#pragma once

#include <QObject>
#include <QSize>
#include <QStyleOptionViewItem>

#include <memory>

class QAbstractItemView;
class QTimer;
class QTreeView;

namespace bunkhold::ui {

class RowHeightDelegate;

// The options a view's delegate draws a cell of it with, before the cell's own data.
QStyleOptionViewItem cell_option(const QAbstractItemView* view);
// The size of a cell of one line of text as the view's delegate draws it, in the fonts its characters fall
// back to (which the font's own metrics leave out).
QSize text_cell_size(const QAbstractItemView* view, const QString& text, const QFont& font);

// Rows of one height for a list shown a given number of rows high.
//
// Every row is as high as the tallest cell of the list as its delegate draws it, fallback fonts included:
// a currency symbol or a name in another script may be drawn in a font taller than the list's own, and the
// list's own font alone would size the rows for less. The list is then made as high as its header and that
// many of those rows, so that they show whole. A row's cells are read once, when the row comes or changes
// (every row when the whole list is replaced), and each character they show is kept once a font; a change
// of font or style measures the kept characters again without reading the rows. A list hidden in its
// window (on a tab not shown) reads its changed rows when it is shown. The height only grows, so that a
// reload does not make the page jump.
//
// The helper is the view's child; it replaces the view's own item delegate (a list that draws its rows
// itself sizes them itself) and follows the model the view holds when it is attached.
class TableRows : public QObject {
    Q_OBJECT
public:
    // Exactly: the list is that many rows high, more rows scroll. AtLeast: it may be given more.
    enum class Fit { Exactly, AtLeast };

    TableRows(QTreeView* view, int rows, Fit mode);
    ~TableRows() override;

    // Measures the rows and sets the list's height now (it otherwise happens on the next event-loop turn
    // after a change of rows).
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Characters;

    // Marks rows to be read and measures on the next event-loop turn.
    void all_changed();
    void rows_changed(int first, int last);
    void rows_inserted(int first, int last);
    void rows_removed(int first);
    // Measures now, reading the changed rows only if the list is not hidden in its window.
    void refit();
    void read_changed_rows();
    int measure();
    void set_height();

    QTreeView* view_;
    RowHeightDelegate* delegate_;
    int rows_;
    Fit fit_;
    QTimer* timer_;
    std::unique_ptr<Characters> characters_;
};

// Fixes the list's height to show `rows` rows of one line of text, each as high as the tallest of its texts
// as the view's delegate draws them, under its header; more rows scroll. With Fit::AtLeast the list may
// grow taller in its layout.
TableRows* set_rows_high(QTreeView* tree, int rows, TableRows::Fit mode = TableRows::Fit::Exactly);

}  // namespace bunkhold::ui

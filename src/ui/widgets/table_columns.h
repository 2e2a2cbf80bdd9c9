#pragma once

#include <QObject>
#include <QStringList>
#include <Qt>

#include <utility>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QTimer;

namespace bunkhold::ui {

// Sizes a list's columns to their content and gives the table's spare width to one column, so that no
// text is cut while room is left beside it.
//
// Every column is as wide as its heading and its widest cell (measured over the rows the header's
// resize precision allows, so very long lists stay fast), and as wide as its designed width where the
// table has room for it; the stretch column takes whatever is left of the table's width. On a narrow
// table the designed widths give way first, then the stretch column shrinks (unless it is marked with
// may_shrink() or limit_width()), then the columns marked with elide_middle() or may_shrink() share the
// shortfall in proportion to what each can spare, down to their headings or the characters they keep
// (those marked with may_shrink() and no characters to keep then further, down to a few characters); then
// the columns marked with give_way_to_fit() give way if that brings every column into view; only then does
// the horizontal scroll bar appear. The other columns keep their text's width, so a column that tells rows
// apart (an invoice number) is never cut while another can give way.
//
// A cell whose text does not fit shows it elided (in the middle for the columns marked with
// elide_middle(), for file names whose ends tell rows apart; at its end for the others) and shows the
// whole text as its tooltip. Columns are measured again whenever the rows or headings change, and shared
// out again whenever the table changes width; the user may still drag a column wider until the next
// change.
//
// The helper is the view's child and follows the model the view holds when the helper is attached.
class TableColumns : public QObject {
    Q_OBJECT
public:
    static constexpr int LAST = -1;

    // `stretch` is the column that takes the spare width; LAST for the last column.
    explicit TableColumns(QAbstractItemView* view, int stretch = LAST);

    // The designed widths, by column; missing or 0 entries mean none.
    void set_minimum_widths(std::vector<int> widths);
    // Designed widths that follow the table's width instead: its width less `allowance` pixels per column
    // (at least 100) shared out by these weights, by column. Replaces any fixed designed widths.
    void set_minimum_shares(std::vector<double> weights, int allowance = 20);
    // The column keeps exactly this width whatever its content (a picture column); as the stretch column
    // it takes the spare width beside it, so that its width never follows its rows (a free text).
    void fix_width(int column, int width);
    // Text of this column that does not fit is elided in the middle instead of at its end.
    void elide_middle(int column);
    // On a narrow table this column gives way, its text elided at its end (a name, a payment type). With
    // `keep_chars`, it keeps that many average characters (its whole text, when shorter) and the width
    // that shows its heading whole: a name that must still tell rows apart.
    void may_shrink(int column, int keep_chars = 0);
    // A free text of any length (a payment type, a note): the column asks for no more than `chars`
    // characters, a longer text elided at its end, and keeps that width on a narrow table, which scrolls
    // sideways rather than cut it further. It still takes spare width as the stretch column.
    void limit_width(int column, int chars);
    // A column that gives way only where that brings every column into view. On a table too narrow for its
    // columns' text once the others above have given way, the columns marked so give way in the order they
    // were marked, each down to its heading before the next, when together they can spare all that is
    // missing; a text cut is elided as `mode` says, whole in its tooltip. When they cannot, none gives way
    // and the table scrolls sideways as it would without them.
    void give_way_to_fit(int column, Qt::TextElideMode mode = Qt::ElideRight);

    // The widths the view needs, its frame and vertical scroll bar included, measured in one reading of the
    // rows (read even while the view is hidden): `whole` shows every column's heading and text whole (each
    // at most a line of a readable length); `compact` has the columns that may shrink cut back to their
    // headings, the narrowest the view gets while every other column still reads whole.
    struct NeededWidths {
        int whole = 0;
        int compact = 0;
    };
    NeededWidths needed_widths() const;
    // The width of `compact` with the columns that keep characters (may_shrink() with `keep_chars`)
    // keeping `chars` of them instead, and their headings whole: the width a list that gives way in its
    // names asks for before they go below `chars`.
    int width_keeping(int chars) const;
    // The width the view needs to show its headings and, in each column, the sample text given for it
    // whole (each at most a line of a readable length), its frame and vertical scroll bar included: what
    // a list asks for before its rows are known.
    int width_showing(const QStringList& samples) const;

    // Measures the columns and shares out the width now (it otherwise happens on the next event-loop turn
    // after a change of rows).
    void fit();

    // The helper attached to a view, if any.
    static TableColumns* of(const QAbstractItemView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHeaderView* header() const;
    int stretch_column() const;
    void schedule();
    void measure();
    int minimum_width(int column) const;
    bool is_shrinking(int column) const;
    bool is_kept(int column) const;
    int kept_width(int column) const;
    NeededWidths needed_keeping(int chars) const;
    int chrome_width() const;
    bool is_limited(int column) const;
    void apply();
    bool show_cut_text(QEvent* event);

    QAbstractItemView* view_;
    // The viewport the filter watches, kept so that its events can be told apart without asking the view,
    // which may already be half destroyed when the viewport's last events arrive.
    QObject* viewport_;
    QTimer* timer_;
    std::vector<int> minimum_;
    std::vector<double> shares_;
    int share_allowance_ = 20;
    std::vector<int> content_;
    std::vector<int> elided_;
    std::vector<int> shrinking_;
    std::vector<std::pair<int, int>> kept_;     // column, characters
    std::vector<std::pair<int, int>> fixed_;    // column, width
    std::vector<std::pair<int, int>> limited_;  // column, characters
    std::vector<int> fitting_;                  // the columns that give way to fit, in their order
    int stretch_;
    // The rows or headings changed, or the view changed its font, since the last measure that read the
    // rows: showing the view measures again only then.
    bool stale_ = true;
    bool applying_ = false;
};

// Attaches a TableColumns to the view and returns it.
TableColumns* fit_columns(QAbstractItemView* view, std::vector<int> minimum_widths = {},
                          int stretch = TableColumns::LAST);

}  // namespace bunkhold::ui

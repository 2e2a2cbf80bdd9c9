#include "ui/widgets/table_columns.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "ui/widgets/plain_text.h"
#include "ui/widgets/table_rows.h"
#include "ui/widgets/tooltips.h"

namespace bunkhold::ui {

namespace {

// Room on either side of the widest text, so that neighbouring columns do not run together.
constexpr int PADDING = 12;
// The most characters a column asks for in the width that shows a view whole.
constexpr int WIDEST_CHARS = 40;
// The fewest characters a column that may shrink keeps on a table too narrow even for its heading.
constexpr int FEWEST_CHARS = 4;

class MiddleElideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

TableColumns::TableColumns(QAbstractItemView* view, int stretch)
    : QObject(view), view_(view), viewport_(view->viewport()), timer_(new QTimer(this)), stretch_(stretch) {
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &TableColumns::fit);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    viewport_->installEventFilter(this);
    view_->installEventFilter(this);

    QAbstractItemModel* model = view_->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::columnsInserted, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::dataChanged, this, &TableColumns::schedule);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &TableColumns::schedule);
    fit();
}

void TableColumns::set_minimum_widths(std::vector<int> widths) {
    minimum_ = std::move(widths);
    shares_.clear();
    fit();
}

void TableColumns::set_minimum_shares(std::vector<double> weights, int allowance) {
    shares_ = std::move(weights);
    share_allowance_ = allowance;
    minimum_.clear();
    fit();
}

void TableColumns::fix_width(int column, int width) {
    fixed_.emplace_back(column, width);
    fit();
}

void TableColumns::elide_middle(int column) {
    if (std::find(elided_.begin(), elided_.end(), column) != elided_.end()) return;
    elided_.push_back(column);
    view_->setItemDelegateForColumn(column, new MiddleElideDelegate(view_));
    apply();
}

void TableColumns::may_shrink(int column, int keep_chars) {
    if (keep_chars > 0) kept_.emplace_back(column, keep_chars);
    if (!is_shrinking(column)) shrinking_.push_back(column);
    apply();
}

bool TableColumns::is_kept(int column) const {
    return std::any_of(kept_.begin(), kept_.end(), [column](const auto& k) { return k.first == column; });
}

// The width a column that may shrink keeps: its heading's, or the characters it was told to keep, however
// narrow its text (never more than its text needs).
int TableColumns::kept_width(int column) const {
    int width = header()->sectionSizeHint(column) + PADDING;
    for (const auto& [c, chars] : kept_)
        if (c == column) width = std::max(width, view_->fontMetrics().averageCharWidth() * chars + PADDING);
    return width;
}

void TableColumns::limit_width(int column, int chars) {
    limited_.emplace_back(column, chars);
    fit();
}

void TableColumns::give_way_to_fit(int column, Qt::TextElideMode mode) {
    if (std::find(fitting_.begin(), fitting_.end(), column) != fitting_.end()) return;
    fitting_.push_back(column);
    if (mode == Qt::ElideMiddle) view_->setItemDelegateForColumn(column, new MiddleElideDelegate(view_));
    apply();
}

bool TableColumns::is_limited(int column) const {
    return std::any_of(limited_.begin(), limited_.end(),
                       [column](const auto& l) { return l.first == column; });
}

bool TableColumns::is_shrinking(int column) const {
    return std::find(shrinking_.begin(), shrinking_.end(), column) != shrinking_.end();
}

QHeaderView* TableColumns::header() const {
    if (auto* tree = qobject_cast<QTreeView*>(view_)) return tree->header();
    return static_cast<QTableView*>(view_)->horizontalHeader();
}

int TableColumns::stretch_column() const {
    return stretch_ == LAST ? header()->count() - 1 : stretch_;
}

void TableColumns::schedule() {
    stale_ = true;
    timer_->start();
}

void TableColumns::fit() {
    timer_->stop();
    measure();
    apply();
}

void TableColumns::measure() {
    QHeaderView* h = header();
    const int columns = h->count();
    content_.assign(std::size_t(columns), 0);
    // The rows of a hidden view (a tab not shown) are measured when it is shown: a long list's texts cost
    // time to measure.
    const bool rows = view_->isVisible();
    bool read_rows = !view_->model() || view_->model()->rowCount(view_->rootIndex()) == 0;
    for (int c = 0; c < columns; ++c)
        if (!h->isSectionHidden(c)) {
            const int cells = rows ? view_->sizeHintForColumn(c) : -1;
            read_rows = read_rows || cells >= 0;
            content_[std::size_t(c)] = std::max(h->sectionSizeHint(c), cells) + PADDING;
        }
    const int char_width = view_->fontMetrics().averageCharWidth();
    for (const auto& [c, chars] : limited_)
        if (c < columns && !h->isSectionHidden(c))
            content_[std::size_t(c)] =
                std::max(h->sectionSizeHint(c),
                         std::min(content_[std::size_t(c)] - PADDING, char_width * chars)) +
                PADDING;
    for (const auto& [c, width] : fixed_)
        if (c < columns) content_[std::size_t(c)] = width;
    stale_ = !read_rows;
}

int TableColumns::chrome_width() const {
    int chrome = 2 * view_->frameWidth();
    if (view_->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        chrome += view_->verticalScrollBar()->sizeHint().width();
    return chrome;
}

int TableColumns::width_showing(const QStringList& samples) const {
    QHeaderView* h = header();
    const int widest = view_->fontMetrics().averageCharWidth() * WIDEST_CHARS + PADDING;
    int needed = chrome_width();
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const int text = c < samples.size() && !samples[c].isEmpty()
                             ? text_cell_size(view_, samples[c], view_->font()).width()
                             : 0;
        needed += std::min(std::max(h->sectionSizeHint(c), text) + PADDING, widest);
    }
    return needed;
}

TableColumns::NeededWidths TableColumns::needed_widths() const {
    return needed_keeping(0);
}

int TableColumns::width_keeping(int chars) const {
    return needed_keeping(chars).compact;
}

// The needed widths, the columns that keep characters keeping `chars` of them in `compact` (0: as many as
// they were told to keep).
TableColumns::NeededWidths TableColumns::needed_keeping(int chars) const {
    QHeaderView* h = header();
    const int chrome = chrome_width();
    NeededWidths needed{chrome, chrome};
    // A column asks for no more than a line of a readable length: a longer text (a name stored as typed)
    // elides in its cell instead of widening the page.
    const int widest = view_->fontMetrics().averageCharWidth() * WIDEST_CHARS + PADDING;
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c)) continue;
        const int heading = h->sectionSizeHint(c) + PADDING;
        const int whole = std::min(std::max(heading, view_->sizeHintForColumn(c) + PADDING), widest);
        needed.whole += whole;
        const int kept = chars > 0 && is_kept(c)
                             ? std::max(heading, view_->fontMetrics().averageCharWidth() * chars + PADDING)
                             : kept_width(c);
        needed.compact += is_shrinking(c) ? std::min(whole, kept) : whole;
    }
    return needed;
}

int TableColumns::minimum_width(int column) const {
    if (shares_.empty()) return column < int(minimum_.size()) ? minimum_[std::size_t(column)] : 0;
    const double sum = std::accumulate(shares_.begin(), shares_.end(), 0.0);
    if (column >= int(shares_.size()) || sum <= 0) return 0;
    const int room = std::max(100, view_->width() - share_allowance_ * header()->count());
    return int(room * shares_[std::size_t(column)] / sum);
}

void TableColumns::apply() {
    QHeaderView* h = header();
    const int columns = h->count();
    if (applying_ || columns == 0) return;
    if (int(content_.size()) != columns) measure();
    applying_ = true;

    const int available = view_->viewport()->width();
    const int stretch = std::clamp(stretch_column(), 0, columns - 1);
    std::vector<int> widths = content_;
    std::vector<int> extra(std::size_t(columns), 0);
    for (int c = 0; c < columns; ++c)
        if (!h->isSectionHidden(c))
            extra[std::size_t(c)] = std::max(0, minimum_width(c) - content_[std::size_t(c)]);
    const int content_total = std::accumulate(widths.begin(), widths.end(), 0);
    const int extra_total = std::accumulate(extra.begin(), extra.end(), 0);

    if (content_total + extra_total <= available) {
        for (int c = 0; c < columns; ++c) widths[std::size_t(c)] += extra[std::size_t(c)];
        widths[std::size_t(stretch)] += available - content_total - extra_total;
    } else if (content_total <= available) {
        // The designed widths give way, each in proportion, to what the text needs.
        const double share = double(available - content_total) / extra_total;
        for (int c = 0; c < columns; ++c) widths[std::size_t(c)] += int(extra[std::size_t(c)] * share);
    } else {
        // Short of room even for the text: the stretch column shrinks to its heading (unless it is one of
        // the columns that may give way), then the columns that may give way share what is still missing,
        // each in proportion to what it can spare; the rest scrolls.
        int overflow = content_total - available;
        const auto heading = [&](int c) {
            return is_shrinking(c) ? kept_width(c) : h->sectionSizeHint(c) + PADDING;
        };
        const auto spare = [&](int c, int floor) {
            if (c < 0 || c >= columns || h->isSectionHidden(c)) return 0;
            return std::max(0, widths[std::size_t(c)] - floor);
        };
        const bool stretch_shares = is_shrinking(stretch);
        if (!stretch_shares && !is_limited(stretch)) {
            const int give = std::min(spare(stretch, heading(stretch)), overflow);
            widths[std::size_t(stretch)] -= give;
            overflow -= give;
        }
        std::vector<int> yielding;
        for (const auto* marked : {&elided_, &shrinking_})
            for (int c : *marked)
                if ((c != stretch || stretch_shares) && c < columns &&
                    std::find(yielding.begin(), yielding.end(), c) == yielding.end())
                    yielding.push_back(c);
        // First down to their headings; then the columns marked with may_shrink() further, down to a few
        // characters, their headings elided too, rather than scroll a column out of sight.
        const int few_chars = view_->fontMetrics().averageCharWidth() * FEWEST_CHARS + PADDING;
        for (const bool below_heading : {false, true}) {
            std::vector<int> room;
            int spare_total = 0;
            for (int c : yielding) {
                const int floor = below_heading && is_shrinking(c) && !is_kept(c)
                                      ? std::min(heading(c), few_chars)
                                      : heading(c);
                room.push_back(spare(c, floor));
                spare_total += room.back();
            }
            if (overflow <= 0 || spare_total <= 0) continue;
            const int missing = std::min(overflow, spare_total);
            int given = 0;
            for (std::size_t i = 0; i < yielding.size(); ++i) {
                const int give = int(std::int64_t(missing) * room[i] / spare_total);
                widths[std::size_t(yielding[i])] -= give;
                room[i] -= give;
                given += give;
            }
            // What the rounding left over, a pixel from each column that still can spare one, so that the
            // columns end exactly at the table's edge.
            for (std::size_t i = 0; given < missing; i = (i + 1) % yielding.size())
                if (room[i] > 0) {
                    --widths[std::size_t(yielding[i])];
                    --room[i];
                    ++given;
                }
            overflow -= missing;
        }
        // All or nothing: a list that must scroll anyway keeps these columns whole.
        int fitting_spare = 0;
        for (int c : fitting_) fitting_spare += spare(c, heading(c));
        if (overflow > 0 && fitting_spare >= overflow)
            for (int c : fitting_) {
                const int give = std::min(spare(c, heading(c)), overflow);
                widths[std::size_t(c)] -= give;
                overflow -= give;
            }
    }
    for (int c = 0; c < columns; ++c)
        if (!h->isSectionHidden(c)) h->resizeSection(c, widths[std::size_t(c)]);
    applying_ = false;
}

bool TableColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        stale_ = true;
    if (watched == viewport_) {
        if (event->type() == QEvent::Resize) apply();
        // A view measured while hidden (a tab not yet shown) may have read no rows: its rows are measured
        // now, unless the last measure read them and nothing has changed since.
        if (event->type() == QEvent::Show) {
            if (stale_)
                fit();
            else
                apply();
        }
        if (event->type() == QEvent::ToolTip && show_cut_text(event)) return true;
    }
    return QObject::eventFilter(watched, event);
}

bool TableColumns::show_cut_text(QEvent* event) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = view_->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid()) return false;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect cell = view_->visualRect(index);
    if (text.isEmpty() || view_->sizeHintForIndex(index).width() <= cell.width()) {
        QToolTip::hideText();
        return true;
    }
    show_tooltip(help->globalPos(), tooltip_text(text), view_->viewport(), cell);
    return true;
}

TableColumns* TableColumns::of(const QAbstractItemView* view) {
    return view->findChild<TableColumns*>(QString(), Qt::FindDirectChildrenOnly);
}

TableColumns* fit_columns(QAbstractItemView* view, std::vector<int> minimum_widths, int stretch) {
    auto* columns = new TableColumns(view, stretch);
    if (!minimum_widths.empty()) columns->set_minimum_widths(std::move(minimum_widths));
    return columns;
}

}  // namespace bunkhold::ui

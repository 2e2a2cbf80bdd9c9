#include "ui/widgets/table_rows.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <bitset>
#include <map>
#include <utility>

namespace bunkhold::ui {

// The view's delegate, drawing as Qt's own does, with every row as high as the list's tallest text.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), height_));
        return size;
    }
    // The size the cell's own content asks for.
    QSize content_size(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    int height() const { return height_; }
    // Only grows: a reload with lower texts keeps the rows, and the list, as high as before.
    void grow_to(int height) {
        if (height <= height_) return;
        height_ = height;
        emit sizeHintChanged(QModelIndex());
    }

private:
    int height_ = 0;
};

namespace {

// Format and control characters (direction marks, line breaks) are drawn in no font of their own.
bool drawn(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            return true;
    }
}

// The characters shown in one font, each once, after "Ag" for a line of the font's own.
class FontSample {
public:
    void add(const QString& text) {
        const QChar* s = text.constData();
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = s[i].unicode();
            if (QChar::isSurrogate(c)) {
                // A pair is one character; a lone half is drawn as the replacement character.
                if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
                    c = QChar::surrogateToUcs4(s[i], s[i + 1]);
                    ++i;
                } else {
                    c = QChar::ReplacementCharacter;
                }
                if (beyond_.contains(c)) continue;
                beyond_.insert(c);
            } else {
                if (seen_[c]) continue;
                seen_[c] = true;
            }
            if (drawn(c)) text_ += QString::fromUcs4(&c, 1);
        }
    }
    const QString& text() const { return text_; }

private:
    QString text_ = QStringLiteral("Ag");
    std::bitset<0x10000> seen_;  // the characters of the basic plane met
    QSet<char32_t> beyond_;      // the others, and lone surrogate halves as the replacement character
};

}  // namespace

// The characters the list's cells show, by the font they are drawn in: a line's height is that of the fonts
// its characters are drawn in, so that one line of each font's characters measures every cell of the list.
struct TableRows::Characters {
    FontSample own;  // the cells in the view's font
    // The cells in a font of their own (Qt::FontRole), by the font's key.
    std::map<QString, std::pair<QFont, FontSample>> fonts;
    // The rows still to read: every row, or those from `first` to `last` (none while `first` is -1).
    bool all = true;
    int first = -1;
    int last = -1;
    // The line last measured in each font, by the font's key, and its height.
    std::map<QString, std::pair<QString, int>> measured;

    bool stale() const { return all || first >= 0; }
};

TableRows::TableRows(QTreeView* view, int rows, Fit mode)
    : QObject(view),
      view_(view),
      delegate_(new RowHeightDelegate(view)),
      rows_(rows),
      fit_(mode),
      timer_(new QTimer(this)),
      characters_(std::make_unique<Characters>()) {
    view_->setItemDelegate(delegate_);
    view_->setUniformRowHeights(true);
    view_->installEventFilter(this);
    timer_->setSingleShot(true);
    timer_->setInterval(0);
    connect(timer_, &QTimer::timeout, this, &TableRows::refit);
    QAbstractItemModel* model = view_->model();
    const auto in_list = [this](const QModelIndex& parent) { return parent == view_->rootIndex(); };
    connect(model, &QAbstractItemModel::modelReset, this, &TableRows::all_changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, &TableRows::all_changed);
    connect(model, &QAbstractItemModel::columnsInserted, this, &TableRows::all_changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, &TableRows::all_changed);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this, in_list](const QModelIndex& parent, int first, int last) {
                if (in_list(parent)) rows_inserted(first, last);
            });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this, in_list](const QModelIndex& parent, int first) {
                if (in_list(parent)) rows_removed(first);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this, in_list](const QModelIndex& top_left, const QModelIndex& bottom_right) {
                if (in_list(top_left.parent())) rows_changed(top_left.row(), bottom_right.row());
            });
    connect(model, &QAbstractItemModel::headerDataChanged, timer_, [this] { timer_->start(); });
    // A sideways scroll bar takes its height from the rows: the list grows by it while it is shown.
    connect(view_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TableRows::set_height);
    refit();
}

TableRows::~TableRows() = default;

QStyleOptionViewItem cell_option(const QAbstractItemView* view) {
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.widget = view;
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    return option;
}

QSize text_cell_size(const QAbstractItemView* view, const QString& text, const QFont& font) {
    QStyleOptionViewItem option = cell_option(view);
    option.font = font;
    option.fontMetrics = QFontMetrics(font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view);
}

void TableRows::all_changed() {
    characters_->all = true;
    timer_->start();
}

void TableRows::rows_changed(int first, int last) {
    Characters& c = *characters_;
    if (!c.all) {
        c.first = c.first < 0 ? first : std::min(c.first, first);
        c.last = std::max(c.last, last);
    }
    timer_->start();
}

void TableRows::rows_inserted(int first, int last) {
    // The rows still to read after the new ones moved down by as many.
    Characters& c = *characters_;
    if (!c.all && c.first >= 0 && c.last >= first) c.last += last - first + 1;
    rows_changed(first, last);
}

void TableRows::rows_removed(int first) {
    // The rows still to read after the removed ones moved up: they lie between the first removed row and the
    // last one to read.
    Characters& c = *characters_;
    if (c.first > first) c.first = first;
}

void TableRows::read_changed_rows() {
    Characters& c = *characters_;
    const QAbstractItemModel* model = view_->model();
    if (!c.stale() || !model) return;
    const QModelIndex root = view_->rootIndex();
    const int rows = model->rowCount(root);
    const int columns = model->columnCount(root);
    int first = c.first;
    int last = std::min(c.last, rows - 1);
    if (c.all) {
        c.own = {};
        c.fonts.clear();
        first = 0;
        last = rows - 1;
    }
    c.all = false;
    c.first = c.last = -1;
    for (int r = first; r <= last; ++r)
        for (int col = 0; col < columns; ++col) {
            const QModelIndex index = model->index(r, col, root);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QVariant font_data = index.data(Qt::FontRole);
            if (!font_data.isValid()) {
                c.own.add(text);
                continue;
            }
            const QFont font = font_data.value<QFont>();
            c.fonts.try_emplace(font.key(), font, FontSample{}).first->second.second.add(text);
        }
}

int TableRows::measure() {
    Characters& c = *characters_;
    // One line a font: the cells in the view's font and those given the same font share theirs.
    std::map<QString, std::pair<QFont, QString>> lines;
    lines.try_emplace(view_->font().key(), view_->font(), c.own.text());
    for (const auto& [key, sample] : c.fonts) {
        auto [line, added] = lines.try_emplace(key, sample.first, sample.second.text());
        if (!added) line->second.second += sample.second.text();
    }
    int height = 0;
    for (const auto& [key, line] : lines) {
        auto& [text, line_height] = c.measured[key];
        if (text != line.second) {
            text = line.second;
            line_height = text_cell_size(view_, text, line.first).height();
        }
        height = std::max(height, line_height);
    }

    // The first row as its delegates draw it whole, for what a cell shows besides its text (an icon, a
    // check box).
    const QAbstractItemModel* model = view_->model();
    const QModelIndex root = view_->rootIndex();
    if (model && model->rowCount(root) > 0) {
        QStyleOptionViewItem cell = cell_option(view_);
        QStyle* style = view_->style();
        cell.decorationSize = view_->iconSize().isValid()
                                  ? view_->iconSize()
                                  : QSize(style->pixelMetric(QStyle::PM_SmallIconSize),
                                          style->pixelMetric(QStyle::PM_SmallIconSize));
        for (int c = 0; c < model->columnCount(root); ++c) {
            const QModelIndex index = model->index(0, c, root);
            QAbstractItemDelegate* delegate = view_->itemDelegateForIndex(index);
            const QSize size = delegate == delegate_ ? delegate_->content_size(cell, index)
                                                     : delegate->sizeHint(cell, index);
            height = std::max(height, size.height());
        }
    }
    return height;
}

void TableRows::fit() {
    timer_->stop();
    read_changed_rows();
    delegate_->grow_to(measure());
    set_height();
}

void TableRows::refit() {
    // A list on a tab not shown reads its rows when it is shown: a long list's texts cost time to make.
    if (view_->isVisibleTo(view_->window())) read_changed_rows();
    delegate_->grow_to(measure());
    set_height();
}

void TableRows::set_height() {
    int height = rows_ * delegate_->height() + 2 * view_->frameWidth();
    if (!view_->header()->isHidden()) height += view_->header()->sizeHint().height();
    const QScrollBar* bar = view_->horizontalScrollBar();
    const Qt::ScrollBarPolicy policy = view_->horizontalScrollBarPolicy();
    if (policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && bar->maximum() > 0))
        height += bar->sizeHint().height();
    if (fit_ == Fit::Exactly)
        view_->setFixedHeight(height);
    else
        view_->setMinimumHeight(height);
}

bool TableRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_) {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            // The characters are the same; the fonts or the style that draw them changed.
            characters_->measured.clear();
            refit();
        }
        if (event->type() == QEvent::Show && characters_->stale()) fit();
    }
    return QObject::eventFilter(watched, event);
}

TableRows* set_rows_high(QTreeView* tree, int rows, TableRows::Fit mode) {
    return new TableRows(tree, rows, mode);
}

}  // namespace bunkhold::ui

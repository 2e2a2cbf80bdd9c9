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

}  // namespace

TableRows::TableRows(QTreeView* view, int rows, Fit mode)
    : QObject(view), view_(view), delegate_(new RowHeightDelegate(view)), rows_(rows), fit_(mode) {
    view_->setItemDelegate(delegate_);
    view_->setUniformRowHeights(true);
    view_->installEventFilter(this);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, &TableRows::fit);
    const auto schedule = [timer] { timer->start(); };
    QAbstractItemModel* model = view_->model();
    connect(model, &QAbstractItemModel::modelReset, timer, schedule);
    connect(model, &QAbstractItemModel::layoutChanged, timer, schedule);
    connect(model, &QAbstractItemModel::rowsInserted, timer, schedule);
    connect(model, &QAbstractItemModel::dataChanged, timer, schedule);
    connect(model, &QAbstractItemModel::headerDataChanged, timer, schedule);
    connect(model, &QAbstractItemModel::columnsInserted, timer, schedule);
    // A sideways scroll bar takes its height from the rows: the list grows by it while it is shown.
    connect(view_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &TableRows::set_height);
    fit();
}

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

int TableRows::measure() const {
    const auto text_height = [this](const QFont& font, const QString& text) {
        return text_cell_size(view_, text, font).height();
    };
    // A line of the list's own font, for a list that has no rows yet.
    int height = text_height(view_->font(), QStringLiteral("Ag"));

    const QAbstractItemModel* model = view_->model();
    if (!model) return height;
    const QModelIndex root = view_->rootIndex();
    const int rows = model->rowCount(root);
    const int columns = model->columnCount(root);
    // A line's height is that of the fonts its characters are drawn in, so every character the list shows
    // is laid out once, in one line per font of the cells, rather than every cell of a long list.
    struct Sample {
        QFont font;
        QString text;
        QSet<char32_t> seen;
    };
    std::map<QString, Sample> samples;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c, root);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QVariant font_data = index.data(Qt::FontRole);
            const QFont font = font_data.isValid() ? font_data.value<QFont>() : view_->font();
            auto [it, added] = samples.try_emplace(font.key(), Sample{font, QStringLiteral("Ag"), {}});
            for (const char32_t ch : text.toUcs4())
                if (drawn(ch) && !it->second.seen.contains(ch)) {
                    it->second.seen.insert(ch);
                    it->second.text += QString::fromUcs4(&ch, 1);
                }
        }
    for (const auto& [key, sample] : samples)
        height = std::max(height, text_height(sample.font, sample.text));

    // The first row as its delegates draw it whole, for what a cell shows besides its text (an icon, a
    // check box).
    if (rows > 0) {
        QStyleOptionViewItem cell = cell_option(view_);
        QStyle* style = view_->style();
        cell.decorationSize = view_->iconSize().isValid()
                                  ? view_->iconSize()
                                  : QSize(style->pixelMetric(QStyle::PM_SmallIconSize),
                                          style->pixelMetric(QStyle::PM_SmallIconSize));
        for (int c = 0; c < columns; ++c) {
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
    if (watched == view_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        fit();
    return QObject::eventFilter(watched, event);
}

TableRows* set_rows_high(QTreeView* tree, int rows, TableRows::Fit mode) {
    return new TableRows(tree, rows, mode);
}

}  // namespace bunkhold::ui

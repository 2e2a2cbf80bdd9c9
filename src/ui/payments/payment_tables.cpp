#include "ui/payments/payment_tables.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeWidget>

#include <numeric>

namespace bunkhold::ui {

QTreeWidget* make_list_table(QWidget* parent, const QString& object_name) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(object_name);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->header()->setStretchLastSection(false);
    tree->header()->setDefaultAlignment(Qt::AlignCenter);
    return tree;
}

void set_rows_high(QTreeWidget* tree, int rows) {
    const int row = tree->fontMetrics().height() + 6;
    const int header = tree->header()->sizeHint().height();
    tree->setFixedHeight(header + rows * row + 2 * tree->frameWidth() + 2);
}

WeightedColumns::WeightedColumns(QTreeWidget* tree) : QObject(tree), tree_(tree) {
    tree_->installEventFilter(this);
}

void WeightedColumns::set_weights(std::vector<double> weights) {
    weights_ = std::move(weights);
    apply();
}

bool WeightedColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::Resize) apply();
    return QObject::eventFilter(watched, event);
}

void WeightedColumns::apply() {
    const int columns = tree_->columnCount();
    if (columns == 0 || int(weights_.size()) != columns) return;
    const double sum = std::accumulate(weights_.begin(), weights_.end(), 0.0);
    if (sum <= 0) return;
    const int available = std::max(100, tree_->width() - 20 * columns);
    for (int c = 0; c < columns; ++c)
        tree_->setColumnWidth(c, int(available * weights_[std::size_t(c)] / sum));
}

}  // namespace bunkhold::ui

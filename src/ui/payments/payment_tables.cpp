#include "ui/payments/payment_tables.h"

#include <QHeaderView>
#include <QTreeWidget>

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

}  // namespace bunkhold::ui

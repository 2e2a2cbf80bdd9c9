#include "ui/payments/payment_tables.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

namespace bunkhold::ui {

namespace {
template <class View>
View* list_view(QWidget* parent, const QString& object_name) {
    auto* tree = new View(parent);
    tree->setObjectName(object_name);
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->header()->setStretchLastSection(false);
    tree->header()->setDefaultAlignment(Qt::AlignCenter);
    if (auto* box = qobject_cast<QGroupBox*>(parent)) tree->setAccessibleName(box->title());
    return tree;
}
}  // namespace

QTreeWidget* make_list_table(QWidget* parent, const QString& object_name) {
    return list_view<QTreeWidget>(parent, object_name);
}

QTreeView* make_list_view(QWidget* parent, const QString& object_name) {
    return list_view<QTreeView>(parent, object_name);
}

void set_rows_high(QTreeView* tree, int rows) {
    // A row of text as the view's item delegate sizes it, measured before any row exists.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.font = tree->font();
    option.fontMetrics = tree->fontMetrics();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Ag");
    const int row = tree->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), tree).height();
    int height = tree->header()->sizeHint().height() + rows * row + 2 * tree->frameWidth();
    if (tree->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        height += tree->horizontalScrollBar()->sizeHint().height();
    tree->setFixedHeight(height);
}

}  // namespace bunkhold::ui

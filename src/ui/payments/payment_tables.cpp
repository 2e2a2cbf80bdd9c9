/*
 * Builds flat list widgets from one template, so the item-based QTreeWidget and the model-based
 * QTreeView get the same settings. Both public functions only pick the class; a setting changed in
 * list_view reaches both kinds of table.
 */
#include "ui/payments/payment_tables.h"

#include <QGroupBox>
#include <QHeaderView>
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
    // The last section is not stretched, which leaves sharing out the width to the caller.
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

}  // namespace bunkhold::ui

#pragma once

#include <QString>

#include "ui/widgets/table_rows.h"

class QTreeView;
class QTreeWidget;
class QWidget;

namespace bunkhold::ui {

// A plain list table: no tree column, whole rows selected, cells centred unless told otherwise. Inside a
// titled group the table is named after it for screen readers, as Qt names the group's fields.
QTreeWidget* make_list_table(QWidget* parent, const QString& object_name);
// The same table over a model of its own, for lists too long to hold as items.
QTreeView* make_list_view(QWidget* parent, const QString& object_name);

}  // namespace bunkhold::ui

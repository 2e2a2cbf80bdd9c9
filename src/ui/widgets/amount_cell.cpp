/*
 * Writes one amount cell of a tree list, where an empty `amount_error` means the amount is
 * readable and otherwise the error text replaces it through the tooltip.
 */
#include "ui/widgets/amount_cell.h"

#include <QTreeWidgetItem>

#include "store/columns.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/qt_text.h"

namespace bunkhold::ui {

void set_amount_cell(QTreeWidgetItem* item, int column, const QString& amount,
                     const std::string& amount_error) {
    if (amount_error.empty()) {
        item->setText(column, amount);
        return;
    }
    item->setText(column, store::NOT_A_NUMBER_TEXT);
    item->setToolTip(column, tooltip_text(qs(amount_error)));
}

}  // namespace bunkhold::ui

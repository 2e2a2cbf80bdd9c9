#pragma once

#include <QString>

#include <string>

class QTreeWidgetItem;

namespace bunkhold::ui {

// Fills a list's amount cell: `amount` as the list prints it, or, where the stored amount does not read as
// a number (`amount_error`, core's refusal naming the row), "Not a number" with that refusal as the cell's
// tip, so that an unreadable amount never shows as 0.00.
void set_amount_cell(QTreeWidgetItem* item, int column, const QString& amount,
                     const std::string& amount_error);

}  // namespace bunkhold::ui

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "ui/widgets/buttons.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The look shared by the charges page, its tabs and dialogs.
namespace bunkhold::ui::charges_ui {

// The title of every box the page shows.
inline const QString TITLE = "Charges";

// Paints a widget's background in the page colour.
void use_background(QWidget* w);

// An Arial 10 bold label.
// With a buddy the label names that field for screen readers.
QLabel* bold_label(QWidget* parent, const QString& text, QWidget* buddy = nullptr);

// A list with headings only (no tree column), every column centred, about `rows` rows high; the widths
// are the designed ones, widened for the text, the last column filling the table (see TableColumns).
// The student's name in `name_column`, if given, fills the table instead and is the one text that gives
// way on a narrow table, elided with its tooltip down to a length that still tells students apart.
QTreeWidget* make_table(QWidget* parent, const QString& object_name, const QStringList& headings,
                        const std::vector<int>& widths, int rows, int name_column = -1);
// A row of centred cells, not yet in a table; a list adds its rows at once with show_rows().
QTreeWidgetItem* new_row(const QStringList& cells);
// Replaces the table's rows.
void show_rows(QTreeWidget* table, const QList<QTreeWidgetItem*>& rows);

// Places a dialog in the middle of the screen.
void centre_on_screen(QDialog* dialog);

// Amounts in the tabs' rows: two decimals, no separators, no symbol.
QString amount_text(double amount);

}  // namespace bunkhold::ui::charges_ui

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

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

inline const QString BG = theme::BACKGROUND;
inline const QString HEADER_FG = theme::TITLE;
inline const QString BTN_PRIMARY = theme::ACCENT;
inline const QString BTN_OK = theme::SUCCESS;
inline const QString BTN_WARN = theme::YELLOW;
inline const QString BTN_NEUTRAL = theme::TEAL_DARK;
inline const QString BTN_CANCEL = theme::MUTED;
inline const QString BTN_TOGGLE = theme::SLATE_DARK;

// The title of every box the page shows.
inline const QString TITLE = "Charges";

// Paints a widget's background BG.
void use_background(QWidget* w);

// A flat button with white text (black on BTN_WARN).
QPushButton* flat_button(QWidget* parent, const QString& text, const QString& object_name,
                         const QString& background);

// An Arial 10 bold label.
QLabel* bold_label(QWidget* parent, const QString& text);

// A list with headings only (no tree column), every column centred at its width, about `rows` rows high.
QTreeWidget* make_table(QWidget* parent, const QString& object_name, const QStringList& headings,
                        const std::vector<int>& widths, int rows);
// A row of centred cells, not yet in a table; a list adds its rows at once with show_rows().
QTreeWidgetItem* new_row(const QStringList& cells);
// Replaces the table's rows.
void show_rows(QTreeWidget* table, const QList<QTreeWidgetItem*>& rows);

// Places a dialog in the middle of the screen.
void centre_on_screen(QDialog* dialog);

// Amounts in the tabs' rows: two decimals, no separators, no symbol.
QString amount_text(double amount);

}  // namespace bunkhold::ui::charges_ui

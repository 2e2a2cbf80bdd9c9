#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/widgets/buttons.h"
#include "ui/widgets/qt_text.h"
#include "ui/widgets/theme.h"
#include "util/booking_status.h"

class QBoxLayout;
class QFrame;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the bookings windows share: their buttons, lists coloured by status, header bands, label-and-value
// sections and the way a cancellation is run.
namespace bunkhold::ui::booking_style {

using ui::qs;
using ui::ss;
// The currency symbol, a blank and the amount: grouped with two decimals, or whole and grouped.
QString money(double amount);
QString money_whole(double amount);
// The text, or "-" when it is blank.
QString or_dash(const std::string& s);

// A button in Arial 10 bold whose "&" is shown, not taken as a shortcut marker.
QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role);

// A button added to `row` whose click runs `on_click` through the error guard.
QPushButton* add_action(QBoxLayout* row, QWidget* parent, const QString& text, const QString& object_name,
                        ButtonRole role, std::function<void()> on_click);

// A list with the given headings and designed pixel widths, `rows_high` rows tall, its columns fitted to
// the table's width (TableColumns); the last column takes what is left.
QTreeWidget* table(QWidget* parent, const QString& object_name,
                   const std::vector<std::pair<QString, int>>& columns, int rows_high);
// Colours a row by its status; a stored text outside the set leaves it plain.
void colour_row(QTreeWidgetItem* item, std::optional<util::BookingStatus> status);

// A coloured band with one bold white line.
QFrame* header_band(QWidget* parent, const QString& text, const QString& background, int height = 48);

// A titled box of bold labels with their values, in columns of `rows` rows. Value labels are named
// "{prefix}{index}" in the order given.
QGroupBox* section(QWidget* parent, const QString& title,
                   const std::vector<std::pair<QString, QString>>& pairs, int rows, const QString& prefix);

// Runs one cancellation: a refusal is shown as such, any other error as "Error" with "{prefix}{error}".
// `body` returns whether it cancelled (not when the user answered "No"); so does this, false on an error.
bool run_cancellation(QWidget* parent, const std::function<bool()>& body,
                      const QString& prefix = "Cancellation failed: ");

}  // namespace bunkhold::ui::booking_style

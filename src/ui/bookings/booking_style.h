#pragma once

#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QFrame;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace bunkhold::bookings {
class Refusal;
}

// What the bookings windows share: their buttons, lists coloured by status, header bands, label-and-value
// sections and the way a refusal is shown.
namespace bunkhold::ui::booking_style {

inline constexpr const char* GREEN = "#27AE60";
inline constexpr const char* PURPLE = "#8E44AD";
inline constexpr const char* SLATE = "#34495E";
inline constexpr const char* GREY = "#7F8C8D";
inline constexpr const char* RED = "#C0392B";
inline constexpr const char* TEAL = "#16A085";
inline constexpr const char* BLUE = "#2E86C1";

QString qs(const std::string& s);
std::string ss(const QString& s);
// The currency symbol, a blank and the amount: grouped with two decimals, or whole and grouped.
QString money(double amount);
QString money_whole(double amount);
// The text, or "-" when it is blank.
QString or_dash(const std::string& s);

QPushButton* button(QWidget* parent, const QString& text, const QString& object_name,
                    const QString& background, const QString& foreground = "white");

// A button added to `row` whose click runs `on_click` through the error guard.
QPushButton* add_action(QBoxLayout* row, QWidget* parent, const QString& text, const QString& object_name,
                        const QString& background, std::function<void()> on_click,
                        const QString& foreground = "white");

// A list with the given headings and pixel widths, `rows_high` rows tall; the last column stretches.
QTreeWidget* table(QWidget* parent, const QString& object_name,
                   const std::vector<std::pair<QString, int>>& columns, int rows_high);
// Colours a row by its status ("Active", "Allocated", "Cancelled", "Refunded"; others stay plain).
void colour_row(QTreeWidgetItem* item, const std::string& status);

// A coloured band with one bold white line.
QFrame* header_band(QWidget* parent, const QString& text, const QString& background, int height = 48);

// A titled box of bold labels with their values, in columns of `rows` rows. Value labels are named
// "{prefix}{index}" in the order given.
QGroupBox* section(QWidget* parent, const QString& title,
                   const std::vector<std::pair<QString, QString>>& pairs, int rows, const QString& prefix);

// The refusal in a warning or error box over `parent`.
void show_refusal(QWidget* parent, const bookings::Refusal& refusal);

}  // namespace bunkhold::ui::booking_style

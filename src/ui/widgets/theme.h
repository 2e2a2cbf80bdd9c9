#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The look every page shares: its colours, its header with the status line, section titles and buttons.
// A colour literal outside this file is a sign to add it here.
namespace bunkhold::ui::theme {

inline constexpr const char* TITLE = "#2C3E50";  // page titles and values
inline constexpr const char* TEXT = "#2C3E50";
inline constexpr const char* SECTION = "#34495E";  // section titles, secondary text
inline constexpr const char* SUCCESS = "#27AE60";  // status lines, confirming buttons
inline constexpr const char* DANGER = "#E74C3C";   // totals due, refusing buttons
inline constexpr const char* DANGER_DARK = "#C0392B";
inline constexpr const char* ACCENT = "#2E86C1";  // the main action of a page
inline constexpr const char* ACCENT_PRESSED = "#1B4F72";
inline constexpr const char* MUTED = "#7F8C8D";  // secondary buttons, hints
inline constexpr const char* DISABLED = "#BDC3C7";
inline constexpr const char* BACKGROUND = "#F4F6F7";  // page and dialog backgrounds
inline constexpr const char* STRIP = "#ECF0F1";       // summary strips
inline constexpr const char* TEAL = "#16A085";        // the allocate-now header band
inline constexpr const char* WHITE = "white";

}  // namespace bunkhold::ui::theme

namespace bunkhold::ui {

struct PageHeader {
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QLabel* status = nullptr;  // the status line at the right, "Ready" at first
};

// A page's header: its title (Arial 18 bold) at the left and its status line (Arial 10, green) at the right.
PageHeader page_header(QWidget* parent, const QString& title, const QString& title_name = "pageTitle",
                       const QString& status_name = "statusLine");

// A section title inside a form (Arial 11 bold).
QLabel* section_title(QWidget* parent, const QString& text);

// A flat coloured push button with a pointing-hand cursor.
QPushButton* flat_button(QWidget* parent, const QString& text, const QString& object_name,
                         const QString& background, const QString& foreground = theme::WHITE);

}  // namespace bunkhold::ui

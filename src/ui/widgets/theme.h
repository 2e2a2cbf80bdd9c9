#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QColor;
class QWidget;

// The look every page shares: its colours, its header with the status line, section titles and buttons.
// A colour literal outside this file is a sign to add it here.
namespace bunkhold::ui::theme {

inline constexpr const char* TITLE = "#2C3E50";           // page titles and values
inline constexpr const char* SECTION = "#34495E";         // section titles, secondary text
inline constexpr const char* SUCCESS = "#27AE60";         // status lines, confirming buttons
inline constexpr const char* DANGER = "#E74C3C";          // totals due, refusing buttons
inline constexpr const char* DANGER_DARK = "#C0392B";     // cancel buttons, errors in forms
inline constexpr const char* DANGER_DEEP = "#922B21";     // pressed danger buttons
inline constexpr const char* ACCENT = "#2E86C1";          // the main action of a page
inline constexpr const char* ACCENT_PRESSED = "#1B4F72";  // pressed main actions, current-bed text
inline constexpr const char* ACCENT_DARK = "#21618C";
inline constexpr const char* ACCENT_BRIGHT = "#2E86DE";
inline constexpr const char* BLUE = "#3498DB";  // brand panel, links and highlights
inline constexpr const char* BLUE_LIGHT = "#85C1E9";
inline constexpr const char* BLUE_PALE = "#AED6F1";  // pressed current-bed tile
inline constexpr const char* BLUE_WASH = "#D6EAF8";  // current-bed tile
inline constexpr const char* BLUE_MIST = "#EAF2FB";
inline constexpr const char* MUTED = "#7F8C8D";  // secondary buttons, hints
inline constexpr const char* MUTED_LIGHT = "#95A5A6";
inline constexpr const char* GREY = "#A4A9AD";
inline constexpr const char* GREY_SOFT = "#A6ACAF";
inline constexpr const char* GREY_PALE = "#AAB7B8";
inline constexpr const char* GREY_MID = "#808080";
inline constexpr const char* SLATE = "#5D6D7E";
inline constexpr const char* SLATE_DARK = "#566573";  // toggle buttons
inline constexpr const char* DISABLED = "#BDC3C7";    // disabled buttons, borders
inline constexpr const char* BORDER = "#D6DBDF";
inline constexpr const char* BORDER_LIGHT = "#DCDDE1";
inline constexpr const char* LINE = "#E0E5EC";
inline constexpr const char* LINE_LIGHT = "#E5E8E8";
inline constexpr const char* BACKGROUND = "#F4F6F7";  // page and dialog backgrounds
inline constexpr const char* STRIP = "#ECF0F1";       // summary strips
inline constexpr const char* STRIP_COOL = "#ECF0F3";
inline constexpr const char* PANEL = "#F0F2F5";
inline constexpr const char* PANEL_GREY = "#F0F0F0";
inline constexpr const char* PANEL_LIGHT = "#F8F9FA";
inline constexpr const char* PANEL_WHITE = "#FAFAFA";
inline constexpr const char* NEAR_WHITE = "#FDFDFD";
inline constexpr const char* PURE_WHITE = "#FFFFFF";
inline constexpr const char* TEAL = "#16A085";  // the allocate-now header band
inline constexpr const char* TEAL_LIGHT = "#17A589";
inline constexpr const char* TEAL_DARK = "#117A65";     // neutral charge buttons
inline constexpr const char* GREEN_DARK = "#1E8449";    // free-bed tile text
inline constexpr const char* GREEN_PALE = "#A9DFBF";    // pressed free-bed tile
inline constexpr const char* GREEN_WASH = "#D5F5E3";    // free-bed tile
inline constexpr const char* YELLOW = "#F1C40F";        // edit buttons
inline constexpr const char* TOKEN_YELLOW = "#FFCC00";  // beds held by a walk-in token
inline constexpr const char* TOKEN_TEXT = "#5B4500";    // text on token-held beds
inline constexpr const char* AMBER_TEXT = "#7A5C00";
inline constexpr const char* HIGHLIGHT = "#FFEB3B";  // search hits
inline constexpr const char* AMBER_WASH = "#FFF8E1";
inline constexpr const char* ORANGE = "#E67E22";
inline constexpr const char* PURPLE = "#8E44AD";  // walk-in tokens and pre-bookings
// The room map's bed statuses: tile rings, panel headers and badges.
inline constexpr const char* RED_RING = "#A93226";
inline constexpr const char* GREY_RING = "#515A5A";
inline constexpr const char* GREEN_FREE = "#1A8F4E";  // free-bed panel header and figures
inline constexpr const char* GREEN_BADGE_TEXT = "#1A7048";
inline constexpr const char* ORANGE_DARK = "#CA6F1E";
inline constexpr const char* ORANGE_WASH = "#FDEBD0";
inline constexpr const char* BROWN_TEXT = "#784212";
inline constexpr const char* INK = "#1B2631";  // near-black figures and badge text
inline constexpr const char* BLACK = "black";
inline constexpr const char* YELLOW_WASH = "#FCF3CF";  // "Active" booking rows
inline constexpr const char* RED_PALE = "#FADBD8";     // "Cancelled" booking rows
inline constexpr const char* RED_WASH = "#FDEDEC";
inline constexpr const char* MINT_WASH = "#E8F8F5";    // paid rows, allocation history rows
inline constexpr const char* PEACH_WASH = "#FDF2E9";   // student history rows
inline constexpr const char* SKY_WASH = "#EBF5FB";     // booking history rows
inline constexpr const char* CREAM_WASH = "#FEF9E7";   // payment history rows, notice banners
inline constexpr const char* LILAC_WASH = "#F4ECF7";   // charge history rows
inline constexpr const char* SILVER_WASH = "#F2F4F4";  // document history rows
inline constexpr const char* HEADING_ROW = "#ECEFF1";  // heading rows of small lists
inline constexpr const char* OLIVE_TEXT = "#7D6608";   // text on notice banners
inline constexpr const char* RED_MIST = "#FDECEA";
inline constexpr const char* CYAN = "#00D9FF";  // view buttons
inline constexpr const char* LINK = "#0063E4";  // links on the login card
inline constexpr const char* NAVY = "#1A2332";  // form headers and the help sidebar
inline constexpr const char* NAVY_DEEP = "#18222C";
inline constexpr const char* NAVY_DARK = "#1F2A44";
inline constexpr const char* NAVY_MID = "#22304A";
inline constexpr const char* NAVY_FOCUS = "#3E5871";  // focused sidebar entries
inline constexpr const char* BLUE_STRONG = "#2980B9";
inline constexpr const char* GREEN_BRIGHT = "#2ECC71";  // occupancy bars, good alerts
inline constexpr const char* PINK = "#E91E8C";
inline constexpr const char* NAVY_INK = "#1A252F";        // pressed dashboard buttons
inline constexpr const char* ROW_COOL = "#F0F4F8";        // first of alternating panel rows
inline constexpr const char* TOTAL_ROW = "#D5EAF5";       // total rows of the dashboard panels
inline constexpr const char* ALERT_CRITICAL = "#4A1010";  // alert card backgrounds by level
inline constexpr const char* ALERT_WARNING = "#4A2800";
inline constexpr const char* ALERT_INFO = "#0D2D45";
inline constexpr const char* ALERT_GOOD = "#0D3520";
inline constexpr const char* TEXT = TITLE;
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

// Paints the widget's background in one colour (through its palette, so nothing is restyled).
void fill_background(QWidget* w, const QColor& colour);

// A section title inside a form (Arial 11 bold).
QLabel* section_title(QWidget* parent, const QString& text);

// A flat coloured push button with a pointing-hand cursor.
QPushButton* colour_button(QWidget* parent, const QString& text, const QString& object_name,
                           const QString& background, const QString& foreground = theme::WHITE);

}  // namespace bunkhold::ui

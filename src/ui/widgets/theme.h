#pragma once

#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QColor;
class QWidget;

// The look every page shares: its colours, its header with the status line, section titles and buttons.
// A colour literal outside this file is a sign to add it here.
namespace bunkhold::ui::theme {

// Text.
inline constexpr const char* TITLE_TEXT = "#2C3E50";      // page titles and values
inline constexpr const char* SECONDARY_TEXT = "#34495E";  // section titles, secondary text
inline constexpr const char* MUTED = "#7F8C8D";           // hints, secondary and cancel buttons
inline constexpr const char* HINT_TEXT = "#5D6D7E";       // hints under a form's fields
inline constexpr const char* NEUTRAL_TEXT = "#566573";    // plain status lines, out-of-order beds
inline constexpr const char* FAINT_TEXT = "#A4A9AD";      // rows that do not match a search, field borders
inline constexpr const char* SUBTLE_TEXT = "#AAB7B8";     // room types on the room map
inline constexpr const char* STRONG_TEXT = "#1B2631";     // near-black figures and badge text
inline constexpr const char* LINK = "#0063E4";            // links on the login card
inline constexpr const char* ON_FILL = "white";           // text on a coloured fill
inline constexpr const char* ON_LIGHT_FILL = "black";     // text on a light fill
inline constexpr const char* ON_BRAND_SOFT = "#EAF2FB";   // taglines and rules on the brand panel
inline constexpr const char* ON_BRAND_HINT = "#85C1E9";   // hints on the brand panel
inline constexpr const char* EMPTY_NOTE = "#808080";      // "nothing here" notes in place of a list or record
inline constexpr const char* HINT_NOTE = "#808080";       // italic hints and notes beside a form's fields
inline constexpr const char* FIELD_NOTE = "#808080";      // small notes under a settings field
inline constexpr const char* FILE_CAPTION = "#808080";    // a document's file name under its title
inline constexpr const char* DOCUMENT_TEXT = "#000000";   // text of the help's and the policy's text views
inline constexpr const char* RESTRICTED = "#FF0000";      // the "access restricted" notice

// Surfaces.
inline constexpr const char* BACKGROUND = "#F4F6F7";      // page and dialog backgrounds
inline constexpr const char* APP_BG = "#ECF0F3";          // the root window behind every screen
inline constexpr const char* CONTENT_BG = "#ECF0F1";      // the main window's content, summary strips
inline constexpr const char* FORM_BG = "#F0F2F5";         // the student form
inline constexpr const char* PLACEHOLDER_BG = "#F0F0F0";  // an empty photo well
inline constexpr const char* PANEL_LIGHT = "#F8F9FA";     // light panels inside a window
inline constexpr const char* READONLY_BG = "#FAFAFA";     // read-only fields
inline constexpr const char* CARD_BG = "#FDFDFD";         // the login card
inline constexpr const char* SURFACE = "#FFFFFF";         // white panels, dialogs and list rows
inline constexpr const char* HEADER_BAND = TITLE_TEXT;    // the dark header bands of windows
inline constexpr const char* FORM_HEADER = "#1A2332";     // form headers and the help sidebar
inline constexpr const char* DIALOG_HEADER = "#1F2A44";   // the policy dialog's header
inline constexpr const char* TAB_ACTIVE = "#18222C";      // the current section tab
inline constexpr const char* SIDEBAR_HOVER = "#22304A";   // hovered help sidebar entries
inline constexpr const char* SIDEBAR_FOCUS = "#3E5871";   // focused sidebar entries
inline constexpr const char* DASHBOARD_CARD = SECONDARY_TEXT;  // the dashboard's dark cards

// Lines.
inline constexpr const char* BORDER = "#D6DBDF";
inline constexpr const char* CARD_BORDER = "#DCDDE1";   // the login card's ridge
inline constexpr const char* FRAME_BORDER = "#808080";  // framed text views
inline constexpr const char* PHOTO_FRAME = "#000000";   // the frame round a student's photo
inline constexpr const char* DIVIDER = "#E0E5EC";       // section frames, blank chart slices
inline constexpr const char* DISABLED = "#BDC3C7";      // disabled buttons, borders
inline constexpr const char* DISABLED_SOFT = SUBTLE_TEXT;  // the policy dialog's disabled button

// Actions and states.
inline constexpr const char* ACCENT = "#2E86C1";          // the main action of a page
inline constexpr const char* ACCENT_PRESSED = "#1B4F72";  // pressed main actions, current-bed text
inline constexpr const char* ACCENT_ACTIVE = "#21618C";   // the pressed policy button
inline constexpr const char* ACCENT_HOVER = "#2E86DE";    // hovered buttons of the first screens
inline constexpr const char* BRAND = "#3498DB";           // brand panel, links and highlights
inline constexpr const char* INFO = "#2980B9";            // informative dashboard figures
inline constexpr const char* SUCCESS = "#27AE60";         // status lines, confirming buttons
inline constexpr const char* SUCCESS_BRIGHT = "#2ECC71";  // occupancy bars, good alerts
inline constexpr const char* SUCCESS_STRONG = "#1A8F4E";  // free-bed panel header and figures
inline constexpr const char* SUCCESS_TEXT = "#1A7048";    // text on free-bed badges
inline constexpr const char* WARNING = "#F1C40F";         // edit buttons, the selected tile's ring
inline constexpr const char* CAUTION = "#E67E22";         // partly paid, booked beds
inline constexpr const char* PENDING = "#F39C12";         // fees left unpaid, pending payments
inline constexpr const char* CAUTION_STRONG = "#CA6F1E";
inline constexpr const char* CAUTION_TEXT = "#784212";
inline constexpr const char* DANGER = "#E74C3C";          // totals due, refusing buttons
inline constexpr const char* DANGER_STRONG = "#C0392B";   // cancel buttons, errors in forms
inline constexpr const char* DANGER_PRESSED = "#922B21";  // pressed danger buttons, danger notes
inline constexpr const char* DANGER_RING = "#A93226";
inline constexpr const char* NEUTRAL_RING = "#515A5A";
inline constexpr const char* NEUTRAL_SOFT = "#95A5A6";    // reset buttons, quiet figures
inline constexpr const char* NEUTRAL_HOVER = "#A6ACAF";   // hovered secondary buttons of the first screens
inline constexpr const char* SECONDARY_ACTION = HINT_TEXT;  // period buttons of the reports
inline constexpr const char* TOGGLE = NEUTRAL_TEXT;       // toggle buttons
inline constexpr const char* ALLOCATION = "#16A085";      // the allocate-now band, refresh buttons
inline constexpr const char* REFRESH = "#17A589";         // the student list's refresh button
inline constexpr const char* NEUTRAL_ACTION = "#117A65";  // neutral charge buttons
inline constexpr const char* BOOKING = "#8E44AD";         // walk-in tokens and pre-bookings
inline constexpr const char* VIEW_ACTION = "#00D9FF";     // view buttons
inline constexpr const char* CHARGE_FIGURE = "#E91E8C";   // the charges figure of the dashboard
inline constexpr const char* DARK_PRESSED = "#1A252F";    // pressed dashboard buttons
inline constexpr const char* SEARCH_HIT = "#FFEB3B";

// Bed tiles of the choosers.
inline constexpr const char* CURRENT_TILE = "#D6EAF8";
inline constexpr const char* CURRENT_TILE_PRESSED = "#AED6F1";
inline constexpr const char* FREE_TILE = "#D5F5E3";
inline constexpr const char* FREE_TILE_PRESSED = "#A9DFBF";
inline constexpr const char* FREE_TILE_TEXT = "#1E8449";
inline constexpr const char* TOKEN_TILE = "#FFCC00";       // beds held by a walk-in token
inline constexpr const char* TOKEN_TILE_TEXT = "#5B4500";  // text on token-held beds
inline constexpr const char* UNUSABLE_TILE = "#D5D8DC";    // beds a booking cannot move to
inline constexpr const char* BOOKED_TILE = "#F5B7B1";      // booked beds a booking may move to
inline constexpr const char* OPEN_TILE = "#ABEBC6";        // free beds a booking may move to

// Washes: list rows by status or kind, badges and notes.
inline constexpr const char* ROW_STRIPE = PANEL_LIGHT;       // every other row of a plain list
inline constexpr const char* ROW_STRIPE_COOL = "#F0F4F8";    // every other row of the dashboard panels
inline constexpr const char* ROW_TOTAL = "#D5EAF5";          // total rows of the dashboard panels
inline constexpr const char* ROW_HEADING = "#ECEFF1";        // heading rows of small lists
inline constexpr const char* ROW_ACTIVE = "#FCF3CF";         // "Active" booking rows
inline constexpr const char* ROW_ALLOCATED = FREE_TILE;      // "Allocated" booking rows
inline constexpr const char* ROW_CANCELLED = "#FADBD8";      // "Cancelled" booking rows, check-out history
inline constexpr const char* ROW_REFUNDED = CURRENT_TILE;    // "Refunded" booking rows
inline constexpr const char* ROW_PAID = "#E8F8F5";           // paid rows, allocation history rows
inline constexpr const char* ROW_UNPAID = "#FDEDEC";         // unpaid rows
inline constexpr const char* DANGER_WASH = ROW_UNPAID;       // the settings' danger zone
inline constexpr const char* ROW_STUDENT_EVENT = "#FDF2E9";  // student history rows
inline constexpr const char* ROW_BOOKING_EVENT = "#EBF5FB";  // booking history rows
inline constexpr const char* ROW_PAYMENT_EVENT = "#FEF9E7";  // payment history rows, notice banners
inline constexpr const char* ROW_CHARGE_EVENT = "#F4ECF7";   // charge history rows
inline constexpr const char* ROW_DOCUMENT_EVENT = "#F2F4F4";  // document history rows
inline constexpr const char* NOTICE_BG = ROW_PAYMENT_EVENT;  // notice banners
inline constexpr const char* NOTICE_TEXT = "#7D6608";        // text on notice banners
inline constexpr const char* NEUTRAL_WASH = "#E5E8E8";       // the log's total bar, neutral badges
inline constexpr const char* CAUTION_WASH = "#FDEBD0";
inline constexpr const char* NOTE_TEXT = "#7A5C00";          // tips in the help
inline constexpr const char* NOTE_BG = "#FFF8E1";
inline constexpr const char* WARNING_NOTE_BG = "#FDECEA";    // warnings in the help
inline constexpr const char* ALERT_CRITICAL = "#4A1010";     // alert card backgrounds by level
inline constexpr const char* ALERT_WARNING = "#4A2800";
inline constexpr const char* ALERT_INFO = "#0D2D45";
inline constexpr const char* ALERT_GOOD = "#0D3520";

}  // namespace bunkhold::ui::theme

namespace bunkhold::ui {

struct PageHeader {
    QWidget* widget = nullptr;
    QLabel* title = nullptr;
    QLabel* status = nullptr;  // the status line at the right, "Ready" at first
};

// Kinds of label text that many screens share, each with one look written once (in theme.cpp).
enum class TextRole {
    Title,      // titles and values
    Secondary,  // section titles, prompts
    Muted,      // captions and quiet lines
    OnFill,     // white text on a header band or a coloured card
    EmptyNote,  // grey: nothing to list, no record
    Hint,       // grey italic: a hint or a note beside a form's fields
    FieldNote,  // grey 8 pt: a note under a settings field
};

// Where a page's header differs from the plain one.
struct HeaderLook {
    std::optional<TextRole> title_role = TextRole::Title;  // none: the default text colour
    bool centred = false;  // the title alone across the page, 20 pixels above and below
    QString status_text = "Ready";
    QString status_colour = theme::SUCCESS;
    int status_size = 10;  // of the status line's Arial, in points; 0 keeps the page's own font
    QString band{};        // a band of this colour behind the header, its content 16 by 10 pixels in
};

// A page's header: its title (Arial 18 bold) at the left and its status line (Arial 10, green) at the right;
// an empty status_name leaves the status line out.
PageHeader page_header(QWidget* parent, const QString& title, const QString& title_name = "pageTitle",
                       const QString& status_name = "statusLine", const HeaderLook& look = {});

// Paints the widget's background in one colour (through its palette, so nothing is restyled).
void fill_background(QWidget* w, const QColor& colour);

// Gives the label the look of `role`: its "textRole" property, and a sheet whose rule selects it.
void set_text_role(QWidget* label, TextRole role);

// A section title inside a form (Arial 11 bold).
QLabel* section_title(QWidget* parent, const QString& text);

}  // namespace bunkhold::ui

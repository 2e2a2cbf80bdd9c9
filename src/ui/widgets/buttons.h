#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace bunkhold::ui {

// What a button does; it fixes the button's fill and the colour of its text.
enum class ButtonRole {
    Plain,       // the platform's own button, unstyled
    Primary,     // the main action of a page
    Success,     // confirming and adding
    Danger,      // refusing, deleting, leaving
    Cancel,      // cancelling a booking or a form
    Warning,     // editing (dark text on yellow)
    Secondary,   // clearing, resetting, closing
    Neutral,     // refreshing a tab, neutral charge actions
    Toggle,      // switching a state on and off
    Booking,     // walk-in tokens and pre-bookings, opening the room map
    Allocation,  // allocating and refreshing on the room map, opening the bookings
    Refresh,     // the student list's refresh
    Brand,       // opening and downloading files, stepping on in recovery, refreshing the dashboard
    Detail,      // viewing a record's detail
    Period,      // choosing a period in the reports
    Caution,     // bulk actions and clearing every field
    Pending,     // leaving fees unpaid
    Quiet,       // aborting a choice
    Dark,        // refreshing the room map
    Create,      // adding a student from the room map
    View,        // viewing a student's profile (dark text on cyan)
    Charges,     // opening the charges from the dashboard
    Recover,     // opening password recovery (a link on the login card)
    Back,        // stepping back or out of password recovery (dark text on grey)
    Discard,     // clearing a chosen file (white on grey)
    Unverified,  // a record not yet marked verified (dark text on a pale fill)
};

// How much room a button takes: its padding, its font and what it shows when pressed or disabled.
enum class ButtonShape {
    Standard,  // 6 by 16 pixels of padding; darkens when pressed, greys when disabled
    Flat,      // 5 by 10 pixels; its text drops a pixel when pressed
    Compact,   // 5 by 10 pixels, Arial 10 bold
    Band,      // 6 by 14 pixels, Arial 10 bold; greys when disabled
    Fixed,     // 6 pixels all round, Arial 10 bold, exactly `width_chars` wide; no pointing hand
    Link,      // 8 by 10 pixels, Arial 10 bold; darkens when pressed
    Text,      // no fill, the role's text in Segoe UI 9; underlined when focused
    Step,      // at least 130 by 36 pixels, Segoe UI 10 bold; lit under the pointer, ringed when focused;
               // never a dialog's default button
    IconRow,   // a row across its parent: a white surface with a rule below, lit under the pointer or focus;
               // see icon_button
    Card,      // Segoe UI 11 bold, no padding of its own; lit under the pointer, lit and ringed when focused
    Padded,    // 6 by 14 pixels in the font it is given; no pressed or disabled look
};

// A flat coloured push button with a pointing-hand cursor (none for Plain and Fixed), at least `width_chars`
// characters of its font wide when that is above 0 (exactly, for Fixed).
QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role,
                    int width_chars = 0, ButtonShape shape = ButtonShape::Standard);

// An icon row: a square of the role's fill holding the white `icon`, and `text` beside it (Arial 9 bold),
// the button named by `text` for assistive technologies.
QPushButton* icon_button(QWidget* parent, const QString& icon, const QString& text,
                         const QString& object_name, ButtonRole role);

// Gives an existing button the look of `role` and `shape`: it names them in the button's "role" and "shape"
// properties, which the rules of its sheet select.
void style_button(QPushButton* button, ButtonRole role, ButtonShape shape = ButtonShape::Standard);

}  // namespace bunkhold::ui

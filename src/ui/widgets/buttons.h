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
    Booking,     // walk-in tokens and pre-bookings
    Allocation,  // allocating and refreshing on the room map
    Refresh,     // the student list's refresh
    Brand,       // opening and downloading files
    Detail,      // viewing a record's detail
    Period,      // choosing a period in the reports
    Caution,     // bulk actions and clearing every field
    Pending,     // leaving fees unpaid
    Quiet,       // aborting a choice
    Dark,        // refreshing the room map
    Create,      // adding a student from the room map
    View,        // viewing a student's profile (dark text on cyan)
};

// How much room a button takes: its padding, its font and what it shows when pressed or disabled.
enum class ButtonShape {
    Standard,  // 6 by 16 pixels of padding; darkens when pressed, greys when disabled
    Flat,      // 5 by 10 pixels; its text drops a pixel when pressed
    Compact,   // 5 by 10 pixels, Arial 10 bold
    Band,      // 6 by 14 pixels, Arial 10 bold; greys when disabled
};

// A flat coloured push button with a pointing-hand cursor (none for Plain), at least `width_chars`
// characters of its font wide when that is above 0.
QPushButton* button(QWidget* parent, const QString& text, const QString& object_name, ButtonRole role,
                    int width_chars = 0, ButtonShape shape = ButtonShape::Standard);

// Gives an existing button the look of `role` and `shape`: it names them in the button's "role" and "shape"
// properties, which the rules of its sheet select.
void style_button(QPushButton* button, ButtonRole role, ButtonShape shape = ButtonShape::Standard);

}  // namespace bunkhold::ui

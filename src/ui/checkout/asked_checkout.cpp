/*
 * Puts the check-out question to the user and later tests whether the stay is still active, both
 * working from the same AskedCheckout copy and not from the current screen.
 */
#include "ui/checkout/asked_checkout.h"

#include "ui/platform/dialogs.h"
#include "ui/widgets/qt_text.h"

namespace bunkhold::ui {

bool confirm_checkout(QWidget* parent, const AskedCheckout& asked) {
    return platform::ask_yes_no(
        parent, "Confirm Checkout",
        qs("Are you sure you want to checkout " + asked.name + "?\n\nThis action cannot be undone."));
}

// The stay is looked up by its allocation id; the name, room and bed serve the message only.
bool still_active(QWidget* parent, SQLite::Database& db, const AskedCheckout& asked) {
    if (checkout::stay_is_active(db, asked.stay.allocation_id)) return true;
    platform::show_warning(parent, "Stay Not Active",
                           qs("The stay of " + asked.name + " in Room " + asked.stay.room_number + " / Bed " +
                              asked.stay.bed_number + " is no longer active.\n\nNothing was changed."));
    return false;
}

}  // namespace bunkhold::ui

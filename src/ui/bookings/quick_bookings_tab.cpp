/*
 * Shows the token bookings and turns the buttons above them into windows or cancellations. The
 * constructor lays out buttons and table but reads no bookings; load_quick_bookings fills the
 * table, and column 0 of a row holds the id that the details and cancel actions read back. Those
 * actions need a selected row, while fulfilling a token merely uses one if it is there. The
 * booking and fulfil windows report through on_changed, whereas the details window and a completed
 * cancellation reload just this list.
 */
#include "ui/bookings/quick_bookings_tab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>

#include "activity/log_store.h"
#include "bookings/quick_bookings.h"
#include "session/state.h"
#include "ui/bookings/booking_detail_windows.h"
#include "ui/bookings/booking_style.h"
#include "ui/bookings/fulfill_booking_window.h"
#include "ui/bookings/quick_booking_window.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/table_columns.h"
#include "util/booking_status.h"
#include "util/real_text.h"

namespace bunkhold::ui {

using namespace booking_style;

namespace {

// Zero-based position of "Guest" in the column list below (ID 0, Token 1, Guest 2); it must follow
// when a column is added or moved before it.
constexpr int GUEST_COLUMN = 2;
constexpr int GUEST_CHARS = 20;

}  // namespace

QuickBookingsTab::QuickBookingsTab(QWidget* parent, SQLite::Database& db, const QString& username)
    : QWidget(parent), db_(db), username_(username) {
    setObjectName("quickBookingsTab");
    auto* layout = new QVBoxLayout(this);
    auto* actions = new QHBoxLayout();
    add_action(actions, this, QStringLiteral("➕ New Booking"), "newBookingButton", ButtonRole::Success,
               [this] { new_quick_booking(); });
    add_action(actions, this, QStringLiteral("🎫 Fulfill Token"), "fulfillTokenButton", ButtonRole::Booking,
               [this] { fulfill_token(); });
    add_action(actions, this, QStringLiteral("👁 View Details"), "viewDetailsButton", ButtonRole::Detail,
               [this] { view_quick_details(); });
    // The role is read once, while the tab is built, so a later change of role neither adds nor
    // removes these buttons. _cancel_quick_selected reads the role again on each click and passes
    // it to the bookings calls.
    if (session::current_role() == session::ROLE_ADMIN) {
        add_action(actions, this, QStringLiteral("❌ Cancel"), "cancelTokenButton", ButtonRole::Secondary,
                   [this] { _cancel_quick_selected(false); });
        add_action(actions, this, QStringLiteral("💸 Cancel & Refund"), "refundTokenButton",
                   ButtonRole::Cancel, [this] { _cancel_quick_selected(true); });
    }
    actions->addStretch(1);
    add_action(actions, this, QStringLiteral("⟳ Refresh"), "refreshTokensButton", ButtonRole::Allocation,
               [this] { load_quick_bookings(); });
    layout->addLayout(actions);

    // The order of these columns is a contract: load_quick_bookings fills them by position,
    // focused_id reads the id from column 0 and fulfill_token reads the token from column 1.
    table_ = booking_style::table(this, "tokenTable",
                                  {{"ID", 50},
                                   {"Token", 90},
                                   {"Guest", 160},
                                   {"Phone", 110},
                                   {"Beds", 80},
                                   {"Advance", 100},
                                   {"Status", 90},
                                   {"Booked On", 100},
                                   {"Allocation Date", 110},
                                   {"Expected Checkout", 130},
                                   {"Created", 140},
                                   {"Notes", 180}},
                                  18);
    // The guest's name, a free text of any length, gives way (elided, whole in its tooltip) before the
    // token, dates and amounts that tell the rows apart; the notes take what is left.
    TableColumns::of(table_)->may_shrink(GUEST_COLUMN, GUEST_CHARS);
    table_->setAccessibleName("Bookings");
    layout->addWidget(table_, 1);
    // The item carried by the signal is not used; view_quick_details finds the row again through
    // focused_id, just as the button does.
    connect(table_, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded(this, "Error", [this] { view_quick_details(); }); });
}

// Clears the table, then adds one row per callback from list_quick_bookings. Clearing also drops
// the selection, so after a reload the row actions warn until a row is picked again. A
// std::exception is caught and shown here, so callers that reload after a window closes or a token
// is cancelled need no handling of their own for it.
void QuickBookingsTab::load_quick_bookings() {
    table_->clear();
    try {
        bookings::list_quick_bookings(db_, [this](const bookings::QuickBookingRow& r) {
            // Giving the table as parent appends the item and makes the table its owner, which is
            // why nothing here deletes it; clear() does that at the next load.
            auto* item = new QTreeWidgetItem(
                table_,
                QStringList{QString::number(r.quick_booking_id), qs(r.token), or_dash(r.guest_name),
                            or_dash(r.guest_phone), QString::number(r.bed_count), money_whole(r.advance),
                            qs(r.status_text), or_dash(r.booked_date), or_dash(r.allocation_date),
                            or_dash(r.checkout_date), qs(r.created_date), qs(r.notes)});
            colour_row(item, r.status);
        });
    } catch (const std::exception& e) {
        // The rows read before the failure stay listed.
        std::cout << "[load_quick_bookings] " << e.what() << std::endl;
        platform::show_error(this, "Error", QStringLiteral("Failed to load token bookings: ") + e.what());
    }
}

// Id of the row an action should work on, or nothing when no row is highlighted.
std::optional<std::int64_t> QuickBookingsTab::focused_id() const {
    const QTreeWidgetItem* item = table_->currentItem();
    // Qt can keep a current item that is no longer selected, for example after a Ctrl-click takes
    // the highlight away. Without the second test an action could hit a row the user does not see
    // as chosen.
    if (!item || !item->isSelected()) return std::nullopt;
    return item->text(0).toLongLong();
}

// The window deletes itself when closed, so no pointer is kept. on_changed is looked up when the
// window closes, not when it opens, and is tested first because calling an empty std::function
// throws.
void QuickBookingsTab::new_quick_booking() {
    new QuickBookingWindow(this, username_, [this] {
        if (on_changed) on_changed();
    });
}

// Unlike the details and cancel actions, this one needs no selection: without a selected row the
// window still opens, with an empty token instead of the text from column 1.
void QuickBookingsTab::fulfill_token() {
    const QTreeWidgetItem* item = table_->currentItem();
    const QString token = item && item->isSelected() ? item->text(1) : QString();
    new FulfillBookingWindow(
        this, username_,
        [this] {
            if (on_changed) on_changed();
        },
        token);
}

void QuickBookingsTab::view_quick_details() {
    const auto id = focused_id();
    if (!id) {
        platform::show_warning(this, "Pick one", "Select a booking first.");
        return;
    }
    new QuickBookingDetailWindow(this, db_, username_, *id, [this] { load_quick_bookings(); });
}

// Cancels the selected token, with or without a refund, in a fixed order: check, question,
// cancellation, log entry, message. An exception in one step skips the steps after it, so a
// cancellation that throws is neither logged nor announced as done.
void QuickBookingsTab::_cancel_quick_selected(bool refund) {
    const auto id = focused_id();
    if (!id) {
        platform::show_warning(this, "Pick one", "Select a booking first.");
        return;
    }
    const std::string role = session::current_role();
    const std::string user = ss(username_);
    // Only a done cancellation reloads: answering "No" leaves the list and its focused row as they were.
    const bool cancelled = run_cancellation(this, [&] {
        // Has to come before the question, which names the token from this result and not from the
        // table cell.
        const auto token = bookings::check_token_cancellation(db_, role, *id, refund);
        // Both values go into one arg call, which fills %1 and %2 in a single pass, so a percent
        // sign inside the token text is not taken for a placeholder.
        const QString question =
            QString(
                "Are you sure you want to %1 token %2?\n\nAll booked beds for this token "
                "will be released.")
                .arg(refund ? "REFUND and cancel" : "CANCEL", qs(token.token));
        if (!platform::ask_yes_no(this, "Confirm", question)) return false;
        // The id, role and refund flag are handed over again because the question may have stood
        // open for a while; the log entry and message then use what this call returns, not the
        // earlier check.
        const auto done = bookings::cancel_quick_booking(db_, user, role, *id, refund);
        const std::string new_status = util::booking_status_text(done.new_status);
        activity::log_action(user, "Quick Booking " + new_status,
                             "Token " + done.token + " (qid=" + std::to_string(*id) +
                                 ", advance=" + util::real_text(done.advance) + ")");
        platform::show_info(this, "Done", qs("Token " + done.token + " marked as " + new_status + "."));
        return true;
    });
    if (cancelled) load_quick_bookings();
}

}  // namespace bunkhold::ui

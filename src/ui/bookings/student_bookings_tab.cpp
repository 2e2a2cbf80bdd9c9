/*
 * Lists student bookings by status, search text and an optional fixed student, and starts the
 * actions on the selected one. The filter widgets are read only when load_bookings runs, and each
 * load is logged and replaces all rows. Every row action goes through begin_action, which logs the
 * attempt and finds the id in column 0; editing and allocating go on through active_booking, which
 * reads the booking afresh and lets only an Active one pass. The windows opened here get
 * load_bookings as their callback, and a completed cancellation calls it directly.
 */
#include "ui/bookings/student_bookings_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "bookings/student_bookings.h"
#include "session/state.h"
#include "ui/allocation/allocate_now_window.h"
#include "ui/bookings/booking_detail_windows.h"
#include "ui/bookings/booking_style.h"
#include "ui/bookings/booking_window.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/guard.h"
#include "util/booking_status.h"
#include "util/real_text.h"

namespace bunkhold::ui {

using namespace booking_style;

// Builds the filters, buttons and table but loads nothing, so the list is empty until
// load_bookings is called. The focus student is fixed here for the life of the tab and narrows
// every load; no widget on the tab clears it.
StudentBookingsTab::StudentBookingsTab(QWidget* parent, SQLite::Database& db, const QString& username,
                                       std::optional<std::int64_t> focus_student_id)
    : QWidget(parent), db_(db), username_(username), focus_student_id_(focus_student_id) {
    setObjectName("studentBookingsTab");
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout();
    status_ = new QComboBox(this);
    status_->setObjectName("bookingStatusFilter");
    // "All" must stay the first entry, because load_bookings takes index 0 to mean no status
    // filter and parses the text of the others.
    status_->addItem("All");
    for (util::BookingStatus status : util::booking_statuses())
        status_->addItem(util::booking_status_text(status));
    // Preselects Active, so a first load leaves out the other statuses. No signal of the combo or
    // the search box is connected here: a changed filter takes effect at the next load.
    status_->setCurrentText(util::booking_status_text(util::BookingStatus::Active));
    auto* status_label = new QLabel("Status:", this);
    status_label->setBuddy(status_);
    search_ = new QLineEdit(this);
    search_->setObjectName("bookingSearch");
    search_->setFixedWidth(platform::char_width(search_, 28));
    auto* search_label = new QLabel("Search:", this);
    search_label->setBuddy(search_);
    filters->addWidget(status_label);
    filters->addWidget(status_);
    filters->addWidget(search_label);
    filters->addWidget(search_);
    add_action(filters, this, QStringLiteral("🔍 Apply"), "applyBookingsButton", ButtonRole::Primary,
               [this] { load_bookings(); });
    // Runs the same load as Apply, so it also picks up a status or search text changed since the
    // last load.
    add_action(filters, this, QStringLiteral("⟳ Refresh"), "refreshBookingsButton", ButtonRole::Allocation,
               [this] { load_bookings(); });
    filters->addStretch(1);
    layout->addLayout(filters);

    auto* actions = new QHBoxLayout();
    add_action(actions, this, QStringLiteral("👁 View Details"), "viewBookingButton", ButtonRole::Detail,
               [this] { view_booking(); });
    add_action(actions, this, QStringLiteral("✏ Edit Booking"), "editBookingButton", ButtonRole::Warning,
               [this] { edit_booking(); });
    add_action(actions, this, QStringLiteral("🛏 Allocate Now"), "allocateNowButton", ButtonRole::Success,
               [this] { allocate_now(); });
    // Read once, while the tab is built; cancel_selected reads the role again on each click and
    // passes it to the bookings calls.
    if (session::current_role() == session::ROLE_ADMIN) {
        add_action(actions, this, QStringLiteral("❌ Cancel"), "cancelBookingButton", ButtonRole::Secondary,
                   [this] { cancel_selected(false); });
        add_action(actions, this, QStringLiteral("💸 Refund & Cancel"), "refundBookingButton",
                   ButtonRole::Cancel, [this] { cancel_selected(true); });
    }
    actions->addStretch(1);
    layout->addLayout(actions);

    // load_bookings fills these columns by position and selected_id reads the booking id back from
    // column 0, so a change of order has to be made in all three places.
    table_ = booking_style::table(this, "bookingTable",
                                  {{"ID", 60},
                                   {"Student", 170},
                                   {"Room / Bed", 120},
                                   {"Type", 90},
                                   {"Status", 90},
                                   {"Booked On", 100},
                                   {"Alloc Date", 100},
                                   {"Expected Checkout", 130},
                                   {"Total", 90},
                                   {"Advance", 90},
                                   {"Token", 90}},
                                  18);
    table_->setAccessibleName("Student Bookings");
    layout->addWidget(table_, 1);
    // Takes the same path as the View Details button, including the log entry made by
    // begin_action.
    connect(table_, &QTreeWidget::itemDoubleClicked, this,
            [this] { guarded(this, "Error", [this] { view_booking(); }); });
}

// Builds the filter from the widgets, logs it, then replaces the rows. Exceptions are not caught
// here but passed to the caller. Since the table is cleared before the query, a failed query
// leaves the list empty, not showing old rows.
void StudentBookingsTab::load_bookings() {
    // The text serves both the log and the parser, while the index decides whether it is parsed at
    // all: at index 0 the log says "All" and the filter carries no status.
    const std::string shown_status = ss(status_->currentText());
    // The first entry is "All": no status.
    bookings::BookingFilter filter{
        status_->currentIndex() > 0 ? util::parse_booking_status(shown_status) : std::nullopt,
        ss(search_->text()), focus_student_id_};
    // Written before the query, so a load that fails is recorded too, as is each reload after a
    // cancellation. With "All", the search "ali" and no focus student it reads "Status filter: All
    // | Search query: 'ali' | Focused student ID: None".
    activity::log_action(session::current_user(), "Load Bookings",
                         "Status filter: " + shown_status + " | Search query: '" + filter.search +
                             "' | Focused student ID: " +
                             (focus_student_id_ ? std::to_string(*focus_student_id_) : std::string("None")));
    table_->clear();
    for (const auto& r : bookings::list_student_bookings(db_, filter)) {
        // The table owns the item from here on, and clear() deletes it at the next load. Room and
        // bed share one cell: room "12" with bed 3 shows as "R12 / B3".
        auto* item = new QTreeWidgetItem(
            table_,
            QStringList{QString::number(r.booking_id), qs(r.student_name),
                        qs("R" + r.room_number + " / B" + std::to_string(r.bed_number)), qs(r.booking_type),
                        qs(r.status_text), qs(r.booked_on), qs(r.allocation_date), qs(r.expected_checkout),
                        money_whole(r.total), money_whole(r.advance), or_dash(r.token)});
        colour_row(item, r.status);
    }
}

std::optional<std::int64_t> StudentBookingsTab::selected_id() const {
    const QTreeWidgetItem* item = table_->currentItem();
    // A current item is not enough, since Qt can keep one after its highlight has been removed;
    // the action must apply to a row the user sees as selected.
    if (!item || !item->isSelected()) return std::nullopt;
    return item->text(0).toLongLong();
}

// The log entry comes before the test for a selection, so a click without one is recorded as well,
// with nothing after "Booking ID: ".
std::optional<std::int64_t> StudentBookingsTab::begin_action(const std::string& action) {
    const auto id = selected_id();
    activity::log_action(session::current_user(), action,
                         "Booking ID: " + (id ? std::to_string(*id) : std::string()));
    if (!id) platform::show_warning(this, "Pick one", "Select a booking first.");
    return id;
}

// Skips active_booking on purpose of scope: details open for a booking of any status, while
// editing and allocating are limited to Active ones.
void StudentBookingsTab::view_booking() {
    const auto id = begin_action("View Booking Details");
    if (!id) return;
    new BookingDetailWindow(this, db_, username_, *id, [this] { load_bookings(); });
}

// Common gate for editing and allocating. No selection and a wrong status each give a warning, but
// a booking that can no longer be read ends the action without a message. `verb` completes the
// sentence: "edited" gives "Only Active bookings can be edited."
std::optional<bookings::BookingState> StudentBookingsTab::active_booking(const std::string& action,
                                                                         const QString& title,
                                                                         const QString& verb) {
    const auto id = begin_action(action);
    if (!id) return std::nullopt;
    // Reads the stored booking instead of trusting the status cell, which shows the state at the
    // last load and may be out of date.
    auto state = bookings::read_booking_state(db_, *id);
    if (!state) return std::nullopt;
    if (state->status != util::BookingStatus::Active) {
        platform::show_warning(
            this, title,
            QString("Only Active bookings can be %1. This one is '%2'.").arg(verb, qs(state->status_text)));
        return std::nullopt;
    }
    return state;
}

void StudentBookingsTab::edit_booking() {
    const auto state = active_booking("Edit Booking", "Cannot edit", "edited");
    if (!state) return;
    // The student and booking ids both come from the state just read, so the window opens on the
    // booking that passed the check.
    new BookingWindow(
        this, username_, state->student_id, [this] { load_bookings(); }, state->booking_id);
}

void StudentBookingsTab::allocate_now() {
    const auto state = active_booking("Allocate Now", "Cannot allocate", "allocated");
    if (!state) return;
    // This window is given the student's id as text, not the booking id; the booking served only
    // to prove that it is Active and to name the student.
    new AllocateNowWindow(this, username_, QString::number(state->student_id), [this] { load_bookings(); });
}

// Cancels the selected booking, with or without a refund. The callback returns true only after the
// cancellation, its log entry and its message are through; a missing booking, a "No" or a booking
// that is no longer active returns false and leaves the list alone.
void StudentBookingsTab::cancel_selected(bool refund) {
    const auto id = begin_action(refund ? "Refund & Cancel" : "Cancel Booking");
    if (!id) return;
    const std::string role = session::current_role();
    const std::string user = ss(username_);
    // Only a done cancellation reloads: answering "No" leaves the list and its focused row as they were.
    const bool cancelled = run_cancellation(this, [&] {
        // Asked first so that the user is not questioned about a booking for which there is
        // nothing to cancel; an empty result ends the action without a message here.
        const auto state = bookings::check_booking_cancellation(db_, role, *id, refund);
        if (!state) return false;
        const QString question = QString(
                                     "Are you sure you want to %1 booking #%2?\n\nBed will be freed and the "
                                     "student will become Inactive.")
                                     .arg(refund ? "REFUND and cancel" : "CANCEL")
                                     .arg(*id);
        if (!platform::ask_yes_no(this, "Confirm", question)) return false;
        // The booking may have changed while the question was open, so this result is tested
        // again, and an empty one is reported instead of being logged as a cancellation.
        const auto done = bookings::cancel_booking(db_, user, role, *id, refund);
        if (!done) {
            platform::show_warning(this, "No booking", "This booking is not active.");
            return false;
        }
        // Second entry for a completed cancellation: begin_action logged the click under the
        // session's current user, and this one records the outcome under username_.
        activity::log_action(user, std::string("Booking ") + util::booking_status_text(done->new_status),
                             "Booking " + std::to_string(*id) + " student " +
                                 std::to_string(done->student_id) + " (type=" + done->booking_type +
                                 ", advance=" + util::real_text(done->advance) + ", reason=manual cancel)");
        platform::show_info(this, "Done", qs(bookings::cancelled_booking_text(*done)));
        return true;
    });
    if (cancelled) load_bookings();
}

}  // namespace bunkhold::ui

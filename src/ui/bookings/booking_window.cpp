/*
 * Opens, fills and saves one student's booking, either new or existing. The constructor connects,
 * runs the opening checks, builds both halves and then loads the lists and any stored values, in
 * that order, because each step uses what the one before it made. Choosing a room type passes its
 * prices from the chooser through this window to the terms editor, which works out the rent. A
 * save gathers the fields into one input for the bookings code and closes the window only when it
 * succeeds, which tells the opener.
 */
#include "ui/bookings/booking_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "bookings/booking_settings.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/bookings/booking_style.h"
#include "ui/platform/dialogs.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/room_bed_chooser.h"
#include "ui/widgets/stay_terms_editor.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/refusal.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace booking_style;

namespace {

QDate qdate(const util::Date& d) {
    return QDate(d.year(), int(d.month()), int(d.day()));
}

}  // namespace

BookingWindow::BookingWindow(QWidget* parent, const QString& username, std::int64_t student_id,
                             std::function<void()> on_close, std::optional<std::int64_t> existing_booking_id)
    : BookingPopup(parent, "bookingWindow", std::move(on_close)),
      username_(username),
      student_id_(student_id),
      existing_id_(existing_booking_id) {
    setWindowTitle("Booking");
    resize(1100, 760);
    setStyleSheet(QString("#bookingWindow { background: %1; }").arg(theme::BACKGROUND));
    // Shown before the checks, so that a refusal or an error has a visible window to appear over.
    // The call returns at once, and the opener learns the outcome through on_close.
    show();
    const std::string existing = existing_id_ ? std::to_string(*existing_id_) : std::string("None");
    activity::log_action(ss(username_), "Open Booking Window",
                         "Student ID: " + std::to_string(student_id_) + ", Existing Booking ID: " + existing);
    bool ok = false;
    guarded(this, "Error", [&] {
        db_.emplace(store::connect_direct());
        if (!open_checks()) return;
        // While this is set, choosing the stored room type does not recalculate the rent of an
        // existing booking.
        loading_ = true;
        build_ui();
        load_meal_plans();
        load_room_types();
        if (stored_) load_stored_values();
        loading_ = false;
        // Worked out once here, when the dates, terms and prices are in place.
        terms_->update_totals();
        ok = true;
    });
    // Cleared again because an exception inside the guard skips the line that normally does it.
    loading_ = false;
    // The flag is set as the last step, so a refused opening and an exception both end here, and
    // on_close is not called for a window that never opened.
    if (!ok) {
        close_silently_soon();
        return;
    }
    // Until this is set _save does nothing, which covers the short time a failed window is still
    // on screen.
    opened_ = true;
    activity::log_action(session::current_user(),
                         std::string("Open Booking Window") + (stored_ ? " (Edit)" : ""),
                         "Student ID: " + std::to_string(student_id_) + ", booking=" + existing);
}

BookingWindow::~BookingWindow() = default;

// Gets the student and, for an existing booking, its stored values, and keeps both for the build
// and load steps. Only a refusal is handled here; other errors pass up to the constructor's guard,
// and either way the window closes.
bool BookingWindow::open_checks() {
    try {
        auto start = bookings::start_pre_booking(*db_, student_id_, existing_id_);
        student_ = std::move(start.student);
        stored_ = std::move(start.stored);
    } catch (const Refusal& r) {
        show_refusal(this, r);
        return false;
    }
    return true;
}

// ---- building ----

void BookingWindow::build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header_band(
        this, qs(std::string(stored_ ? "✏ Edit Booking" : "📌 Booking") + " — " + student_.full_name), theme::HEADER_BAND));
    auto* halves = new QHBoxLayout();
    halves->setContentsMargins(10, 10, 10, 10);
    halves->addWidget(build_left(this), 1);
    halves->addWidget(build_right(this), 1);
    layout->addLayout(halves, 1);
}

// Builds the student's details, the terms editor with its two added rows, and the buttons. The
// values set here are those of a new booking; load_stored_values replaces them later for an
// existing one.
QWidget* BookingWindow::build_left(QWidget* parent) {
    auto* box = new QGroupBox("Booking Details", parent);
    auto* v = new QVBoxLayout(box);
    v->addWidget(section(box, "Student",
                         {{"Name", qs(student_.full_name)},
                          {"College", or_dash(student_.college)},
                          {"Roll No", or_dash(student_.roll_number)},
                          {"Phone", or_dash(student_.phone)},
                          {"Email", or_dash(student_.email)},
                          {"Status", qs(student_.status)}},
                         3, "studentValue"));

    StayTermsEditor::Options o;
    o.frame = StayTermsEditor::Frame::Boxes;
    o.period_title = QStringLiteral("Booking Period");
    o.money_title = QStringLiteral("Financials");
    o.amount_text = QStringLiteral("0");
    o.number_chars = 16;
    o.advance = StayTermsEditor::Advance::Editable;
    // A new cycle starts the stay days again at 1, and the check-out follows that day on either cycle.
    o.cycle_change.monthly_checkout_days = 1;
    o.days_below_one_count_as_one = true;
    o.totals_name = QStringLiteral("totalsLine");
    o.totals_placeholder = "Total: " + qs(util::money(session::get_currency(), 0));
    o.totals_point_size = 11;
    o.totals_colour = theme::DANGER_STRONG;
    o.totals_text = [](const std::optional<allocation::RentQuote>& q) {
        return bookings::booking_totals_text(q, session::get_currency());
    };
    terms_ = new StayTermsEditor(box, std::move(o));
    // Reads the members at each call, so the editor sees the prices of the room type chosen last
    // without being told again.
    terms_->prices = [this] { return std::optional(allocation::RoomPrices{daily_price_, monthly_price_}); };
    // A new booking cannot start before today. An existing one that began earlier has this limit
    // lowered when it is loaded.
    terms_->start_field()->setMinimumDate(qdate(util::Date::today()));
    auto* booking_date = new QLineEdit(qs(util::today()), terms_);
    booking_date->setObjectName("bookingDate");
    booking_date->setReadOnly(true);
    terms_->add_period_row("Booking Date (today):", booking_date, true);
    method_ = new QComboBox(terms_);
    method_->setObjectName("paymentMethod");
    for (const char* m : bookings::PAYMENT_METHODS) method_->addItem(m);
    terms_->add_money_row("Payment Method:", method_);
    // Only a starting value: for an existing booking the stored advance is written over it.
    terms_->set_advance(bookings::get_default_advance(*db_));
    v->addWidget(terms_);

    auto* buttons = new QHBoxLayout();
    add_action(buttons, box, stored_ ? QStringLiteral("💾 Update Booking") : QStringLiteral("✅ Save Booking"),
               "saveBookingButton", ButtonRole::Success, [this] { _save(); });
    add_action(buttons, box, "Close", "closeButton", ButtonRole::Secondary, [this] { _close(); });
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);

    return box;
}

// Sets up the room and bed chooser inside a scroll area. The chooser asks for rooms and beds
// through the two callbacks, which query the database at each call, so they must not run once
// finish has reset the connection.
QWidget* BookingWindow::build_right(QWidget* parent) {
    auto* box = new QGroupBox("Room Selection", parent);
    auto* outer = new QVBoxLayout(box);
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The booking's own room and bed go into the queries, so the bed it already holds can come
    // back marked as current. Both are empty for a new booking.
    const std::optional<std::int64_t> own_room =
        stored_ ? std::optional<std::int64_t>(stored_->room_id) : std::nullopt;
    const std::optional<std::int64_t> own_bed =
        stored_ ? std::optional<std::int64_t>(stored_->bed_id) : std::nullopt;
    RoomBedChooser::Options o;
    o.rooms_of_type = [this, own_room](std::int64_t room_type_id) {
        std::vector<RoomBedChooser::RoomEntry> out;
        for (const auto& r : bookings::load_booking_rooms(*db_, room_type_id, own_room))
            out.push_back({r.room_id, bookings::booking_room_entry(r), r.available_beds});
        return out;
    };
    o.beds_of_room = [this, own_bed](std::int64_t room_id) {
        std::vector<RoomBedChooser::BedEntry> out;
        // A bed numbered 2 is listed as "Bed 2", or as "Bed 2 (current)" when it is the one this
        // booking holds.
        for (const auto& b : bookings::load_booking_beds(*db_, room_id, own_bed))
            out.push_back({b.bed_id,
                           qs("Bed " + std::to_string(b.bed_number) + (b.current ? " (current)" : "")),
                           true,
                           {}});
        return out;
    };
    o.bed_view = RoomBedChooser::BedView::RadioList;
    o.bed_name_prefix = QStringLiteral("bedRadio_");
    o.beds_info = RoomBedChooser::BedsInfo::Available;
    o.grouped_prices = true;
    o.dash_for_empty_description = true;
    o.description_width = 320;
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    chooser_ = new RoomBedChooser(inner, *db_, std::move(o));
    // Set before load_room_types runs, so that a type chosen while the list loads already brings
    // its prices.
    chooser_->on_room_type_chosen = [this] { _on_room_type_select(); };
    column->addWidget(chooser_);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return box;
}

void BookingWindow::load_meal_plans() {
    terms_->set_meals(allocation::load_meal_choices(*db_));
}

void BookingWindow::load_room_types() {
    chooser_->load_room_types(true);
}

// Puts a stored booking into the fields. The order matters: the room type comes before the
// amounts, so that the stored rent has the last word, and the cycle comes before the stay days,
// since a change of cycle can start them again at 1.
void BookingWindow::load_stored_values() {
    const auto& b = *stored_;
    // Lowers the earliest start to the stored date when that is past, so that the old date still
    // fits the field. A later date, or one that cannot be parsed, leaves today as the limit.
    if (auto d = util::Date::parse(b.allocation_date))
        if (*d < util::Date::today()) terms_->start_field()->setMinimumDate(qdate(*d));
    terms_->set_dates(b.allocation_date, b.expected_checkout);
    terms_->choose_meal(b.meal_id);
    // Each choice depends on the one before it. If the type or the room is no longer offered, the
    // rest is skipped and the user has to choose again, while the other values still load.
    if (chooser_->choose_room_type(b.room_type_id) && chooser_->choose_room(b.room_id))
        chooser_->choose_bed(b.bed_id);
    terms_->set_cycle(b.cycle);
    terms_->set_stay_days(b.stay_days);
    terms_->set_rent(b.rent);
    terms_->set_deposit(b.deposit);
    terms_->set_advance(b.advance);
    // An empty method leaves the first entry selected. So does one that is not in the list,
    // because the box is not editable.
    if (!b.payment_method.empty()) method_->setCurrentText(qs(b.payment_method));
}

// ---- choosing ----

void BookingWindow::_on_room_type_select() {
    const auto prices = chooser_->prices();
    // With no prices to read, the earlier ones and the rent stay as they are.
    if (!prices) return;
    daily_price_ = prices->daily;
    monthly_price_ = prices->monthly;
    // Skipped only while a stored booking is loading, which protects its agreed rent. A new
    // booking gets its rent even during loading, and a later choice by the user recalculates it in
    // both cases.
    if (!loading_ || !stored_) terms_->refresh_rent();
}

// ---- saving and closing ----

void BookingWindow::_save() {
    // The connection is empty once the window has begun to close, so a late click must not go on
    // to use it.
    if (!opened_ || !db_) return;
    // Stops before any field is read if the window holds a date that does not pass the check.
    if (!dates_are_valid(this)) return;
    bookings::PreBookingInput in;
    in.student_id = student_id_;
    in.existing_booking_id = existing_id_;
    in.room_id = chooser_->room_id();
    in.bed_id = chooser_->bed_id();
    if (auto meal = terms_->meal()) in.meal_id = meal->meal_id;
    in.allocation_date = terms_->start();
    in.expected_checkout = terms_->checkout();
    in.cycle = terms_->cycle();
    // The day count and the three amounts go on as text, so reading and judging them is left to
    // save_pre_booking.
    in.stay_days = terms_->stay_days_text();
    in.rent = terms_->rent_text();
    in.deposit = terms_->deposit_text();
    in.advance = terms_->advance_text();
    in.payment_method = ss(method_->currentText());
    const std::string user = ss(acting_user(username_));
    in.username = user;

    bookings::SavedPreBooking saved;
    // After either kind of failure the window stays open with everything the user entered. A
    // refusal is only shown, while any other error is also written to the activity log.
    try {
        saved = bookings::save_pre_booking(*db_, in);
    } catch (const Refusal& r) {
        show_refusal(this, r);
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Booking failed: ") + QString::fromUtf8(e.what()));
        activity::log_action(user, "Booking Failed", e.what());
        return;
    }
    // The saved record, not the existing id, decides which message appears. Token and amounts are
    // taken from it too, so the user and the log see what was stored.
    if (saved.created) {
        activity::log_action(user, "Booking Created",
                             "Student " + std::to_string(student_id_) + ", token " + saved.token +
                                 ", total " + util::real_text(saved.total) + ", advance " +
                                 util::real_text(saved.advance));
        platform::show_info(this, "Booked",
                            QString("Booking saved successfully.\n\nToken Number : %1\nBed reserved. Student "
                                    "status: Booked.\nAdvance Paid : %2")
                                .arg(qs(saved.token), money(saved.advance)));
    } else {
        activity::log_action(user, "Booking Updated", "Booking " + std::to_string(saved.booking_id));
        platform::show_info(this, "Updated", "Booking updated successfully.");
    }
    // Reached only after a successful save. It releases the connection and calls on_close, so the
    // opener can reload with the new data.
    _close();
}

}  // namespace bunkhold::ui

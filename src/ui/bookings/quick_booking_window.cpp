/*
 * Takes a walk-in booking: optional guest details, a choice of free beds, an advance and stay
 * dates go into one booking call, which yields a token to hand to the guest. A single database
 * connection, opened by the constructor, serves the settings, the bed list and the booking itself.
 * Beds flow from the store into beds_, then through the room filter into checkboxes, while the
 * choices live apart in ticks_, keyed by bed id. That separation lets a selection survive
 * filtering and refreshing, and lets one booking span several rooms. Reloading replaces beds_ and
 * prunes ticks_ before anything is redrawn, and booking reads the selection back through both.
 */
#include "ui/bookings/quick_booking_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <set>

#include "activity/log_store.h"
#include "bookings/booking_settings.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/bookings/booking_style.h"
#include "ui/platform/box_loops.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/acting_user.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/plain_text.h"
#include "ui/widgets/refusal_box.h"
#include "ui/widgets/theme.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace booking_style;

namespace {
// The width is given in characters and measured on the new widget itself, so it has to exist
// before it can be sized.
QLineEdit* entry(QWidget* parent, const QString& name, int chars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(platform::char_width(e, chars));
    return e;
}
// The buddy link ties the label to its field for keyboard mnemonics and assistive technology. The
// field must already exist, which is why the form code creates its inputs before their labels.
QLabel* buddy_label(QWidget* parent, const QString& text, QWidget* field) {
    auto* l = text_label(text, parent);
    l->setBuddy(field);
    return l;
}
}  // namespace

// The order matters: the connection is opened first because _build_ui reads the default advance
// and token length through it, and beds are loaded last because that needs the filter, bed layout
// and counter. If the connection fails, db_ stays empty and the window is still built, with
// fallback values and no beds.
QuickBookingWindow::QuickBookingWindow(QWidget* parent, const QString& username,
                                       std::function<void()> on_close)
    : BookingPopup(parent, "quickBookingWindow", std::move(on_close)) {
    username_ = acting_user(username, qs(session::current_user()));
    setWindowTitle(QStringLiteral("📌 New Booking"));
    resize(860, 680);
    setMinimumSize(780, 620);
    setStyleSheet(QString("#quickBookingWindow { background: %1; }").arg(theme::CONTENT_BG));
    // The window's one connection serves its settings, its beds and its booking.
    guarded(this, "Error", [this] { db_.emplace(store::connect_direct()); });
    _build_ui();
    if (db_) guarded(this, "Error", [this] { _load_available_beds(); });
    activity::log_action(ss(username_), "Open New Booking", "Opened quick / walk-in booking window");
    show();
}

QuickBookingWindow::~QuickBookingWindow() = default;

void QuickBookingWindow::_build_ui() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* band = header_band(this, QStringLiteral("📌 New Booking (Walk-in / Token)"), theme::HEADER_BAND, 44);
    // The cast is not checked at run time, so this relies on header_band giving the band a box
    // layout.
    auto* band_row = static_cast<QBoxLayout*>(band->layout());
    add_action(band_row, this, QStringLiteral("✕ Close"), "closeButton", ButtonRole::Cancel,
               [this] { _close(); });
    add_action(band_row, this, QStringLiteral("✅ Book Now"), "bookNowButton", ButtonRole::Success,
               [this] { _book_now(); });
    layout->addWidget(band);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(12, 8, 12, 8);
    layout->addLayout(body, 1);

    auto* guest = new QGroupBox("Guest Information (optional)", this);
    auto* g = new QGridLayout(guest);
    name_ = entry(guest, "guestName", 28);
    cnic_ = entry(guest, "guestCnic", 22);
    phone_ = entry(guest, "guestPhone", 28);
    notes_ = entry(guest, "guestNotes", 22);
    g->addWidget(buddy_label(guest, "Name:", name_), 0, 0);
    g->addWidget(name_, 0, 1);
    g->addWidget(buddy_label(guest, "CNIC:", cnic_), 0, 2);
    g->addWidget(cnic_, 0, 3);
    g->addWidget(buddy_label(guest, "Phone:", phone_), 1, 0);
    g->addWidget(phone_, 1, 1);
    g->addWidget(buddy_label(guest, "Notes:", notes_), 1, 2);
    g->addWidget(notes_, 1, 3);
    g->setColumnStretch(4, 1);
    body->addWidget(guest);

    auto* beds = new QGroupBox("Select Available Beds", this);
    auto* b = new QVBoxLayout(beds);
    auto* bar = new QHBoxLayout();
    filter_ = new QComboBox(beds);
    filter_->setObjectName("roomFilter");
    filter_->setMinimumWidth(platform::char_width(filter_, 16));
    // Added before the change signal is connected further down: the first item of an empty combo
    // box becomes current and would otherwise trigger a drawing before the bed area exists. The
    // exact text is also compared in _render_beds and _select_whole_room, so it must be the same
    // everywhere.
    filter_->addItem("All Rooms");
    bar->addWidget(buddy_label(beds, "Filter Room:", filter_));
    bar->addWidget(filter_);
    add_action(bar, beds, QStringLiteral("✓ Select Whole Room"), "selectRoomButton", ButtonRole::Primary,
               [this] { _select_whole_room(); });
    add_action(bar, beds, QStringLiteral("✗ Clear"), "clearButton", ButtonRole::Secondary,
               [this] { _clear_selection(); });
    add_action(bar, beds, QStringLiteral("⟳ Refresh"), "refreshBedsButton", ButtonRole::Allocation,
               [this] { _load_available_beds(); });
    bar->addStretch(1);
    b->addLayout(bar);
    auto* scroll = new QScrollArea(beds);
    scroll->setWidgetResizable(true);
    // The fixed height makes a long bed list scroll inside this box instead of pushing the payment
    // and date groups down.
    scroll->setFixedHeight(240);
    bed_area_ = new QWidget(scroll);
    bed_area_->setObjectName("bedArea");
    bed_area_->setStyleSheet(QString("#bedArea { background: %1; }").arg(theme::SURFACE));
    bed_layout_ = new QVBoxLayout(bed_area_);
    scroll->setWidget(bed_area_);
    b->addWidget(scroll);
    count_ = new QLabel("0 bed(s) selected", beds);
    count_->setObjectName("selectionCount");
    count_->setFont(platform::font("Arial", 10, true));
    b->addWidget(count_);
    body->addWidget(beds);
    connect(filter_, &QComboBox::currentTextChanged, this,
            [this] { guarded(this, "Error", [this] { _render_beds(); }); });

    auto* payment = new QGroupBox("Payment", this);
    auto* p = new QHBoxLayout(payment);
    advance_ = entry(payment, "advanceEntry", 14);
    // Without a connection the field starts from 0.0. It is only a starting value, which the
    // operator can overwrite.
    advance_->setText(qs(util::real_text(db_ ? bookings::get_default_advance(*db_) : 0.0)));
    p->addWidget(buddy_label(payment, qs("Advance Amount (" + session::get_currency() + "):"), advance_));
    p->addWidget(advance_);
    auto* hint = new QLabel(QString("(Default advance and token length are set on the Bookings page's "
                                    "\"⚙ Settings\" tab. Token length: %1 digits)")
                                .arg(db_ ? bookings::get_token_length(*db_) : bookings::DEFAULT_TOKEN_LENGTH),
                            payment);
    hint->setObjectName("advanceHint");
    set_text_role(hint, TextRole::Hint);
    hint->setWordWrap(true);
    p->addWidget(hint, 1);
    body->addWidget(payment);

    auto* dates = new QGroupBox("Dates", this);
    auto* d = new QHBoxLayout(dates);
    booked_date_ = entry(dates, "bookedDate", 12);
    booked_date_->setText(qs(util::today()));
    booked_date_->setReadOnly(true);
    allocation_date_ = new DateField(dates);
    allocation_date_->setObjectName("allocationDate");
    allocation_date_->set_date(util::Date::today());
    checkout_date_ = new DateField(dates);
    checkout_date_->setObjectName("expectedCheckout");
    // A fixed 365 days, not a calendar year: from 1 January 2023 it gives 1 January 2024, but from
    // 1 January 2024, a leap year, it gives 31 December 2024.
    checkout_date_->set_date(util::Date::today().add_days(365));
    d->addWidget(buddy_label(dates, "Booked Date:", booked_date_));
    d->addWidget(booked_date_);
    d->addWidget(buddy_label(dates, "Allocation Date:", allocation_date_));
    d->addWidget(allocation_date_);
    d->addWidget(buddy_label(dates, "Expected Checkout:", checkout_date_));
    d->addWidget(checkout_date_);
    d->addStretch(1);
    body->addWidget(dates);
    body->addStretch(1);
}

void QuickBookingWindow::_load_available_beds() {
    if (!db_) return;
    beds_ = bookings::load_available_beds(*db_);
    // Rebuilds the selection from the fresh list: beds still available keep their tick, new ones
    // start unticked and vanished ones are dropped. With beds 1 and 2 ticked and beds 2 and 3 now
    // loaded, the result is 2 ticked and 3 unticked.
    std::map<std::int64_t, bool> kept;
    for (const auto& bed : beds_) {
        auto it = ticks_.find(bed.bed_id);
        kept[bed.bed_id] = it != ticks_.end() && it->second;
    }
    ticks_ = std::move(kept);

    // The set removes duplicates and sorts room numbers as text, so "10" is listed before "2".
    std::set<std::string> rooms;
    for (const auto& bed : beds_) rooms.insert(bed.room_number);
    // Read before the combo box is cleared, since clearing loses the current choice.
    const QString current = filter_->currentText();
    {
        // Clearing and refilling would emit text changes and redraw the beds on the way; blocked,
        // they lead to the single _render_beds call below.
        const QSignalBlocker block(filter_);
        filter_->clear();
        filter_->addItem("All Rooms");
        for (const auto& r : rooms) filter_->addItem(qs("Room " + r));
        // findText gives -1 when the chosen room has no available bed left, and the filter then
        // falls back to "All Rooms".
        const int i = filter_->findText(current);
        filter_->setCurrentIndex(i < 0 ? 0 : i);
    }
    _render_beds();
}

void QuickBookingWindow::_render_beds() {
    // Taken out at once, so that no box of the previous drawing is found as the room's.
    while (QLayoutItem* item = bed_layout_->takeAt(0)) {
        // Taking an item out of the layout does not delete its widget, so both are disposed of
        // separately. For the trailing stretch, widget() is null.
        platform::discard_widget(item->widget());
        delete item;
    }
    const QString filter = filter_->currentText();
    // These pointers refer into beds_ and are valid only until the next load replaces it, so they
    // must not be kept beyond this call.
    std::vector<const bookings::AvailableBed*> shown;
    for (const auto& bed : beds_)
        if (filter == "All Rooms" || filter == qs("Room " + bed.room_number)) shown.push_back(&bed);
    if (shown.empty()) {
        auto* none = new QLabel("No available beds.", bed_area_);
        none->setObjectName("noBedsLabel");
        set_text_role(none, TextRole::Hint);
        bed_layout_->addWidget(none);
        bed_layout_->addStretch(1);
        _update_selection_count();
        return;
    }
    // The beds come ordered by room number (as text) and bed number, so each room's beds are together.
    std::size_t i = 0;
    // Each pass handles one run of equal room numbers, from i up to but not including end. For
    // rooms 101, 101, 102 the first run is 0 to 2, titled "2 available", and the second is 2 to 3.
    // A room whose beds were not adjacent would get several groups.
    while (i < shown.size()) {
        const std::string room = shown[i]->room_number;
        std::size_t end = i;
        while (end < shown.size() && shown[end]->room_number == room) ++end;
        auto* group =
            new QGroupBox(qs("Room " + room + "  (" + std::to_string(end - i) + " available)"), bed_area_);
        auto* grid = new QGridLayout(group);
        for (std::size_t k = i; k < end; ++k) {
            const std::int64_t id = shown[k]->bed_id;
            auto* tick = new QCheckBox(qs("Bed " + std::to_string(shown[k]->bed_number)), group);
            tick->setObjectName(QString("bedCheck_%1").arg(id));
            // Every room has a "Bed 1": the box says which room's it is.
            tick->setAccessibleName(qs(room + ", Bed " + std::to_string(shown[k]->bed_number)));
            // Set before the signal is connected, so restoring a stored tick does not count as a
            // click by the operator.
            tick->setChecked(ticks_[id]);
            // The handler captures the bed id by value, because the bed entry it came from may be
            // replaced while the checkbox is still shown.
            connect(tick, &QCheckBox::toggled, this, [this, id](bool on) {
                ticks_[id] = on;
                _update_selection_count();
            });
            // Position within the room, laid out six to a row: the eighth bed has n = 7 and lands
            // in row 1, column 1, counted from zero.
            const int n = int(k - i);
            grid->addWidget(tick, n / 6, n % 6);
        }
        bed_layout_->addWidget(group);
        i = end;
    }
    bed_layout_->addStretch(1);
    _update_selection_count();
}

// Counts the whole selection, including ticked beds that the room filter currently hides.
void QuickBookingWindow::_update_selection_count() {
    count_->setText(QString("%1 bed(s) selected").arg(ticked_beds().size()));
}

void QuickBookingWindow::_select_whole_room() {
    const QString filter = filter_->currentText();
    if (filter == "All Rooms") {
        platform::show_info(this, "Pick a room", "Choose a specific room in 'Filter Room' first.");
        return;
    }
    // With a room filtered, the drawn checkboxes are just that room's beds. Their toggled signals
    // are left active because they carry the ticks into ticks_; ticks in other rooms stay, so
    // rooms can be added one after another.
    for (auto* tick : bed_area_->findChildren<QCheckBox*>()) tick->setChecked(true);
}

// Clears every room's ticks, not just the visible ones. ticks_ is reset directly, so the checkbox
// signals are blocked and the count is refreshed once at the end.
void QuickBookingWindow::_clear_selection() {
    for (auto& [id, on] : ticks_) on = false;
    for (auto* tick : bed_area_->findChildren<QCheckBox*>()) {
        const QSignalBlocker block(tick);
        tick->setChecked(false);
    }
    _update_selection_count();
}

// Walks beds_ rather than ticks_, so the ids come in display order and only beds of the latest
// load can be returned.
std::vector<std::int64_t> QuickBookingWindow::ticked_beds() const {
    std::vector<std::int64_t> out;
    for (const auto& bed : beds_) {
        auto it = ticks_.find(bed.bed_id);
        if (it != ticks_.end() && it->second) out.push_back(bed.bed_id);
    }
    return out;
}

void QuickBookingWindow::_book_now() {
    if (!db_) throw Error("The database could not be opened.");
    // The booked date is read-only on screen, but assistive technology can still change its text.
    if (!dates_are_valid(this) || !typed_date_is_valid(this, booked_date_, false)) return;
    bookings::QuickBookingInput in;
    in.bed_ids = ticked_beds();
    // The advance is passed on as typed; the log and the confirmation use the amount returned in
    // made.advance instead.
    in.advance = ss(advance_->text());
    in.guest_name = ss(name_->text());
    in.guest_cnic = ss(cnic_->text());
    in.guest_phone = ss(phone_->text());
    in.notes = ss(notes_->text());
    in.booked_date = ss(booked_date_->text());
    in.allocation_date = ss(allocation_date_->text());
    in.checkout_date = ss(checkout_date_->text());
    in.username = ss(username_);
    const std::string user = ss(username_);
    bookings::CreatedQuickBooking made;
    // The handlers run from the specific to the general, so BedsChanged must stay first to get its
    // reload. Each failure path returns with the window open and the typed details in place for
    // another try.
    try {
        made = bookings::create_quick_booking(*db_, in);
    } catch (const bookings::BedsChanged& e) {
        show_refusal(this, e);
        // Drops the ticks of beds that are no longer available and keeps the others, so the
        // operator only has to replace what was lost.
        _load_available_beds();
        return;
    } catch (const Refusal& e) {
        show_refusal(this, e);
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Booking failed: ") + QString::fromUtf8(e.what()));
        activity::log_action(user, "Quick Booking Failed", e.what());
        return;
    }
    // Trimmed for the log alone, so a name of only spaces is logged as "-".
    const std::string guest = util::trim(in.guest_name);
    activity::log_action(user, "Quick Booking Created",
                         "Token " + made.token + " | beds=" + std::to_string(made.bed_labels.size()) +
                             " | advance=" + util::real_text(made.advance) +
                             " | guest=" + (guest.empty() ? "-" : guest));
    // The last arg call fills %3 and %4 in one pass, so a bed label containing "%4" would be shown
    // as it is and not replaced by the amount.
    platform::show_info(this, "Booking Confirmed",
                        QString("Booking saved successfully!\n\nToken Number : %1\nBeds Booked  : %2  (%3)\n"
                                "Advance Paid : %4\n\nPlease share the token with the guest.")
                            .arg(qs(made.token))
                            .arg(made.bed_labels.size())
                            .arg(qs(util::join(made.bed_labels, ", ")), money(made.advance)));
    // Reached only after a successful booking, once the operator has been shown the token.
    _close();
}

}  // namespace bunkhold::ui

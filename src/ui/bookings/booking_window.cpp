#include "ui/bookings/booking_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "activity/log_store.h"
#include "bookings/booking_settings.h"
#include "bookings/refusal.h"
#include "session/currency.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/bookings/booking_style.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/fonts.h"
#include "ui/widgets/date_field.h"
#include "ui/widgets/guard.h"
#include "ui/widgets/room_bed_chooser.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::ui {

using namespace booking_style;

namespace {

QDate qdate(const util::Date& d) {
    return QDate(d.year(), int(d.month()), int(d.day()));
}

QLineEdit* number_entry(QWidget* parent, const QString& name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setFixedWidth(platform::char_width(e, 16));
    return e;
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
    show();
    const std::string existing = existing_id_ ? std::to_string(*existing_id_) : std::string("None");
    activity::log_action(ss(username_), "Open Booking Window",
                         "Student ID: " + std::to_string(student_id_) + ", Existing Booking ID: " + existing);
    bool ok = false;
    guarded(this, "Error", [&] {
        db_.emplace(store::connect_direct());
        if (!open_checks()) return;
        loading_ = true;
        build_ui();
        load_meal_plans();
        load_room_types();
        if (stored_) load_stored_values();
        loading_ = false;
        _calc_totals();
        ok = true;
    });
    loading_ = false;
    if (!ok) {
        close_silently_soon();
        return;
    }
    opened_ = true;
    activity::log_action(session::current_user(),
                         std::string("Open Booking Window") + (stored_ ? " (Edit)" : ""),
                         "Student ID: " + std::to_string(student_id_) + ", booking=" + existing);
}

BookingWindow::~BookingWindow() = default;

bool BookingWindow::open_checks() {
    try {
        auto start = bookings::start_pre_booking(*db_, student_id_, existing_id_);
        student_ = std::move(start.student);
        stored_ = std::move(start.stored);
    } catch (const bookings::Refusal& r) {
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
        this, qs(std::string(stored_ ? "✏ Edit Booking" : "📌 Booking") + " — " + student_.full_name), BAND));
    auto* halves = new QHBoxLayout();
    halves->setContentsMargins(10, 10, 10, 10);
    halves->addWidget(build_left(this), 1);
    halves->addWidget(build_right(this), 1);
    layout->addLayout(halves, 1);
}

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

    auto* period = new QGroupBox("Booking Period", box);
    auto* pf = new QFormLayout(period);
    auto* booking_date = new QLineEdit(qs(util::today()), period);
    booking_date->setObjectName("bookingDate");
    booking_date->setReadOnly(true);
    pf->addRow("Booking Date (today):", booking_date);
    const util::Date today = util::Date::today();
    allocation_date_ = new DateField(period);
    allocation_date_->setObjectName("allocationDate");
    allocation_date_->set_date(today);
    allocation_date_->setMinimumDate(qdate(today));
    pf->addRow("Allocation Date:", allocation_date_);
    checkout_date_ = new DateField(period);
    checkout_date_->setObjectName("expectedCheckout");
    checkout_date_->set_date(today.add_days(365));
    pf->addRow("Expected Checkout:", checkout_date_);
    meal_ = new QComboBox(period);
    meal_->setObjectName("mealPlan");
    pf->addRow("Meal Plan:", meal_);
    v->addWidget(period);

    auto* money_box = new QGroupBox("Financials", box);
    auto* ff = new QFormLayout(money_box);
    const QString sym = qs(session::get_currency());
    rent_type_ = new QComboBox(money_box);
    rent_type_->setObjectName("rentType");
    rent_type_->addItems({"Monthly", "Daily"});
    ff->addRow("Rent Type:", rent_type_);
    stay_days_ = number_entry(money_box, "stayDays", "1");
    stay_days_->setEnabled(false);
    ff->addRow("Stay Days:", stay_days_);
    rent_ = number_entry(money_box, "rentAmount", "0");
    ff->addRow("Rent Amount (" + sym + "):", rent_);
    deposit_ = number_entry(money_box, "securityDeposit", "0");
    ff->addRow("Security Deposit (" + sym + "):", deposit_);
    advance_ =
        number_entry(money_box, "advancePaid", qs(util::real_text(bookings::get_default_advance(*db_))));
    ff->addRow("Advance Paid (" + sym + "):", advance_);
    method_ = new QComboBox(money_box);
    method_->setObjectName("paymentMethod");
    for (const char* m : bookings::PAYMENT_METHODS) method_->addItem(m);
    ff->addRow("Payment Method:", method_);
    totals_ = new QLabel("Total: " + sym + " 0.00", money_box);
    totals_->setObjectName("totalsLine");
    totals_->setFont(platform::font("Arial", 11, true));
    totals_->setStyleSheet("color: #C0392B;");
    ff->addRow(totals_);
    v->addWidget(money_box);

    auto* buttons = new QHBoxLayout();
    add_action(buttons, box, stored_ ? QStringLiteral("💾 Update Booking") : QStringLiteral("✅ Save Booking"),
               "saveBookingButton", GREEN, [this] { _save(); });
    add_action(buttons, box, "Close", "closeButton", GREY, [this] { _close(); });
    buttons->addStretch(1);
    v->addLayout(buttons);
    v->addStretch(1);

    connect(rent_type_, &QComboBox::currentTextChanged, this,
            [this] { guarded(this, "Error", [this] { _on_rent_type_change(); }); });
    connect(stay_days_, &QLineEdit::textChanged, this,
            [this] { guarded(this, "Error", [this] { _on_stay_days_change(); }); });
    for (QLineEdit* e : {rent_, deposit_, advance_})
        connect(e, &QLineEdit::textChanged, this, [this] { _calc_totals(); });
    connect(meal_, &QComboBox::currentIndexChanged, this, [this] { _calc_totals(); });
    return box;
}

QWidget* BookingWindow::build_right(QWidget* parent) {
    auto* box = new QGroupBox("Room Selection", parent);
    auto* outer = new QVBoxLayout(box);
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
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
    chooser_->on_room_type_chosen = [this] { _on_room_type_select(); };
    column->addWidget(chooser_);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    return box;
}

void BookingWindow::load_meal_plans() {
    meals_ = allocation::load_meal_choices(*db_);
    const QSignalBlocker block(meal_);
    meal_->clear();
    for (const auto& m : meals_) meal_->addItem(qs(allocation::meal_entry(m, session::get_currency())));
    if (!meals_.empty()) meal_->setCurrentIndex(0);
}

void BookingWindow::load_room_types() {
    chooser_->load_room_types(true);
}

void BookingWindow::load_stored_values() {
    const auto& b = *stored_;
    if (auto d = util::Date::parse(b.allocation_date)) {
        if (*d < util::Date::today()) allocation_date_->setMinimumDate(qdate(*d));
        allocation_date_->set_date(*d);
    }
    if (auto d = util::Date::parse(b.expected_checkout)) checkout_date_->set_date(*d);
    for (std::size_t i = 0; i < meals_.size(); ++i)
        if (meals_[i].meal_id == b.meal_id) meal_->setCurrentIndex(int(i));
    if (chooser_->choose_room_type(b.room_type_id) && chooser_->choose_room(b.room_id))
        chooser_->choose_bed(b.bed_id);
    {
        const QSignalBlocker block(rent_type_);
        rent_type_->setCurrentText(util::cycle_text(b.cycle));
    }
    stay_days_->setEnabled(b.cycle == util::Cycle::Daily);
    {
        const QSignalBlocker block(stay_days_);
        stay_days_->setText(QString::number(b.stay_days));
    }
    rent_->setText(qs(util::real_text(b.rent)));
    deposit_->setText(qs(util::real_text(b.deposit)));
    advance_->setText(qs(util::real_text(b.advance)));
    if (!b.payment_method.empty()) method_->setCurrentText(qs(b.payment_method));
}

// ---- choosing ----

void BookingWindow::_on_room_type_select() {
    const auto prices = chooser_->prices();
    if (!prices) return;
    daily_price_ = prices->daily;
    monthly_price_ = prices->monthly;
    if (!loading_ || !stored_) set_rent_from_type();
}

double BookingWindow::meal_price() const {
    const int i = meal_->currentIndex();
    return i >= 0 && i < int(meals_.size()) ? meals_[std::size_t(i)].price : 0.0;
}

util::Cycle BookingWindow::cycle() const {
    return util::read_cycle(ss(rent_type_->currentText()));
}

void BookingWindow::set_rent_from_type() {
    const auto days = util::parse_int(util::trim(ss(stay_days_->text()))).value_or(1);
    rent_->setText(
        qs(util::real_text(allocation::room_rent(cycle(), {daily_price_, monthly_price_}, long(days)))));
    _calc_totals();
}

void BookingWindow::_on_rent_type_change() {
    stay_days_->setEnabled(cycle() == util::Cycle::Daily);
    {
        const QSignalBlocker block(stay_days_);
        stay_days_->setText("1");
    }
    _on_stay_days_change();
    set_rent_from_type();
}

void BookingWindow::_on_stay_days_change() {
    if (loading_) return;
    const auto n = util::parse_int(util::trim(ss(stay_days_->text())));
    if (!n) return;
    if (auto until = allocation::checkout_after(ss(allocation_date_->text()), long(*n)))
        checkout_date_->set_text(qs(*until));
    if (cycle() == util::Cycle::Daily) set_rent_from_type();
    _calc_totals();
}

void BookingWindow::_calc_totals() {
    if (!totals_) return;
    const bookings::BookingTotalsInput in{
        cycle(),     ss(rent_->text()), ss(deposit_->text()), ss(advance_->text()), ss(stay_days_->text()),
        meal_price()};
    totals_->setText(qs(bookings::booking_totals_text(bookings::quote_booking(in), session::get_currency())));
}

// ---- saving and closing ----

void BookingWindow::_save() {
    if (!opened_ || !db_) return;
    bookings::PreBookingInput in;
    in.student_id = student_id_;
    in.existing_booking_id = existing_id_;
    in.room_id = chooser_->room_id();
    in.bed_id = chooser_->bed_id();
    const int meal = meal_->currentIndex();
    if (meal >= 0 && meal < int(meals_.size())) in.meal_id = meals_[std::size_t(meal)].meal_id;
    in.allocation_date = ss(allocation_date_->text());
    in.expected_checkout = ss(checkout_date_->text());
    in.cycle = cycle();
    in.stay_days = ss(stay_days_->text());
    in.rent = ss(rent_->text());
    in.deposit = ss(deposit_->text());
    in.advance = ss(advance_->text());
    in.payment_method = ss(method_->currentText());
    const std::string user = username_.isEmpty() ? std::string("Admin") : ss(username_);
    in.username = user;

    bookings::SavedPreBooking saved;
    try {
        saved = bookings::save_pre_booking(*db_, in);
    } catch (const bookings::Refusal& r) {
        show_refusal(this, r);
        return;
    } catch (const std::exception& e) {
        platform::show_error(this, "Error", QString("Booking failed: ") + QString::fromUtf8(e.what()));
        activity::log_action(user, "Booking Failed", e.what());
        return;
    }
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
    _close();
}

}  // namespace bunkhold::ui

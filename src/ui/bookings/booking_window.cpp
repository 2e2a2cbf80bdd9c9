#include "ui/bookings/booking_window.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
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

QLabel* info_label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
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
    auto* inner = new QWidget(scroll);
    auto* v = new QVBoxLayout(inner);
    room_type_ = new QComboBox(inner);
    room_type_->setObjectName("roomType");
    auto* type_label = new QLabel("Room Type:", inner);
    type_label->setBuddy(room_type_);
    v->addWidget(type_label);
    v->addWidget(room_type_);
    room_list_ = new QListWidget(inner);
    room_list_->setObjectName("roomList");
    room_list_->setFixedHeight(room_list_->fontMetrics().height() * 8 + 12);
    auto* rooms_label = new QLabel("Available Rooms:", inner);
    rooms_label->setBuddy(room_list_);
    v->addWidget(rooms_label);
    v->addWidget(room_list_);
    v->addWidget(new QLabel("Available Beds:", inner));
    bed_box_ = new QWidget(inner);
    bed_grid_ = new QGridLayout(bed_box_);
    bed_group_ = new QButtonGroup(this);
    v->addWidget(bed_box_);
    auto* info = new QGroupBox("Room Information", inner);
    auto* iv = new QVBoxLayout(info);
    info_type_ = info_label(info, "roomInfoType", "Type: -");
    info_beds_ = info_label(info, "roomInfoBeds", "Beds: -");
    info_daily_ = info_label(info, "roomInfoDaily", "Daily Price: -");
    info_monthly_ = info_label(info, "roomInfoMonthly", "Monthly Price: -");
    info_description_ = info_label(info, "roomInfoDescription", "Description: -");
    info_description_->setWordWrap(true);
    info_description_->setMaximumWidth(320);
    for (QLabel* l : {info_type_, info_beds_, info_daily_, info_monthly_, info_description_})
        iv->addWidget(l);
    v->addWidget(info);
    v->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);

    connect(room_type_, &QComboBox::currentIndexChanged, this,
            [this] { guarded(this, "Error", [this] { _on_room_type_select(); }); });
    connect(room_list_, &QListWidget::currentRowChanged, this,
            [this] { guarded(this, "Error", [this] { _on_room_select(); }); });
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
    room_types_ = allocation::load_room_type_choices(*db_);
    {
        const QSignalBlocker block(room_type_);
        room_type_->clear();
        for (const auto& t : room_types_)
            room_type_->addItem(qs(allocation::room_type_entry(t, session::get_currency())));
    }
    if (!room_types_.empty()) {
        room_type_->setCurrentIndex(0);
        _on_room_type_select();
    }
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
    for (std::size_t i = 0; i < room_types_.size(); ++i) {
        if (room_types_[i].room_type_id != b.room_type_id) continue;
        {
            const QSignalBlocker block(room_type_);
            room_type_->setCurrentIndex(int(i));
        }
        _on_room_type_select(b.room_id, b.bed_id);
    }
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

void BookingWindow::_on_room_type_select(std::optional<std::int64_t> room, std::optional<std::int64_t> bed) {
    const int index = room_type_->currentIndex();
    if (index < 0 || index >= int(room_types_.size())) return;
    const auto& type = room_types_[std::size_t(index)];
    rooms_ = bookings::load_booking_rooms(
        *db_, type.room_type_id, stored_ ? std::optional<std::int64_t>(stored_->room_id) : std::nullopt);
    {
        const QSignalBlocker block(room_list_);
        room_list_->clear();
        for (const auto& r : rooms_) room_list_->addItem(qs(bookings::booking_room_entry(r)));
    }
    info_type_->setText(qs("Type: " + type.name));
    info_daily_->setText("Daily Price: " + money(type.daily_price));
    info_monthly_->setText("Monthly Price: " + money(type.monthly_price));
    info_description_->setText("Description: " + or_dash(type.description));
    daily_price_ = type.daily_price;
    monthly_price_ = type.monthly_price;
    if (!loading_ || !stored_) set_rent_from_type();

    clear_beds();
    room_id_.reset();
    if (!room) return;
    for (std::size_t i = 0; i < rooms_.size(); ++i) {
        if (rooms_[i].room_id != *room) continue;
        {
            const QSignalBlocker block(room_list_);
            room_list_->setCurrentRow(int(i));
        }
        _on_room_select(bed);
    }
}

void BookingWindow::_on_room_select(std::optional<std::int64_t> bed) {
    const int row = room_list_->currentRow();
    if (row < 0 || row >= int(rooms_.size())) return;
    room_id_ = rooms_[std::size_t(row)].room_id;
    clear_beds();
    const auto beds = bookings::load_booking_beds(
        *db_, *room_id_, stored_ ? std::optional<std::int64_t>(stored_->bed_id) : std::nullopt);
    for (std::size_t i = 0; i < beds.size(); ++i) {
        auto* radio = new QRadioButton(
            qs("Bed " + std::to_string(beds[i].bed_number) + (beds[i].current ? " (current)" : "")),
            bed_box_);
        radio->setObjectName(QString("bedRadio_%1").arg(beds[i].bed_id));
        bed_group_->addButton(radio, int(beds[i].bed_id));
        bed_grid_->addWidget(radio, int(i / 4), int(i % 4));
        if (bed && *bed == beds[i].bed_id) radio->setChecked(true);
    }
    info_beds_->setText(QString("Beds: %1 available").arg(beds.size()));
}

void BookingWindow::clear_beds() {
    for (auto* b : bed_group_->buttons()) {
        bed_group_->removeButton(b);
        delete b;
    }
}

std::optional<std::int64_t> BookingWindow::chosen_bed() const {
    const int id = bed_group_->checkedId();
    if (id < 0) return std::nullopt;
    return id;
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
    in.room_id = room_id_;
    in.bed_id = chosen_bed();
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

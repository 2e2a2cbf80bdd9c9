#include "bookings/pre_booking.h"

#include <algorithm>

#include "bookings/booking_money.h"
#include "bookings/booking_settings.h"
#include "bookings/quick_bookings.h"
#include "bookings/refusal.h"
#include "bookings/tokens.h"
#include "store/columns.h"
#include "store/schema.h"
#include "util/clock.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::bookings {

using store::real_or_zero;
using store::text_or_empty;

namespace {

double read_number(const std::string& typed, const std::string& field) {
    const auto v = util::parse_double(util::trim(typed));
    if (!v) throw Error(field + " must be a number.");
    return *v + 0.0;
}

long long read_days(const std::string& typed) {
    const auto v = util::parse_int(util::trim(typed));
    if (!v) throw Error("Stay Days must be a whole number.");
    return std::max<long long>(1, *v);
}

bool is_daily(const std::string& cycle) {
    return cycle == "Daily";
}

void record_advance(SQLite::Database& db, const PreBookingInput& in, std::int64_t booking_id,
                    const std::string& token, double amount, const std::string& notes,
                    const std::string& now) {
    MoneyRow money;
    money.kind = amount > 0 ? MONEY_BOOKING_ADVANCE : MONEY_ADVANCE_REFUND;
    money.amount = amount;
    money.payment_date = util::today();
    money.payment_method = in.payment_method.empty() ? "Cash" : in.payment_method;
    money.reference = "Booking #" + std::to_string(booking_id) + " / Token " + token;
    money.notes = notes;
    money.student_id = in.student_id;
    money.booking_id = booking_id;
    money.token = token;
    money.created_by = in.username;
    money.created_date = now;
    record_booking_money(db, money);
}

std::string student_status(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(db, "SELECT status FROM student WHERE student_id = ?");
    q.bind(1, student_id);
    if (!q.executeStep()) throw Refusal(Refusal::Box::Error, "Error", "Student not found");
    return text_or_empty(q, 0);
}

void book_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(db, "UPDATE bed SET status = 'Booked' WHERE bed_id = ? AND status = 'Available'");
    q.bind(1, bed_id);
    if (q.exec() != 1)
        throw Refusal(Refusal::Box::Error, "Bed taken",
                      "This bed is no longer available. Choose another bed.");
}

}  // namespace

std::optional<StoredBooking> load_student_booking(SQLite::Database& db, std::int64_t booking_id,
                                                  std::int64_t student_id) {
    SQLite::Statement q(
        db,
        "SELECT b.booking_id, b.student_id, b.room_id, b.bed_id, b.meal_id, "
        "COALESCE(r.room_type_id, 0), b.booking_type, b.booking_status, b.booking_date, "
        "b.allocation_date, b.expected_checkout, b.payment_cycle, b.stay_days, b.rent_amount, "
        "b.security_deposit, b.advance_paid, b.total_amount, b.payment_method, b.booking_token "
        "FROM booking b LEFT JOIN room r ON r.room_id = b.room_id "
        "WHERE b.booking_id = ? AND b.student_id = ?");
    q.bind(1, booking_id);
    q.bind(2, student_id);
    if (!q.executeStep()) return std::nullopt;
    StoredBooking b;
    b.booking_id = q.getColumn(0).getInt64();
    b.student_id = q.getColumn(1).getInt64();
    b.room_id = q.getColumn(2).getInt64();
    b.bed_id = q.getColumn(3).getInt64();
    b.meal_id = q.getColumn(4).getInt64();
    b.room_type_id = q.getColumn(5).getInt64();
    b.booking_type = text_or_empty(q, 6);
    b.status = text_or_empty(q, 7);
    b.booking_date = text_or_empty(q, 8);
    b.allocation_date = text_or_empty(q, 9);
    b.expected_checkout = text_or_empty(q, 10);
    b.payment_cycle = text_or_empty(q, 11);
    b.stay_days = q.getColumn(12).isNull() ? 1 : q.getColumn(12).getInt64();
    b.rent = real_or_zero(q.getColumn(13));
    b.deposit = real_or_zero(q.getColumn(14));
    b.advance = real_or_zero(q.getColumn(15));
    b.total = real_or_zero(q.getColumn(16));
    b.payment_method = text_or_empty(q, 17);
    b.token = text_or_empty(q, 18);
    return b;
}

std::vector<BookingRoom> load_booking_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                            std::optional<std::int64_t> own_room) {
    SQLite::Statement q(db,
                        "SELECT r.room_id, r.room_number, "
                        "(SELECT COUNT(*) FROM bed b WHERE b.room_id = r.room_id AND b.status = 'Available') "
                        "FROM room r WHERE r.room_type_id = ? ORDER BY r.rowid");
    q.bind(1, room_type_id);
    std::vector<BookingRoom> out;
    while (q.executeStep()) {
        BookingRoom r{q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getInt64(), false};
        r.current = own_room && *own_room == r.room_id;
        if (r.available_beds > 0 || r.current) out.push_back(std::move(r));
    }
    return out;
}

std::string booking_room_entry(const BookingRoom& room) {
    return "Room " + room.room_number + " - " + std::to_string(room.available_beds) + " beds available" +
           (room.current ? " (current)" : "");
}

std::vector<BookingBed> load_booking_beds(SQLite::Database& db, std::int64_t room_id,
                                          std::optional<std::int64_t> own_bed) {
    SQLite::Statement q(db,
                        "SELECT bed_id, bed_number FROM bed WHERE room_id = ?1 "
                        "AND (status = 'Available' OR bed_id = ?2) ORDER BY bed_number, bed_id");
    q.bind(1, room_id);
    q.bind(2, own_bed.value_or(0));
    std::vector<BookingBed> out;
    while (q.executeStep()) {
        const std::int64_t id = q.getColumn(0).getInt64();
        out.push_back({id, q.getColumn(1).getInt64(), own_bed && *own_bed == id});
    }
    return out;
}

double booking_rent(const std::string& cycle, double daily_price, double monthly_price, long long stay_days) {
    return is_daily(cycle) ? daily_price * double(std::max<long long>(1, stay_days)) : monthly_price;
}

std::optional<BookingTotals> booking_totals(const BookingTotalsInput& in) {
    const auto rent = util::parse_double(util::trim(in.rent));
    const auto deposit = util::parse_double(util::trim(in.deposit));
    const auto advance = util::parse_double(util::trim(in.advance));
    if (!rent || !deposit || !advance) return std::nullopt;
    const double days = double(std::max<long long>(1, in.stay_days));
    const double total = *rent + *deposit + (is_daily(in.cycle) ? in.meal_price * days : in.meal_price);
    return BookingTotals{total, total - *advance};
}

std::string booking_totals_text(const std::optional<BookingTotals>& totals, const std::string& symbol) {
    if (!totals) return "Total: error";
    return "Total: " + util::money(symbol, totals->total) +
           "   |   Due now: " + util::money(symbol, totals->due_now);
}

SavedPreBooking save_pre_booking(SQLite::Database& db, const PreBookingInput& in) {
    if (!in.room_id) throw Refusal(Refusal::Box::Error, "Error", "Select a room");
    if (!in.bed_id) throw Refusal(Refusal::Box::Error, "Error", "Select a bed");
    if (!in.meal_id) throw Refusal(Refusal::Box::Error, "Error", "Select a meal plan");
    const double rent = read_number(in.rent, "Rent Amount");
    const double deposit = read_number(in.deposit, "Security Deposit");
    const double advance = read_number(in.advance, "Advance Paid");
    if (advance < 0) throw Refusal(Refusal::Box::Error, "Invalid", "Advance cannot be negative.");
    const long long days = read_days(in.stay_days);
    const std::string cycle = in.cycle.empty() ? "Monthly" : in.cycle;
    const std::string method = in.payment_method.empty() ? "Cash" : in.payment_method;

    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    store::ensure_booking_tables(db);
    SQLite::Statement meal(db, "SELECT price FROM meal WHERE meal_id = ?");
    meal.bind(1, *in.meal_id);
    if (!meal.executeStep()) throw Refusal(Refusal::Box::Error, "Error", "Select a meal plan");
    const double meal_price = real_or_zero(meal.getColumn(0));
    const double total = rent + deposit + (is_daily(cycle) ? meal_price * double(days) : meal_price);
    const std::string now = util::now_local();

    SavedPreBooking saved;
    saved.total = total;
    saved.advance = advance;

    if (in.existing_booking_id) {
        const auto stored = load_student_booking(db, *in.existing_booking_id, in.student_id);
        if (!stored) throw Refusal(Refusal::Box::Error, "Error", "Booking not found.");
        if (stored->status != STATUS_ACTIVE)
            throw Refusal(Refusal::Box::Warning, "Cannot edit",
                          "This booking is '" + stored->status + "' and cannot be edited.");
        SQLite::Statement update(
            db,
            "UPDATE booking SET room_id = ?, bed_id = ?, meal_id = ?, booking_type = ?, "
            "allocation_date = ?, expected_checkout = ?, payment_cycle = ?, stay_days = ?, "
            "rent_amount = ?, security_deposit = ?, advance_paid = ?, total_amount = ?, "
            "payment_method = ? WHERE booking_id = ? AND booking_status = 'Active'");
        update.bind(1, *in.room_id);
        update.bind(2, *in.bed_id);
        update.bind(3, *in.meal_id);
        update.bind(4, BOOKING_TYPE);
        update.bind(5, in.allocation_date);
        update.bind(6, in.expected_checkout);
        update.bind(7, cycle);
        update.bind(8, static_cast<std::int64_t>(days));
        update.bind(9, rent);
        update.bind(10, deposit);
        update.bind(11, advance);
        update.bind(12, total);
        update.bind(13, method);
        update.bind(14, stored->booking_id);
        if (update.exec() != 1) throw Error("The booking changed meanwhile; nothing was saved.");
        if (*in.bed_id != stored->bed_id) {
            SQLite::Statement release(
                db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
            release.bind(1, stored->bed_id);
            release.exec();
            book_bed(db, *in.bed_id);
        }
        SQLite::Statement student(db, "UPDATE student SET status = 'Booked' WHERE student_id = ?");
        student.bind(1, in.student_id);
        if (student.exec() != 1) throw Refusal(Refusal::Box::Error, "Error", "Student not found");
        if (!util::money_equal(advance, stored->advance))
            record_advance(db, in, stored->booking_id, stored->token,
                           util::round_cents(advance - stored->advance),
                           "Advance changed when the booking was edited", now);
        saved.booking_id = stored->booking_id;
        saved.token = stored->token;
    } else {
        const std::string status = student_status(db, in.student_id);
        if (status != "Inactive")
            throw Refusal(Refusal::Box::Warning, "Already in use",
                          "Student status is '" + status + "'. Only Inactive students can be booked.");
        saved.token = generate_unique_token(db, get_token_length(db));
        SQLite::Statement insert(
            db,
            "INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, "
            "booking_status, booking_date, allocation_date, expected_checkout, payment_cycle, "
            "stay_days, rent_amount, security_deposit, advance_paid, total_amount, "
            "payment_method, created_date, cancelled_date, booking_token) "
            "VALUES (?, ?, ?, ?, ?, 'Active', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)");
        insert.bind(1, in.student_id);
        insert.bind(2, *in.room_id);
        insert.bind(3, *in.bed_id);
        insert.bind(4, *in.meal_id);
        insert.bind(5, BOOKING_TYPE);
        insert.bind(6, util::today());
        insert.bind(7, in.allocation_date);
        insert.bind(8, in.expected_checkout);
        insert.bind(9, cycle);
        insert.bind(10, static_cast<std::int64_t>(days));
        insert.bind(11, rent);
        insert.bind(12, deposit);
        insert.bind(13, advance);
        insert.bind(14, total);
        insert.bind(15, method);
        insert.bind(16, now);
        insert.bind(17, saved.token);
        insert.exec();
        saved.booking_id = db.getLastInsertRowid();
        book_bed(db, *in.bed_id);
        SQLite::Statement student(
            db, "UPDATE student SET status = 'Booked' WHERE student_id = ? AND status = 'Inactive'");
        student.bind(1, in.student_id);
        if (student.exec() != 1) throw Error("The student changed meanwhile; nothing was saved.");
        if (advance > 0)
            record_advance(db, in, saved.booking_id, saved.token, advance, "Advance paid at booking time",
                           now);
        saved.created = true;
    }
    tx.commit();
    return saved;
}

}  // namespace bunkhold::bookings

#include "allocation/allocate_now.h"

#include <algorithm>

#include "allocation/allocation_form.h"
#include "allocation/booking_helpers.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/write_scope.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

std::optional<BookingForAllocation> _load_booking(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db,
        "SELECT bk.booking_id, bk.student_id, bk.room_id, bk.bed_id, bk.meal_id, r.room_type_id, "
        "bk.booking_type, bk.payment_cycle, bk.stay_days, bk.rent_amount, bk.security_deposit, "
        "bk.advance_paid, bk.expected_checkout, s.full_name, s.college, s.roll_number, s.phone, "
        "s.email, s.status "
        "FROM booking bk "
        "JOIN student s ON s.student_id = bk.student_id "
        "JOIN room r ON r.room_id = bk.room_id "
        "JOIN bed b ON b.bed_id = bk.bed_id "
        "JOIN meal m ON m.meal_id = bk.meal_id "
        "WHERE bk.student_id = ? AND bk.booking_status = 'Active' "
        "ORDER BY bk.booking_id DESC LIMIT 1");
    q.bind(1, student_id);
    if (!q.executeStep()) return std::nullopt;
    BookingForAllocation b;
    b.booking_id = q.getColumn(0).getInt64();
    b.student_id = q.getColumn(1).getInt64();
    b.room_id = q.getColumn(2).getInt64();
    b.bed_id = q.getColumn(3).getInt64();
    b.meal_id = q.getColumn(4).getInt64();
    b.room_type_id = q.getColumn(5).getInt64();
    b.booking_type = text_or_empty(q, 6);
    b.payment_cycle = text_or_empty(q, 7);
    b.stay_days = q.getColumn(8).isNull() ? 1 : q.getColumn(8).getInt64();
    b.rent_amount = q.getColumn(9).getDouble();
    b.security_deposit = q.getColumn(10).getDouble();
    b.advance_paid = q.getColumn(11).getDouble();
    b.expected_checkout = text_or_empty(q, 12);
    b.full_name = text_or_empty(q, 13);
    b.college = text_or_empty(q, 14);
    b.roll_number = text_or_empty(q, 15);
    b.phone = text_or_empty(q, 16);
    b.email = text_or_empty(q, 17);
    b.status = text_or_empty(q, 18);
    return b;
}

bool has_active_allocation(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db, "SELECT 1 FROM allocation WHERE student_id = ? AND allocation_status = 'Active' LIMIT 1");
    q.bind(1, student_id);
    return q.executeStep();
}

std::optional<NowTotals> _calc_totals(const NowTotalsInput& in) {
    auto rent = util::parse_amount(in.rent);
    auto deposit = util::parse_amount(in.deposit);
    if (!rent || !deposit) return std::nullopt;
    NowTotals t;
    if (in.rent_type == "Daily") {
        auto days = util::parse_int(util::trim(in.stay_days));
        if (!days) return std::nullopt;
        t.total = *rent + *deposit + in.meal_price * double(std::max<long long>(*days, 1));
    } else {
        t.total = *rent + *deposit + in.meal_price;
    }
    t.due_now = t.total - in.advance;
    return t;
}

std::string totals_text(const NowTotals& t, double advance, const std::string& symbol) {
    return "Total: " + util::money(symbol, t.total) + "   |   Advance: " + util::money(symbol, advance) +
           "   |   Due Now: " + util::money(symbol, t.due_now);
}

AllocatedFromBooking commit_allocation_from_booking(SQLite::Database& db, const BookingForAllocation& booking,
                                                    const AllocateNowInput& in) {
    double meal_price = 0;
    {
        SQLite::Statement meal(db, "SELECT price FROM meal WHERE meal_id = ?");
        meal.bind(1, in.meal_id);
        if (!meal.executeStep()) throw Error("Invalid meal plan selected");
        meal_price = meal.getColumn(0).getDouble();
    }
    const double rent = read_amount(in.rent, "Rent Amount");
    const double deposit = read_amount(in.deposit, "Security Deposit");
    auto totals =
        _calc_totals({in.rent_type, in.rent, in.deposit, in.stay_days, booking.advance_paid, meal_price});
    if (!totals) throw Error("Stay Days must be a whole number, not '" + in.stay_days + "'.");

    AllocatedFromBooking out;
    out.rent_amount = rent + meal_price;
    out.due_now = totals->due_now;
    out.advance = booking.advance_paid;

    store::WriteScope scope(db, "allocate_now");

    if (has_active_allocation(db, booking.student_id)) throw Error(ALREADY_ALLOCATED_TEXT);

    const auto taken = [] { return Error("This bed was taken meanwhile. Please choose another bed."); };
    std::string seen_status;
    {
        SQLite::Statement bed(db,
                              "SELECT bed_number, COALESCE(status, ''), room_id FROM bed WHERE bed_id = ?");
        bed.bind(1, in.bed_id);
        if (!bed.executeStep()) throw taken();
        BedRow row{in.bed_id, bed.getColumn(0).getInt64(), bed.getColumn(1).getString()};
        if (bed.getColumn(2).getInt64() != in.room_id) throw Error("The bed is not in the chosen room.");
        bed.reset();
        seen_status = row.status;
        if (row.status != "Available" && row.status != "Booked") throw taken();
        // The booking's own bed is the student's; any other must still be free for today.
        auto meta = classify_beds(db, {row}, TileOptions{booking.bed_id, std::nullopt, in.today});
        if (!meta.at(in.bed_id).clickable) throw taken();
    }

    out.allocation_id = insert_active_allocation(
        db, {booking.student_id, in.room_id, in.bed_id, in.meal_id, in.today, in.expected_checkout,
             out.rent_amount, deposit, booking.advance_paid, in.rent_type});

    if (in.bed_id != booking.bed_id) {
        // Only a bed the booking still holds is freed.
        SQLite::Statement release(
            db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
        release.bind(1, booking.bed_id);
        out.bed_released = release.exec() == 1;
    }

    if (!occupy_bed(db, in.bed_id, seen_status)) throw taken();
    activate_student(db, booking.student_id);

    SQLite::Statement mark(db,
                           "UPDATE booking SET booking_status = 'Allocated' "
                           "WHERE booking_id = ? AND booking_status = 'Active'");
    mark.bind(1, booking.booking_id);
    if (mark.exec() != 1) throw Error("This booking is no longer active.");

    scope.release();
    return out;
}

NowFee _create_fee(SQLite::Database& db, std::int64_t allocation_id, const std::string& payment_cycle,
                   const std::string& today, double due_now) {
    SQLite::Statement a(
        db, "SELECT student_id, room_id, expected_checkout_date FROM allocation WHERE allocation_id = ?");
    a.bind(1, allocation_id);
    if (!a.executeStep()) throw Error("The allocation no longer exists.");
    const std::int64_t student_id = a.getColumn(0).getInt64();
    const std::int64_t room_id = a.getColumn(1).getInt64();
    const std::string checkout = text_or_empty(a, 2);
    a.reset();

    NowFee fee;
    fee.amount = std::max(0.0, due_now);
    store::WriteScope scope(db, "allocate_now_fee");
    if (payment_cycle == "Daily") {
        fee.monthly = false;
        SQLite::Statement q(
            db,
            "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
            "due_date) VALUES (?, ?, ?, ?, ?, 'Rent & Security Deposit', ?)");
        q.bind(1, student_id);
        q.bind(2, today);
        q.bind(3, checkout);
        q.bind(4, room_id);
        q.bind(5, fee.amount);
        q.bind(6, today);
        q.exec();
    } else {
        const util::Date d = util::Date::from_string(today);
        SQLite::Statement q(
            db,
            "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date) "
            "VALUES (?, ?, ?, ?, ?, 'Rent & Security Deposit', ?)");
        q.bind(1, student_id);
        q.bind(2, charges::MONTHS[d.month() - 1]);
        q.bind(3, d.year());
        q.bind(4, room_id);
        q.bind(5, fee.amount);
        q.bind(6, today);
        q.exec();
    }
    fee.fee_id = store::last_id(db);
    scope.release();
    return fee;
}

}  // namespace bunkhold::allocation

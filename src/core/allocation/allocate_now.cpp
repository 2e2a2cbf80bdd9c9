/*
 * Supplies what is needed to turn a booking into an allocation: the booking to start from, a check
 * for a current stay, and the line of totals. The two queries read on the caller's connection and
 * change nothing, and the totals line formats the amounts it is given without calculating them.
 */
#include "allocation/allocate_now.h"

#include "store/columns.h"
#include "util/money.h"

namespace bunkhold::allocation {

using store::text_or_empty;

// The highest booking id decides which booking is newest. The inner joins to bed and meal select
// no columns; they are there so that a booking pointing at a deleted row yields nothing. Columns
// are read by position, so a change to the SELECT list must be matched below.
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
    b.cycle = util::read_cycle(text_or_empty(q, 7));
    // A NULL must be caught here, because getInt64 would read it as 0 days instead of 1.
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

// Only the existence of a row matters, so the query selects a constant and stops at the first
// match.
bool has_active_allocation(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db, "SELECT 1 FROM allocation WHERE student_id = ? AND allocation_status = 'Active' LIMIT 1");
    q.bind(1, student_id);
    return q.executeStep();
}

std::string totals_text(double total, double advance, double due_now, const std::string& symbol) {
    return "Total: " + util::money(symbol, total) + "   |   Advance: " + util::money(symbol, advance) +
           "   |   Due Now: " + util::money(symbol, due_now);
}

}  // namespace bunkhold::allocation

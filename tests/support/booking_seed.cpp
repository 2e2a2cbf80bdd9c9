/*
 * Inserts booking and payment rows from plain structs, returning the new row's id, and builds a
 * fulfilment request in memory without touching a database.
 */
#include "support/booking_seed.h"

namespace bunkhold::test {

std::int64_t insert_booking(SQLite::Database& db, const BookingRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, booking_status, "
        "allocation_date, expected_checkout, payment_cycle, stay_days, rent_amount, "
        "security_deposit, advance_paid, total_amount, created_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Positions follow the column list above, so a new column in the middle means renumbering
    // every bind after it.
    q.bind(1, r.student_id);
    q.bind(2, r.room_id);
    q.bind(3, r.bed_id);
    q.bind(4, r.meal_id);
    q.bind(5, r.booking_type);
    q.bind(6, r.booking_status);
    q.bind(7, r.allocation_date);
    q.bind(8, r.expected_checkout);
    q.bind(9, r.payment_cycle);
    q.bind(10, r.stay_days);
    q.bind(11, r.rent_amount);
    q.bind(12, r.security_deposit);
    q.bind(13, r.advance_paid);
    q.bind(14, r.total_amount);
    q.bind(15, r.created_date);
    q.exec();
    return db.getLastInsertRowid();
}

std::int64_t insert_history_payment(SQLite::Database& db, const HistoryPaymentRow& r) {
    // Shared by all calls in the process and never reset, so generated invoice numbers stay
    // distinct across databases too. It advances only when the row has no number: the third such
    // call gives "TEST-INV-3".
    static int serial = 0;
    // The discount percentage is a literal 0, hence ten placeholders for eleven columns.
    SQLite::Statement q(db,
                        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
                        "bill_month, payment_method, discount_percentage, amount_with_discount, status, "
                        "invoice_number, created_date) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
    q.bind(1, r.allocation_id);
    q.bind(2, r.payment_type);
    q.bind(3, r.payment_cycle);
    q.bind(4, r.total_amount);
    q.bind(5, r.bill_month);
    q.bind(6, r.payment_method);
    // An absent amount is stored as NULL, which stays distinct from an amount of 0.
    if (r.amount_with_discount)
        q.bind(7, *r.amount_with_discount);
    else
        q.bind(7);
    q.bind(8, r.status);
    q.bind(9, r.invoice_number.empty() ? "TEST-INV-" + std::to_string(++serial) : r.invoice_number);
    q.bind(10, r.created_date);
    q.exec();
    return db.getLastInsertRowid();
}

// The token must hold at least two beds, since they are indexed without a check: guest 1 takes
// beds[0] and guest 2 beds[1]. Both cards share the meal, deposit and dates.
bookings::FulfilmentRequest two_guest_fulfilment(const bookings::TokenForFulfilment& token,
                                                 std::int64_t meal_id, const std::string& deposit) {
    bookings::FulfilmentRequest rq;
    rq.token = token;
    for (int i = 1; i <= 2; ++i) {
        bookings::FulfilmentCard c;
        c.number = i;
        c.bed = rq.token.beds[std::size_t(i - 1)];
        c.full_name = "Guest " + std::to_string(i);
        c.gender = "Male";
        c.meal_id = meal_id;
        c.meal_price = 150;
        c.rent = "600";
        c.deposit = deposit;
        c.allocation_date = "2026-03-10";
        c.expected_checkout = "2027-03-10";
        rq.included.push_back(c);
    }
    rq.username = "admin";
    return rq;
}

}  // namespace bunkhold::test

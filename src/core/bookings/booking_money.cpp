/*
 * Writes one money row on the connection it is given and opens no transaction of its own, so the
 * row is kept or dropped with the caller's transaction.
 */
#include "bookings/booking_money.h"

namespace bunkhold::bookings {

namespace {
// Binding an index without a value stores NULL, so an absent id is never written as 0.
void bind_optional(SQLite::Statement& q, int index, const std::optional<std::int64_t>& v) {
    if (v)
        q.bind(index, *v);
    else
        q.bind(index);
}
}  // namespace

std::int64_t record_booking_money(SQLite::Database& db, const MoneyRow& row) {
    SQLite::Statement q(db,
                        "INSERT INTO booking_money (kind, amount, payment_date, payment_method, reference, "
                        "notes, student_id, booking_id, quick_booking_id, token, created_by, created_date) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, row.kind);
    q.bind(2, row.amount);
    q.bind(3, row.payment_date);
    q.bind(4, row.payment_method);
    q.bind(5, row.reference);
    q.bind(6, row.notes);
    bind_optional(q, 7, row.student_id);
    bind_optional(q, 8, row.booking_id);
    bind_optional(q, 9, row.quick_booking_id);
    q.bind(10, row.token);
    q.bind(11, row.created_by);
    q.bind(12, row.created_date);
    q.exec();
    // The id belongs to this connection's latest insert, so it is read straight after exec.
    return db.getLastInsertRowid();
}

}  // namespace bunkhold::bookings

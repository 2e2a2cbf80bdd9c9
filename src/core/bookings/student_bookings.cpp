/*
 * Reads student bookings for the list and the detail view, and cancels or refunds one of them. The
 * reads join the booking to its student, room and bed, and turn NULL columns into empty texts,
 * zeros or empty optionals. Cancelling works like this: the check explains to the user why a
 * booking cannot be cancelled, then the cancellation tests the status again inside its own
 * transaction and changes booking, bed, student and money together. What it actually changed comes
 * back in a result from which the closing message is built.
 */
#include "bookings/student_bookings.h"

#include <sqlite3.h>

#include "bookings/booking_money.h"
#include "bookings/refusal.h"
#include "store/columns.h"
#include "util/clock.h"
#include "util/text.h"

namespace bunkhold::bookings {

using store::text_or_empty;

namespace {
// Separates an amount that was not recorded from a real 0: NULL and blank text give nothing, while
// a stored 0 gives 0. Other text goes through SQLite's own conversion, so "250" reads as 250.
std::optional<double> real_or_none(const SQLite::Column& c) {
    if (c.isNull() || (c.getType() == SQLITE_TEXT && util::trim(c.getString()).empty())) return std::nullopt;
    return c.getDouble();
}
double real_or_zero(const SQLite::Column& c) {
    return real_or_none(c).value_or(0.0);
}
}  // namespace

std::string booking_date_shown(const std::string& booking_date, const std::string& created_date) {
    // A created_date of "2024-05-03 14:20:00" gives "2024-05-03". substr accepts shorter text, so
    // an empty created_date gives an empty result.
    return booking_date.empty() ? created_date.substr(0, 10) : booking_date;
}

// Builds the query from the filters that are set, then binds exactly those. The inner joins leave
// out a booking whose student, room or bed row is missing.
std::vector<StudentBookingRow> list_student_bookings(SQLite::Database& db, const BookingFilter& filter) {
    // The constant condition at the end lets each filter below be appended with AND, whichever
    // comes first.
    std::string sql =
        "SELECT b.booking_id, s.full_name, r.room_number, bd.bed_number, b.booking_type, b.booking_status, "
        "b.booking_date, b.created_date, b.allocation_date, b.expected_checkout, b.total_amount, "
        "b.advance_paid, b.booking_token FROM booking b JOIN student s ON s.student_id = b.student_id "
        "JOIN room r ON r.room_id = b.room_id JOIN bed bd ON bd.bed_id = b.bed_id WHERE 1 = 1";
    const std::string search = util::trim(filter.search);
    if (filter.status) sql += " AND b.booking_status = :status";
    if (filter.student_id) sql += " AND b.student_id = :student";
    // instr() matches the text as typed, so "%" and "_" are plain characters.
    if (!search.empty())
        sql +=
            " AND (instr(lower(s.full_name), lower(:search)) > 0 OR instr(lower(r.room_number), "
            "lower(:search)) > 0)";
    sql += " ORDER BY b.booking_id DESC";
    SQLite::Statement q(db, sql);
    // Each bind repeats the condition that added its placeholder, since binding a name absent from
    // the SQL throws. Names are used because positions would shift with the filters chosen;
    // :search appears twice but is bound once.
    if (filter.status) q.bind(":status", util::booking_status_text(*filter.status));
    if (filter.student_id) q.bind(":student", *filter.student_id);
    if (!search.empty()) q.bind(":search", search);
    std::vector<StudentBookingRow> out;
    while (q.executeStep()) {
        StudentBookingRow r;
        r.booking_id = q.getColumn(0).getInt64();
        r.student_name = text_or_empty(q, 1);
        r.room_number = text_or_empty(q, 2);
        r.bed_number = q.getColumn(3).getInt64();
        r.booking_type = text_or_empty(q, 4);
        r.status_text = text_or_empty(q, 5);
        r.status = util::parse_booking_status(r.status_text);
        r.booked_on = booking_date_shown(text_or_empty(q, 6), text_or_empty(q, 7));
        r.allocation_date = text_or_empty(q, 8);
        r.expected_checkout = text_or_empty(q, 9);
        r.total = real_or_zero(q.getColumn(10));
        r.advance = real_or_zero(q.getColumn(11));
        r.token = text_or_empty(q, 12);
        out.push_back(std::move(r));
    }
    return out;
}

// Columns are read by position, so the select list and the indexes below must change together.
// Amounts stay optional here, unlike in the list, so the view can tell a missing amount from 0.
std::optional<BookingDetail> load_booking_detail(SQLite::Database& db, std::int64_t booking_id) {
    SQLite::Statement q(
        db,
        "SELECT b.booking_id, b.booking_status, s.full_name, s.college, s.roll_number, s.phone, "
        "s.email, r.room_number, bd.bed_number, m.meal_type, b.booking_type, b.payment_cycle, "
        "b.stay_days, b.booking_date, b.created_date, b.allocation_date, b.expected_checkout, "
        "b.cancelled_date, b.rent_amount, b.security_deposit, b.advance_paid, b.total_amount, "
        "b.payment_method FROM booking b JOIN student s ON s.student_id = b.student_id "
        "JOIN room r ON r.room_id = b.room_id JOIN bed bd ON bd.bed_id = b.bed_id "
        "JOIN meal m ON m.meal_id = b.meal_id WHERE b.booking_id = ?");
    q.bind(1, booking_id);
    if (!q.executeStep()) return std::nullopt;
    BookingDetail d;
    d.booking_id = q.getColumn(0).getInt64();
    d.status = text_or_empty(q, 1);
    d.full_name = text_or_empty(q, 2);
    d.college = text_or_empty(q, 3);
    d.roll_number = text_or_empty(q, 4);
    d.phone = text_or_empty(q, 5);
    d.email = text_or_empty(q, 6);
    d.room_number = text_or_empty(q, 7);
    d.bed_number = q.getColumn(8).getInt64();
    d.meal_plan = text_or_empty(q, 9);
    d.booking_type = text_or_empty(q, 10);
    d.payment_cycle = text_or_empty(q, 11);
    // A missing stay length counts as one day.
    d.stay_days = q.getColumn(12).isNull() ? 1 : q.getColumn(12).getInt64();
    d.booked_on = booking_date_shown(text_or_empty(q, 13), text_or_empty(q, 14));
    d.created_date = text_or_empty(q, 14);
    d.allocation_date = text_or_empty(q, 15);
    d.expected_checkout = text_or_empty(q, 16);
    d.cancelled_date = text_or_empty(q, 17);
    d.rent = real_or_none(q.getColumn(18));
    d.deposit = real_or_none(q.getColumn(19));
    d.advance = real_or_none(q.getColumn(20));
    d.total = real_or_none(q.getColumn(21));
    d.payment_method = text_or_empty(q, 22);
    return d;
}

// Reads only the booking table, so a booking whose student or room is missing is still found.
std::optional<BookingState> read_booking_state(SQLite::Database& db, std::int64_t booking_id) {
    SQLite::Statement q(db,
                        "SELECT booking_id, student_id, booking_status, advance_paid FROM booking "
                        "WHERE booking_id = ?");
    q.bind(1, booking_id);
    if (!q.executeStep()) return std::nullopt;
    const std::string status = text_or_empty(q, 2);
    return BookingState{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(),
                        util::parse_booking_status(status), status, real_or_zero(q.getColumn(3))};
}

// Writes nothing and holds no lock. A missing booking is reported as nothing, but a wrong role or
// state throws with text for the user.
std::optional<BookingState> check_booking_cancellation(SQLite::Database& db, const std::string& role,
                                                       std::int64_t booking_id, bool refund) {
    require_admin(role);
    auto state = read_booking_state(db, booking_id);
    if (!state) return std::nullopt;
    // A status that could not be parsed is an empty optional, differs from Active, and is refused
    // as well.
    if (state->status != util::BookingStatus::Active)
        throw Refusal(Refusal::Box::Warning, "Already finalised",
                      "This booking is already '" + state->status_text + "'.");
    // Written as "not above 0", so a zero and a negative advance are both refused.
    if (refund && !(state->advance > 0))
        throw Refusal(Refusal::Box::Warning, "Nothing to refund",
                      "This booking has no advance — use Cancel instead.");
    return state;
}

std::optional<CancelledBooking> cancel_booking(SQLite::Database& db, const std::string& username,
                                               const std::string& role, std::int64_t booking_id,
                                               bool refund) {
    // Checked before the transaction starts, so a refused role takes no write lock.
    require_admin(role);
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The status is part of the lookup, so a missing booking and one already cancelled both give
    // nothing, without the explanation check_booking_cancellation offers. The early return leaves
    // the transaction uncommitted, and it rolls back.
    SQLite::Statement read(
        db,
        "SELECT student_id, bed_id, booking_type, advance_paid, booking_token FROM booking "
        "WHERE booking_id = ? AND booking_status = 'Active'");
    read.bind(1, booking_id);
    if (!read.executeStep()) return std::nullopt;
    CancelledBooking done;
    done.new_status = refund ? util::BookingStatus::Refunded : util::BookingStatus::Cancelled;
    done.student_id = read.getColumn(0).getInt64();
    const std::int64_t bed_id = read.getColumn(1).getInt64();
    done.booking_type = text_or_empty(read, 2);
    done.advance = real_or_zero(read.getColumn(3));
    const std::string token = text_or_empty(read, 4);
    // Taken once, so the cancellation time and the money row's creation time are identical.
    const std::string now = util::now_local();

    SQLite::Statement end(db,
                          "UPDATE booking SET booking_status = ?, cancelled_date = ? "
                          "WHERE booking_id = ? AND booking_status = 'Active'");
    end.bind(1, util::booking_status_text(done.new_status));
    end.bind(2, now);
    end.bind(3, booking_id);
    // No bed or student has been touched at this point, so giving up here leaves everything as it
    // was.
    if (end.exec() != 1) return std::nullopt;

    // The status condition protects a bed that has moved on: one that is no longer "Booked" is not
    // made available under whoever holds it. Zero changed rows is not an error, it only leaves
    // bed_freed false.
    SQLite::Statement bed(db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
    bed.bind(1, bed_id);
    done.bed_freed = bed.exec() == 1;
    // The same rule for the student: one whose status has since become something other than
    // "Booked" keeps it.
    SQLite::Statement student(
        db, "UPDATE student SET status = 'Inactive' WHERE student_id = ? AND status = 'Booked'");
    student.bind(1, done.student_id);
    done.student_reset = student.exec() == 1;

    // The advance was read inside this transaction, so the refund uses the current amount. A zero
    // advance adds no money row.
    if (refund && done.advance > 0) {
        MoneyRow money;
        money.kind = MONEY_ADVANCE_REFUND;
        // Money given back is negative, so an advance of 500 is recorded as -500.
        money.amount = -done.advance;
        money.payment_date = util::today();
        money.payment_method = "Cash";
        money.reference = "Booking #" + std::to_string(booking_id) + " refund";
        money.notes = "Refund on booking cancellation";
        money.student_id = done.student_id;
        money.booking_id = booking_id;
        money.token = token;
        money.created_by = username;
        money.created_date = now;
        record_booking_money(db, money);
    }
    // Until this line all the changes can still be rolled back; an exception from the money row
    // undoes the booking, bed and student updates as well.
    tx.commit();
    return done;
}

// Bed and student are reported separately because each may have been left alone. With both flags
// set the second line reads "Bed freed and student set back to Inactive."
std::string cancelled_booking_text(const CancelledBooking& c) {
    return std::string("Booking marked as ") + util::booking_status_text(c.new_status) + ".\n" +
           (c.bed_freed ? "Bed freed" : "Bed left as it is (no longer held by this booking)") + " and " +
           (c.student_reset ? "student set back to Inactive." : "student's status left as it is.");
}

}  // namespace bunkhold::bookings

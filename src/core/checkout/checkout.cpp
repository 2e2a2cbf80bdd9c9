/*
 * Closes a student's stay and works out what is owed at that point. Reads feed the screens: the
 * active stays, one stay's details and a settlement of unpaid fees and pending payments against
 * the deposit. The checkout itself runs in one transaction that sums the dues, checks the role,
 * closes the allocation, frees the bed, updates the student when no active stay remains and, if
 * asked, cancels the stay's unpaid fees. Unpaid fees are summed over the whole student, while
 * cancelling is narrowed to rows judged to belong to the stay being closed. An exception before
 * the commit undoes every write of the checkout.
 */
#include "checkout/checkout.h"

#include <algorithm>
#include <cmath>

#include "charges/charge_engine.h"
#include "payments/rent_payments.h"
#include "store/columns.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::checkout {

using store::text_or_empty;

namespace {

// The student's unpaid rows of one fee table, summed row by row: a row whose amount does not read as a
// number refuses the sum (store::BadAmount naming it) instead of counting as 0.
double unpaid_fees(SQLite::Database& db, std::int64_t student_id, bool monthly) {
    // The table name is chosen from two literals, so no outside text enters the SQL; the student
    // id is bound. Lowering the status lets "Unpaid" and "unpaid" count alike.
    SQLite::Statement q(db, std::string("SELECT fee_id, amount, type FROM ") +
                                (monthly ? "monthly_fees" : "daily_fees") +
                                " WHERE student_id = ? AND lower(status) = 'unpaid'");
    q.bind(1, student_id);
    double total = 0;
    while (q.executeStep())
        total += store::amount_or_refuse(
            q.getColumn(1), payments::fee_row_name(monthly, q.getColumn(0).getInt64(), text_or_empty(q, 2)));
    return total;
}

// Unlike the fee sums, this covers one allocation and not the whole student. An amount that does
// not read as a number refuses the sum here too, with the payment's id in the message.
double pending_payments(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(db,
                        "SELECT payment_id, total_amount FROM payment WHERE allocation_id = ? AND status = "
                        "'pending'");
    q.bind(1, allocation_id);
    double total = 0;
    while (q.executeStep())
        total +=
            store::amount_or_refuse(q.getColumn(1), "Payment " + std::to_string(q.getColumn(0).getInt64()));
    return total;
}

// Whether a fee row is dated from a stay's start on: a monthly row by its month, a daily row by its first
// day. A start or a month that does not read as a date leaves the row in.
bool dated_from(bool monthly, const std::string& start_date, const std::string& row_date, int row_year) {
    const auto start = util::Date::parse(start_date);
    if (!start) return true;
    // This is a text comparison, which follows the calendar as long as both dates are written year
    // first with padded months and days. An empty first day sorts before the start, so such a row
    // counts as earlier than the stay.
    if (!monthly) return row_date >= start->str();
    const auto m = charges::MONTH_INDEX.find(row_date);
    if (m == charges::MONTH_INDEX.end()) return true;
    // Year and month become one running month number, so the comparison works across a year's end:
    // with January as 1, December 2024 is 24300 and January 2025 is 24301. Both sides must number
    // the months alike. The day is ignored, so a stay begun on the 20th still takes in that
    // month's row.
    return row_year * 12 + m->second >= start->year() * 12 + int(start->month());
}

// The unpaid fee rows of the stay being closed. A row that a charge bill ties to a stay is that stay's.
// Any other row of the student dated from the stay's start on is its own, whichever room it was billed
// under, since an edit may have moved the stay from room to room; only while another stay of the student
// is still "Active" and had begun by then may a row under another room be that stay's, and it is left.
std::vector<std::int64_t> stay_fee_rows(SQLite::Database& db, const CheckoutAllocation& a, bool monthly) {
    // Start dates of the student's other active stays. A missing start is kept as empty text,
    // which dated_from treats as having begun by any date, so that stay can still hold back rows
    // billed under another room.
    std::vector<std::string> other_starts;
    {
        SQLite::Statement q(db,
                            "SELECT COALESCE(allocation_date, '') FROM allocation WHERE student_id = ? "
                            "AND allocation_id <> ? AND allocation_status = 'Active'");
        q.bind(1, a.student_id);
        q.bind(2, a.allocation_id);
        while (q.executeStep()) other_starts.push_back(q.getColumn(0).getString());
    }
    // The fragment stops before the comparison so that the query can finish it twice: "= ?2" finds
    // a bill of this stay, "<> ?2" a bill of another one.
    const std::string tied = std::string("SELECT 1 FROM charge_bills cb WHERE cb.") +
                             (monthly ? "monthly_fee_id" : "daily_fee_id") +
                             " = f.fee_id AND cb.allocation_id ";
    // Both variants return the same six columns, with a constant 0 as the year of a daily row, so
    // the loop below can read either table by the same positions.
    SQLite::Statement q(
        db, std::string("SELECT f.fee_id, f.room_id, ") +
                (monthly ? "COALESCE(f.month, ''), f.year" : "COALESCE(f.start_date, ''), 0") + ", EXISTS (" +
                tied + "= ?2), EXISTS (" + tied + "<> ?2) FROM " + (monthly ? "monthly_fees" : "daily_fees") +
                " f WHERE f.student_id = ?1 AND lower(f.status) = 'unpaid'");
    q.bind(1, a.student_id);
    q.bind(2, a.allocation_id);
    std::vector<std::int64_t> ids;
    while (q.executeStep()) {
        const bool this_stays_bill = q.getColumn(4).getInt() != 0;
        const bool other_stays_bill = q.getColumn(5).getInt() != 0;
        // This test comes first, so a row with bills of both this stay and another one is left
        // alone.
        if (other_stays_bill) continue;
        const std::string date = q.getColumn(2).getString();
        const int year = q.getColumn(3).getInt();
        bool in_stay = this_stays_bill;
        // Suppose this stay began on 2025-02-01 and another active one on 2025-03-10. A daily row
        // of 2025-03-05 under a different room is taken, as the other stay had not begun; one of
        // 2025-03-12 is left. With no other active stay, none_of is true on the empty list and the
        // room does not matter.
        if (!in_stay && dated_from(monthly, a.allocation_date, date, year)) {
            in_stay = q.getColumn(1).getInt64() == a.room_id ||
                      std::none_of(other_starts.begin(), other_starts.end(), [&](const std::string& other) {
                          return dated_from(monthly, other, date, year);
                      });
        }
        if (in_stay) ids.push_back(q.getColumn(0).getInt64());
    }
    return ids;
}

// Marks the stay's unpaid fee rows and the unpaid charge bills tied to them as cancelled, and
// returns both counts, fee rows first. It opens no transaction of its own; check_out calls it
// inside the one it holds, so fees and bills change together or not at all.
std::pair<int, int> cancel_stay_fees(SQLite::Database& db, const CheckoutAllocation& a) {
    int rows = 0, bills = 0;
    for (bool monthly : {true, false}) {
        const std::string table = monthly ? "monthly_fees" : "daily_fees";
        const std::string bill_column = monthly ? "monthly_fee_id" : "daily_fee_id";
        SQLite::Statement fee(
            db,
            "UPDATE " + table + " SET status = 'cancelled' WHERE fee_id = ? AND lower(status) = 'unpaid'");
        SQLite::Statement bill(db, "UPDATE charge_bills SET status = 'cancelled' WHERE " + bill_column +
                                       " = ? AND lower(status) = 'unpaid'");
        // The ids are collected in full before the first update, so the selecting query is not
        // still stepping through a table while its rows change. Each statement is reset after use
        // because SQLite refuses new bindings on one that has been stepped and not reset.
        for (std::int64_t id : stay_fee_rows(db, a, monthly)) {
            fee.bind(1, id);
            rows += fee.exec();
            fee.reset();
            bill.bind(1, id);
            bills += bill.exec();
            bill.reset();
        }
    }
    return {rows, bills};
}

// Net is dues less deposit, so its sign tells who pays: 1500 - 2000 = -500 reads as a refund of
// 500. The test against zero comes first so that a tiny floating-point remainder is shown as
// settled and not as a debt or a refund.
std::string amount_left_text(double net, const std::string& currency) {
    if (util::money_equal(net, 0)) return util::money(currency, 0) + " (settled)";
    if (net > 0) return util::money(currency, net) + " (student owes)";
    return util::money(currency, std::fabs(net)) + " (refund to student)";
}

}  // namespace

// The inner joins drop a stay whose student, room or bed row is gone. Stays due to end soonest
// come first, and SQLite sorts those with a null checkout date ahead of them.
std::vector<ActiveAllocationRow> load_active_allocations(SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "SELECT a.allocation_id, s.full_name, r.room_number, b.bed_number, a.allocation_date, "
        "a.expected_checkout_date, a.rent_amount FROM allocation a "
        "JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id WHERE a.allocation_status = 'Active' "
        "ORDER BY a.expected_checkout_date ASC, a.allocation_id ASC");
    std::vector<ActiveAllocationRow> out;
    while (q.executeStep()) {
        ActiveAllocationRow r;
        r.allocation_id = q.getColumn(0).getInt64();
        r.student_name = text_or_empty(q, 1);
        r.room_number = text_or_empty(q, 2);
        r.bed_number = text_or_empty(q, 3);
        r.allocation_date = text_or_empty(q, 4);
        r.expected_checkout = text_or_empty(q, 5);
        r.rent_amount = q.getColumn(6).getDouble();
        out.push_back(std::move(r));
    }
    return out;
}

// The stay is loaded whatever its status, so a result does not mean that it is still active;
// check_out finds that out through its own update.
std::optional<CheckoutAllocation> load_allocation(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(
        db,
        "SELECT a.allocation_id, a.student_id, a.room_id, a.bed_id, s.full_name, r.room_number, "
        "b.bed_number, a.allocation_date, a.expected_checkout_date, a.rent_amount, "
        "a.security_deposit, a.advance_paid, a.payment_cycle FROM allocation a "
        "JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id WHERE a.allocation_id = ?");
    q.bind(1, allocation_id);
    if (!q.executeStep()) return std::nullopt;
    CheckoutAllocation a;
    a.allocation_id = q.getColumn(0).getInt64();
    a.student_id = q.getColumn(1).getInt64();
    a.room_id = q.getColumn(2).getInt64();
    a.bed_id = q.getColumn(3).getInt64();
    a.student_name = text_or_empty(q, 4);
    a.room_number = text_or_empty(q, 5);
    a.bed_number = text_or_empty(q, 6);
    a.allocation_date = text_or_empty(q, 7);
    a.expected_checkout = text_or_empty(q, 8);
    a.rent_amount = q.getColumn(9).getDouble();
    a.security_deposit = q.getColumn(10).getDouble();
    a.advance_paid = q.getColumn(11).getDouble();
    a.payment_cycle = util::trim(text_or_empty(q, 12));
    // A blank cycle is read as monthly, so callers get a cycle text even when none is stored.
    if (a.payment_cycle.empty()) a.payment_cycle = util::cycle_text(util::Cycle::Monthly);
    return a;
}

// The answer holds for the moment of the call. The checkout tests the status again when it writes.
bool stay_is_active(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(db,
                        "SELECT 1 FROM allocation WHERE allocation_id = ? AND allocation_status = 'Active'");
    q.bind(1, allocation_id);
    return q.executeStep();
}

// The final amount is the student's unpaid fees plus this stay's pending payments, less the
// deposit: 3000 + 500 - 2000 = 1500 owed, while a negative result is in the student's favour. The
// advance is carried along for the caller and does not enter the sum.
Settlement settle(SQLite::Database& db, const CheckoutAllocation& a) {
    Settlement s;
    s.dues = unpaid_sums(db, a.student_id);
    s.pending = s.dues.total() + pending_payments(db, a.allocation_id);
    s.security_deposit = a.security_deposit;
    s.advance_paid = a.advance_paid;
    s.final_amount = s.pending - s.security_deposit;
    return s;
}

// Each sum is rounded to cents first, so a leftover such as 0.001 from adding doubles does not
// count as a debt and block a checkout.
bool UnpaidSums::any() const {
    return util::round_cents(monthly) > 0 || util::round_cents(daily) > 0;
}

UnpaidSums unpaid_sums(SQLite::Database& db, std::int64_t student_id) {
    UnpaidSums u;
    u.monthly = unpaid_fees(db, student_id, true);
    u.daily = unpaid_fees(db, student_id, false);
    return u;
}

// An admin may close a stay with dues outstanding; any other role needs both sums to be nil. The
// dues are those of the student, so unpaid fees of another stay also hold the checkout back.
bool may_check_out(const std::string& role, const UnpaidSums& dues) {
    return role == session::ROLE_ADMIN || !dues.any();
}

CheckoutResult check_out(SQLite::Database& db, const CheckoutRequest& request, const std::string& currency) {
    // The returned value is not used. The call stands ahead of the transaction so that a date it
    // refuses ends the checkout before the database is locked.
    util::typed_date(request.checkout_date);
    // IMMEDIATE takes the write lock at once, so no other connection can change the dues between
    // the sum below and the updates. Leaving by an exception destroys tx uncommitted, which rolls
    // everything back.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    const auto a = load_allocation(db, request.allocation_id);
    if (!a) throw Error(ALREADY_CHECKED_OUT_TEXT);

    CheckoutResult result;
    // Summed before any fee is cancelled, so the result reports what was outstanding when the
    // checkout began.
    result.dues = unpaid_sums(db, a->student_id);
    if (!may_check_out(request.role, result.dues)) throw Error(DUES_NEED_ADMIN_TEXT);
    // Checked apart from the dues, so a role other than admin is refused this decision even when
    // nothing is owed.
    if (request.decision == FeeDecision::CancelFees && request.role != session::ROLE_ADMIN)
        throw Error(CANCEL_NEEDS_ADMIN_TEXT);

    SQLite::Statement close(db,
                            "UPDATE allocation SET allocation_status = 'Checked Out', checkout_date = ?, "
                            "remarks = ? WHERE allocation_id = ? AND allocation_status = 'Active'");
    close.bind(1, request.checkout_date);
    close.bind(2, util::trim(request.remarks));
    close.bind(3, a->allocation_id);
    // The update matches an active stay alone. If the stay was closed earlier, no row changes and
    // the checkout stops before the bed or the student is touched.
    if (close.exec() != 1) throw Error(ALREADY_CHECKED_OUT_TEXT);

    SQLite::Statement bed(db, "UPDATE bed SET status = 'Available' WHERE bed_id = ?");
    bed.bind(1, a->bed_id);
    bed.exec();

    // Counted after the update above, so the stay just closed is no longer included. A student
    // with a second active stay keeps the present status.
    SQLite::Statement left(
        db, "SELECT COUNT(*) FROM allocation WHERE student_id = ? AND allocation_status = 'Active'");
    left.bind(1, a->student_id);
    left.executeStep();
    if (left.getColumn(0).getInt64() == 0) {
        SQLite::Statement student(db, "UPDATE student SET status = 'Checked out' WHERE student_id = ?");
        student.bind(1, a->student_id);
        student.exec();
        result.student_checked_out = true;
    }

    if (request.decision == FeeDecision::CancelFees) {
        const auto [rows, bills] = cancel_stay_fees(db, *a);
        result.fee_rows_cancelled = rows;
        result.charge_bills_cancelled = bills;
    }
    tx.commit();

    // The amount is the dues summed at the start less the deposit, the same under each decision:
    // dues of 3000 against a deposit of 5000 give a refund of 2000. Pending payments, which settle
    // adds, are not part of it.
    result.amount_left = amount_left_text(result.dues.total() - a->security_deposit, currency);
    switch (request.decision) {
        case FeeDecision::CancelFees:
            result.fee_status = "Outstanding fees marked CANCELLED";
            break;
        case FeeDecision::KeepUnpaid:
            result.fee_status = "Outstanding fees kept as UNPAID";
            break;
        // With dues present this case is reached by an admin alone, since may_check_out has
        // already turned other roles away; the fees were not touched and stay unpaid.
        case FeeDecision::None:
            result.fee_status =
                result.dues.any() ? "Outstanding fees kept as UNPAID" : "No outstanding fees (settled)";
            break;
    }
    return result;
}

}  // namespace bunkhold::checkout

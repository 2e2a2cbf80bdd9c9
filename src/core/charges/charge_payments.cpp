/*
 * Lists unpaid charge bills, takes payment for a chosen set of them and lists the invoices that
 * result. A payment runs in one transaction: the bills are read again, a missing fee row is
 * created, a payment row is written, and the fee row and bill are then marked paid; an exception
 * before the commit undoes all of it. The payment_id written to charge_bills is what later lets
 * the invoice list tell charge payments from other rows in payment. Due dates, month numbers and
 * invoice numbers come from the charge engine.
 */
#include "charges/charge_payments.h"

#include <set>

#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/error.h"
#include "util/text.h"

namespace bunkhold::charges {

using store::text_or_empty;

namespace {

// An unset value is bound as NULL, which switches off the matching "?n IS NULL OR" condition in
// the queries. A value that is set but empty is not NULL and filters for an empty text.
void bind_optional(SQLite::Statement& q, int index, const std::optional<std::string>& v) {
    if (v)
        q.bind(index, *v);
    else
        q.bind(index);
}

// "Charge bill 5 (Wi-Fi)": a bill as errors name it.
std::string bill_name(std::int64_t charge_bill_id, const std::string& charge) {
    return "Charge bill " + std::to_string(charge_bill_id) + " (" + charge + ")";
}

// The bill's amount, or the refusal that names it.
template <class Bill>
void read_amount(Bill& b, const SQLite::Column& c) {
    // The id and the charge name must already be in b, because the text naming the bill is built
    // from them; both list functions fill them first for that reason.
    store::read_amount_into(b.amount, b.amount_error, c, bill_name(b.charge_bill_id, b.charge_name));
}

SQLite::Statement& fresh(SQLite::Statement& q) {
    q.reset();
    q.clearBindings();
    return q;
}

// A bill as the payment reads it inside its transaction.
struct PayableBill {
    // Filled for all chosen bills before the first write, because the discount is split over their
    // total.
    std::int64_t charge_bill_id = 0;
    double amount = 0;
    std::int64_t allocation_id = 0;
    std::string month;
    int year = 0;
    // When both are empty the bill has no fee row yet; the payment then creates one and puts its
    // id here for the updates that follow.
    std::optional<std::int64_t> monthly_fee_id, daily_fee_id;
    std::string charge_name;
    std::string payment_cycle;
    std::int64_t room_id = 0;
    std::int64_t student_id = 0;
};

}  // namespace

// A bill appears only if its assignment, charge type, stay, student, room and bed all still exist,
// since every join is an inner one. The numbered parameters let one bound value serve both the
// NULL test and the comparison.
std::vector<OutstandingBill> list_outstanding_bills(const OutstandingFilter& filter) {
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "SELECT b.charge_bill_id, s.full_name, r.room_number, bd.bed_number, ct.name, b.month, "
        "b.year, b.amount, b.due_date, a.payment_cycle "
        "FROM charge_bills b "
        "JOIN student_charges sc ON sc.student_charge_id = b.student_charge_id "
        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
        "JOIN allocation a ON a.allocation_id = b.allocation_id "
        "JOIN student s ON s.student_id = a.student_id "
        "JOIN room r ON r.room_id = a.room_id "
        "JOIN bed bd ON bd.bed_id = a.bed_id "
        "WHERE b.status = 'unpaid' AND s.full_name LIKE ?1 "
        "AND (?2 IS NULL OR ct.name = ?2) AND (?3 IS NULL OR b.month = ?3) "
        "AND (?4 IS NULL OR b.year = ?4) "
        "ORDER BY b.year DESC, b.month, s.full_name, b.charge_bill_id");
    q.bind(1, util::like_pattern(util::trim(filter.student)));
    bind_optional(q, 2, filter.charge);
    bind_optional(q, 3, filter.month);
    // A year that is empty or not a whole number binds NULL, so the list covers all years instead
    // of failing.
    if (auto year = util::parse_int(util::trim(filter.year)))
        q.bind(4, static_cast<std::int64_t>(*year));
    else
        q.bind(4);
    std::vector<OutstandingBill> out;
    while (q.executeStep()) {
        OutstandingBill b;
        b.charge_bill_id = q.getColumn(0).getInt64();
        b.full_name = text_or_empty(q.getColumn(1));
        b.room_number = text_or_empty(q.getColumn(2));
        b.bed_number = text_or_empty(q.getColumn(3));
        b.charge_name = text_or_empty(q.getColumn(4));
        b.month = text_or_empty(q.getColumn(5));
        b.year = q.getColumn(6).getInt();
        read_amount(b, q.getColumn(7));
        // NULL and an empty text are treated alike: due_date stays unset for both.
        if (!q.getColumn(8).isNull() && !q.getColumn(8).getString().empty())
            b.due_date = q.getColumn(8).getString();
        b.payment_cycle = text_or_empty(q.getColumn(9));
        out.push_back(std::move(b));
    }
    return out;
}

// The month has to be the full stored name, such as "March". Paid bills are filtered out, so each
// row returned has the status 'unpaid'.
std::vector<AllocationBill> list_allocation_bills(std::int64_t allocation_id, const std::string& month,
                                                  int year) {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "SELECT b.charge_bill_id, ct.name, b.amount, b.status FROM charge_bills b "
                        "JOIN student_charges sc ON sc.student_charge_id = b.student_charge_id "
                        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
                        "WHERE b.allocation_id = ? AND b.month = ? AND b.year = ? AND b.status = 'unpaid' "
                        "ORDER BY ct.name, b.charge_bill_id");
    q.bind(1, allocation_id);
    q.bind(2, month);
    q.bind(3, year);
    std::vector<AllocationBill> out;
    while (q.executeStep()) {
        AllocationBill b;
        b.charge_bill_id = q.getColumn(0).getInt64();
        b.charge_name = text_or_empty(q.getColumn(1));
        read_amount(b, q.getColumn(2));
        b.status = text_or_empty(q.getColumn(3));
        out.push_back(std::move(b));
    }
    return out;
}

// Blank means no discount, and both ends of the range are accepted: 100 leaves nothing to pay. The
// payment functions use the percentage as given, so the range rule is kept here.
double read_discount(const std::string& text) {
    if (util::trim(text).empty()) return 0.0;
    auto v = util::parse_double(text);
    if (!v || *v < 0 || *v > 100) throw InputError("Discount must be a number from 0 to 100.");
    return *v;
}

ChargePayment pay_charge_bills(const std::vector<std::int64_t>& charge_bill_ids, const std::string& method,
                               double discount_percentage) {
    auto db = store::connect_db();
    return pay_charge_bills(db, charge_bill_ids, method, discount_percentage);
}

// Works in two passes: the first collects the payable bills and their total, the second writes fee
// row, payment and status changes bill by bill. Each bill gets its own payment row and invoice
// number, even when several are paid at once.
ChargePayment pay_charge_bills(SQLite::Database& db, const std::vector<std::int64_t>& charge_bill_ids,
                               const std::string& method, double discount_percentage) {
    ChargePayment result;
    // This starts a real transaction, and SQLite does not nest them, so the caller's connection
    // must not have one open.
    SQLite::Transaction tx(db);

    // Payable: the bill is unpaid and so is its fee row, when it has one.
    SQLite::Statement read(
        db,
        "SELECT b.amount, b.allocation_id, b.month, b.year, b.monthly_fee_id, b.daily_fee_id, "
        "ct.name, a.payment_cycle, a.room_id, a.student_id "
        "FROM charge_bills b "
        "JOIN student_charges sc ON sc.student_charge_id = b.student_charge_id "
        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
        "JOIN allocation a ON a.allocation_id = b.allocation_id "
        "LEFT JOIN monthly_fees mf ON mf.fee_id = b.monthly_fee_id "
        "LEFT JOIN daily_fees df ON df.fee_id = b.daily_fee_id "
        "WHERE b.charge_bill_id = ? AND b.status = 'unpaid' "
        "AND (b.monthly_fee_id IS NULL OR mf.status = 'unpaid') "
        "AND (b.daily_fee_id IS NULL OR df.status = 'unpaid')");
    std::vector<PayableBill> bills;
    std::set<std::int64_t> seen;
    for (std::int64_t id : charge_bill_ids) {
        // An id given twice is taken once: 5, 5, 8 pays two bills, and the total counts bill 5 a
        // single time.
        if (!seen.insert(id).second) continue;
        fresh(read).bind(1, id);
        // A bill that is missing, already paid or tied to a fee row that is not unpaid is passed
        // over without an error. The caller learns what was paid from the result, which may hold
        // fewer bills than were asked for.
        if (!read.executeStep()) continue;
        PayableBill b;
        b.charge_bill_id = id;
        b.amount =
            store::amount_or_refuse(read.getColumn(0), bill_name(id, text_or_empty(read.getColumn(6))));
        b.allocation_id = read.getColumn(1).getInt64();
        b.month = text_or_empty(read.getColumn(2));
        b.year = read.getColumn(3).getInt();
        if (!read.getColumn(4).isNull()) b.monthly_fee_id = read.getColumn(4).getInt64();
        if (!read.getColumn(5).isNull()) b.daily_fee_id = read.getColumn(5).getInt64();
        b.charge_name = text_or_empty(read.getColumn(6));
        b.payment_cycle = text_or_empty(read.getColumn(7));
        b.room_id = read.getColumn(8).getInt64();
        b.student_id = read.getColumn(9).getInt64();
        bills.push_back(std::move(b));
    }
    // Ends the last read before the tables it covers are written to.
    read.reset();
    if (bills.empty()) return result;  // the transaction rolls back with nothing written

    double total = 0;
    for (const PayableBill& b : bills) total += b.amount;
    // Taken once, so all payments of this call carry the same created_date.
    const std::string now = _now_ts();

    SQLite::Statement monthly_fee(
        db,
        "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'unpaid')");
    SQLite::Statement daily_fee(
        db,
        "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date, status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, 'unpaid')");
    SQLite::Statement payment(
        db,
        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month, "
        "payment_method, discount_percentage, amount_with_discount, status, invoice_number, created_date, "
        "monthly_fee_id, daily_fee_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'paid', ?, ?, ?, ?)");
    SQLite::Statement pay_monthly(
        db, "UPDATE monthly_fees SET status = 'paid' WHERE fee_id = ? AND status = 'unpaid'");
    SQLite::Statement pay_daily(
        db, "UPDATE daily_fees SET status = 'paid' WHERE fee_id = ? AND status = 'unpaid'");
    SQLite::Statement pay_bill(db,
                               "UPDATE charge_bills SET status = 'paid', payment_id = ?, monthly_fee_id = ?, "
                               "daily_fee_id = ? WHERE charge_bill_id = ? AND status = 'unpaid'");
    std::set<std::string> taken;

    // Not const, because the id of a newly made fee row is written back into the bill.
    for (PayableBill& b : bills) {
        // Each bill bears the discount in proportion to its amount. With bills of 60 and 40 and 10
        // percent, the discount of 10 splits into 6 and 4, leaving 54 and 36. The test for 0
        // avoids dividing zero by zero when all amounts are 0.
        const double share = total != 0 ? b.amount / total * (total * discount_percentage / 100.0) : 0.0;
        const double with_discount = b.amount - share;

        // The new fee row carries the full amount and starts as unpaid, so the update further down
        // marks new and existing fee rows in the same way.
        if (!b.monthly_fee_id && !b.daily_fee_id) {
            const std::string due = _due_date(b.month, b.year);
            if (util::parse_cycle(b.payment_cycle) == util::Cycle::Monthly) {
                SQLite::Statement& f = fresh(monthly_fee);
                f.bind(1, b.student_id);
                f.bind(2, b.month);
                f.bind(3, b.year);
                f.bind(4, b.room_id);
                f.bind(5, b.amount);
                f.bind(6, b.charge_name);
                f.bind(7, due);
                f.exec();
                b.monthly_fee_id = store::last_id(db);
            } else {
                // The lookup would throw for an unknown month, but _due_date above has already
                // refused such a name.
                const unsigned m = unsigned(MONTH_INDEX.at(b.month));
                SQLite::Statement& f = fresh(daily_fee);
                f.bind(1, b.student_id);
                f.bind(2, util::Date(b.year, m, 1).str());
                f.bind(3, util::Date(b.year, m, unsigned(_last_day(b.month, b.year))).str());
                f.bind(4, b.room_id);
                f.bind(5, b.amount);
                f.bind(6, b.charge_name);
                f.bind(7, due);
                f.exec();
                b.daily_fee_id = store::last_id(db);
            }
        }
        // A bill carries one fee row; should both be set, the monthly one is the one paid.
        const bool monthly = b.monthly_fee_id.has_value();
        // One of the two ids is certain to be set here, since the block above creates a fee row
        // when both are missing.
        const std::int64_t fee_id = monthly ? *b.monthly_fee_id : *b.daily_fee_id;

        // Drawn on the same connection, so the check against stored numbers also sees the payments
        // inserted earlier in this transaction.
        const std::string invoice = _invoice_number(db, taken);
        SQLite::Statement& p = fresh(payment);
        p.bind(1, b.allocation_id);
        p.bind(2, b.charge_name);
        p.bind(3, b.payment_cycle);
        // The full amount, the percentage and the reduced amount are kept side by side, as in 60,
        // 10 and 54, so an invoice can show how the sum came about.
        p.bind(4, b.amount);
        p.bind(5, b.month + " " + std::to_string(b.year));
        p.bind(6, method);
        p.bind(7, discount_percentage);
        p.bind(8, with_discount);
        p.bind(9, invoice);
        p.bind(10, now);
        if (monthly) {
            p.bind(11, fee_id);
            p.bind(12);
        } else {
            p.bind(11);
            p.bind(12, fee_id);
        }
        p.exec();
        // Read at once, because the next insert on this connection, a fee row for the following
        // bill, would replace it.
        const std::int64_t payment_id = store::last_id(db);

        SQLite::Statement& fee = fresh(monthly ? pay_monthly : pay_daily);
        fee.bind(1, fee_id);
        // Exactly one row must change. If two chosen bills share a fee row, both pass the first
        // read, but the second finds the row already paid here and the whole payment is rolled
        // back.
        if (fee.exec() != 1)
            throw Error("The fee row of bill " + std::to_string(b.charge_bill_id) + " is no longer unpaid.");

        SQLite::Statement& bill = fresh(pay_bill);
        bill.bind(1, payment_id);
        // Both ids are written as they stand in b, which keeps an existing link and records that
        // of a fee row made above.
        if (b.monthly_fee_id)
            bill.bind(2, *b.monthly_fee_id);
        else
            bill.bind(2);
        if (b.daily_fee_id)
            bill.bind(3, *b.daily_fee_id);
        else
            bill.bind(3);
        bill.bind(4, b.charge_bill_id);
        if (bill.exec() != 1)
            throw Error("Bill " + std::to_string(b.charge_bill_id) + " is no longer unpaid.");

        // The three lists grow together, so the same index in each refers to the same bill.
        result.payment_ids.push_back(payment_id);
        result.invoice_numbers.push_back(invoice);
        result.bills.push_back({b.charge_bill_id, b.charge_name, b.month, b.year, with_discount});
    }
    // Committed once after the loop, so the chosen bills are paid together or not at all.
    tx.commit();
    return result;
}

std::vector<ChargeInvoice> list_charge_invoices(const InvoiceFilter& filter) {
    // The return value is dropped: the call is made for its check, before the database is opened.
    // The bounds are later compared as text, which follows the calendar only for dates written
    // YYYY-MM-DD.
    for (const auto* bound : {&filter.from_date, &filter.to_date})
        if (*bound) util::typed_date(**bound);
    auto db = store::connect_db();
    // The subquery lists a payment once even if several bills point to it, where a join would
    // repeat it. Cutting created_date to ten characters makes the upper bound include its whole
    // day: 2025-03-31 18:20:00 still falls within a limit of 2025-03-31.
    SQLite::Statement q(
        db,
        "SELECT p.payment_id, p.invoice_number, p.created_date, s.full_name, p.payment_type, "
        "p.total_amount, p.amount_with_discount, p.payment_method, p.payment_cycle, p.bill_month "
        "FROM payment p "
        "JOIN allocation a ON a.allocation_id = p.allocation_id "
        "JOIN student s ON s.student_id = a.student_id "
        "WHERE p.payment_id IN (SELECT payment_id FROM charge_bills WHERE payment_id IS NOT NULL) "
        "AND s.full_name LIKE ?1 AND COALESCE(p.invoice_number, '') LIKE ?2 "
        "AND (?3 IS NULL OR p.payment_type = ?3) "
        "AND (?4 IS NULL OR substr(p.created_date, 1, 10) >= ?4) "
        "AND (?5 IS NULL OR substr(p.created_date, 1, 10) <= ?5) "
        "ORDER BY p.created_date DESC, p.invoice_number");
    q.bind(1, util::like_pattern(util::trim(filter.student)));
    q.bind(2, util::like_pattern(util::trim(filter.invoice)));
    // Compared with payment_type, which holds the charge's name as it was when paid, so renaming a
    // type later does not alter older invoices.
    bind_optional(q, 3, filter.charge);
    bind_optional(q, 4, filter.from_date);
    bind_optional(q, 5, filter.to_date);
    std::vector<ChargeInvoice> out;
    while (q.executeStep()) {
        ChargeInvoice i;
        i.payment_id = q.getColumn(0).getInt64();
        i.invoice_number = text_or_empty(q.getColumn(1));
        i.created_date = text_or_empty(q.getColumn(2));
        i.full_name = text_or_empty(q.getColumn(3));
        i.payment_type = text_or_empty(q.getColumn(4));
        i.total_amount = q.getColumn(5).getDouble();
        // NULL leaves the field unset, which keeps a payment without a recorded reduced amount
        // apart from one reduced to 0.
        if (!q.getColumn(6).isNull()) i.amount_with_discount = q.getColumn(6).getDouble();
        i.payment_method = text_or_empty(q.getColumn(7));
        i.payment_cycle = text_or_empty(q.getColumn(8));
        i.bill_month = text_or_empty(q.getColumn(9));
        out.push_back(std::move(i));
    }
    return out;
}

}  // namespace bunkhold::charges

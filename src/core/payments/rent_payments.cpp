/*
 * Takes fee payments from the list of owing students to the stored payment rows. A student's
 * active stay and unpaid fee rows are loaded, the selected rows are priced with a discount, and
 * one payment row is then written per fee row. Both payment entry points share one writer, which
 * marks the fee paid, inserts the payment and settles linked charge bills inside a single
 * transaction. The priced quote is for show: the writer reads amounts and statuses again from the
 * database, so a list that has gone stale cannot decide what is recorded.
 */
#include "payments/rent_payments.h"

#include <sqlite3.h>

#include <cmath>
#include <set>

#include "charges/charge_engine.h"
#include "store/columns.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::payments {

using store::text_or_empty;

namespace {

// A NULL price or amount reads as 0, for example the meal price of a stay without a meal.
double number(const SQLite::Column& c) {
    return c.isNull() ? 0.0 : c.getDouble();
}

// A fee row counts as owed only with the status exactly "unpaid".
const char* const OWES =
    "(EXISTS (SELECT 1 FROM monthly_fees m WHERE m.student_id = s.student_id AND m.status = 'unpaid') "
    "OR EXISTS (SELECT 1 FROM daily_fees d WHERE d.student_id = s.student_id AND d.status = 'unpaid'))";

// The calendar position of a month name, 0 for any other text.
const char* const MONTH_ORDER =
    "CASE month WHEN 'January' THEN 1 WHEN 'February' THEN 2 WHEN 'March' THEN 3 WHEN 'April' THEN 4 "
    "WHEN 'May' THEN 5 WHEN 'June' THEN 6 WHEN 'July' THEN 7 WHEN 'August' THEN 8 WHEN 'September' THEN 9 "
    "WHEN 'October' THEN 10 WHEN 'November' THEN 11 WHEN 'December' THEN 12 ELSE 0 END";

}  // namespace

// OWES refers to the alias s, so a query that appends it must name the student table s. The IN
// test on allocations, unlike a join, lists a student with two active stays once.
std::vector<OwingStudent> list_owing_students(SQLite::Database& db, const std::string& search) {
    std::string sql =
        "SELECT s.student_id, s.full_name, s.roll_number FROM student s "
        "WHERE s.student_id IN (SELECT student_id FROM allocation WHERE allocation_status = 'Active') AND ";
    sql += OWES;
    // ?1 stands twice but is one parameter, so a single bind fills both.
    if (!search.empty()) sql += " AND (lower(s.full_name) LIKE ?1 OR lower(s.roll_number) LIKE ?1)";
    sql += " ORDER BY s.full_name, s.student_id";
    SQLite::Statement q(db, sql);
    if (!search.empty()) q.bind(1, util::like_pattern(search));
    std::vector<OwingStudent> out;
    while (q.executeStep())
        out.push_back(
            {q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1)), text_or_empty(q.getColumn(2))});
    return out;
}

// Returns nothing when the student has no active stay or owes no fee. Of several active stays the
// one with the highest id wins. The LEFT JOIN keeps a stay without a meal. Inside OWES the alias m
// means monthly_fees, which hides the outer m of the meal table.
std::optional<AllocationDetails> load_allocation_details(SQLite::Database& db, std::int64_t student_id) {
    std::string sql =
        "SELECT a.allocation_id, a.student_id, a.payment_cycle, s.full_name, s.college, s.roll_number, "
        "s.phone, "
        "s.email, r.room_number, b.bed_number, a.allocation_date, a.expected_checkout_date, a.rent_amount, "
        "m.price, a.advance_paid, a.security_deposit "
        "FROM allocation a JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = "
        "a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id LEFT JOIN meal m ON m.meal_id = a.meal_id "
        "WHERE a.student_id = ? AND a.allocation_status = 'Active' AND ";
    sql += OWES;
    sql += " ORDER BY a.allocation_id DESC LIMIT 1";
    SQLite::Statement q(db, sql);
    q.bind(1, student_id);
    if (!q.executeStep()) return std::nullopt;
    AllocationDetails d;
    d.allocation_id = q.getColumn(0).getInt64();
    d.student_id = q.getColumn(1).getInt64();
    d.payment_cycle = text_or_empty(q.getColumn(2));
    d.full_name = text_or_empty(q.getColumn(3));
    d.college = text_or_empty(q.getColumn(4));
    d.roll_number = text_or_empty(q.getColumn(5));
    d.phone = text_or_empty(q.getColumn(6));
    d.email = text_or_empty(q.getColumn(7));
    d.room_number = text_or_empty(q.getColumn(8));
    d.bed_number = text_or_empty(q.getColumn(9));
    d.allocation_date = text_or_empty(q.getColumn(10));
    d.expected_checkout = text_or_empty(q.getColumn(11));
    d.rent_amount = number(q.getColumn(12));
    d.meal_price = number(q.getColumn(13));
    d.advance_paid = number(q.getColumn(14));
    d.security_deposit = number(q.getColumn(15));
    return d;
}

// Names a fee row in amount errors, both when listing and when paying, so the two read alike: id 7
// of type Rent ends in "fee row 7 (Rent)".
std::string fee_row_name(bool monthly, std::int64_t fee_id, const std::string& type) {
    return std::string(util::cycle_text(monthly ? util::Cycle::Monthly : util::Cycle::Daily)) + " fee row " +
           std::to_string(fee_id) + " (" + type + ")";
}

// Both SELECTs keep the same column positions, with only the third and fourth differing in
// meaning, because the loop reads the others by shared index. Month names are sorted by calendar
// position; sorted as text, April would come before January.
std::vector<PendingFee> list_pending_fees(SQLite::Database& db, std::int64_t student_id, bool monthly) {
    const std::string sql =
        monthly ? "SELECT fee_id, type, month, year, amount, due_date, status FROM monthly_fees "
                  "WHERE student_id = ? AND status = 'unpaid' ORDER BY year, " +
                      std::string(MONTH_ORDER) + ", fee_id"
                : "SELECT fee_id, type, start_date, end_date, amount, due_date, status FROM daily_fees "
                  "WHERE student_id = ? AND status = 'unpaid' ORDER BY start_date, fee_id";
    SQLite::Statement q(db, sql);
    q.bind(1, student_id);
    std::vector<PendingFee> out;
    while (q.executeStep()) {
        PendingFee f;
        f.fee_id = q.getColumn(0).getInt64();
        f.type = text_or_empty(q.getColumn(1));
        if (monthly) {
            f.month = text_or_empty(q.getColumn(2));
            f.year = q.getColumn(3).getInt();
        } else {
            f.start_date = text_or_empty(q.getColumn(2));
            f.end_date = text_or_empty(q.getColumn(3));
        }
        // A bad amount is noted in amount_error instead of ending the list, so the student's other
        // fees stay visible. quote_payment refuses the row only if it is selected.
        store::read_amount_into(f.amount, f.amount_error, q.getColumn(4),
                                fee_row_name(monthly, f.fee_id, f.type));
        f.due_date = text_or_empty(q.getColumn(5));
        f.status = text_or_empty(q.getColumn(6));
        out.push_back(std::move(f));
    }
    return out;
}

// The EXISTS yields one flag per payment, so several receipt rows would not repeat it. An empty or
// NULL path does not count as a receipt.
std::vector<PaymentListRow> list_allocation_payments(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(
        db,
        "SELECT p.payment_id, p.invoice_number, p.created_date, p.amount_with_discount, "
        "p.payment_method, p.status, EXISTS (SELECT 1 FROM payment_receipts pr "
        "WHERE pr.payment_id = p.payment_id AND pr.file_path IS NOT NULL AND pr.file_path <> '') "
        "FROM payment p WHERE p.allocation_id = ? ORDER BY p.created_date DESC, p.payment_id DESC");
    q.bind(1, allocation_id);
    std::vector<PaymentListRow> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1)),
                       text_or_empty(q.getColumn(2)), number(q.getColumn(3)), text_or_empty(q.getColumn(4)),
                       text_or_empty(q.getColumn(5)), q.getColumn(6).getInt() != 0});
    return out;
}

// Draws from the same source that pay_rows uses for its later rows.
std::string generate_invoice_number(SQLite::Database& db) {
    return charges::_invoice_number(db);
}

// Twelve labels starting with the current month. From November 2024 they run "November 2024",
// "December 2024", "January 2025" and so on to "October 2025".
std::vector<std::string> generate_bill_months() {
    const util::Date today = util::Date::today();
    int year = today.year();
    unsigned month = today.month();
    std::vector<std::string> out;
    for (int i = 0; i < 12; ++i) {
        out.push_back(charges::MONTHS[month - 1] + " " + std::to_string(year));
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return out;
}

// Goes through the pending rows and not the selection, so an id that is no longer pending is
// ignored and a repeated id counts once. Amounts of 100 and 50 with a discount of "10" give a
// total of 150 and a final amount of 150 - 15 = 135. With an unusable discount, final_amount is
// not set here.
PaymentQuote quote_payment(const std::vector<PendingFee>& pending, const std::vector<std::int64_t>& selected,
                           const std::string& discount_text) {
    PaymentQuote q;
    const std::set<std::int64_t> chosen(selected.begin(), selected.end());
    for (const auto& f : pending) {
        if (!chosen.count(f.fee_id)) continue;
        if (!f.amount_error.empty()) throw store::BadAmount(f.amount_error);
        // Each amount is rounded to cents before adding.
        q.total += util::round_cents(f.amount);
        ++q.count;
    }
    q.discount = parse_discount(discount_text);
    if (q.discount) q.final_amount = q.total - q.total * *q.discount / 100.0;
    return q;
}

// Both ends are allowed: "0" and "100" pass, "-1" and "101" give nothing. pay_rows checks the same
// range again on the number it receives.
std::optional<double> parse_discount(const std::string& text) {
    const auto v = util::parse_double(util::trim(text));
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 100) return std::nullopt;
    return v;
}

namespace {

// With `draw_first`, the first row's invoice number is drawn inside the transaction like the others.
std::vector<PaidFee> pay_rows(SQLite::Database& db, const PaymentForm& form,
                              const std::vector<std::int64_t>& fee_ids, bool draw_first) {
    const double pct = form.discount_percentage;
    // NaN is neither below 0 nor above 100, so the range tests alone would let it through;
    // isfinite stops it.
    if (!std::isfinite(pct) || pct < 0 || pct > 100) throw Error("Discount must be a number from 0 to 100.");
    if (fee_ids.empty()) throw Error("Please select at least one fee to pay");
    if (!draw_first && form.invoice_number.empty()) throw Error("Invoice number is required");

    // An explicit fee_table wins over the cycle text. The payment row still stores
    // form.payment_cycle as given.
    const bool monthly = form.fee_table ? *form.fee_table == util::Cycle::Monthly
                                        : util::parse_cycle(form.payment_cycle) == util::Cycle::Monthly;
    // The table and column names joined into the SQL come only from these fixed pairs; values are
    // always bound.
    const std::string table = monthly ? "monthly_fees" : "daily_fees";
    const std::string bill_column = monthly ? "monthly_fee_id" : "daily_fee_id";

    // IMMEDIATE takes the write lock at once, so no other connection can change a fee between the
    // read and the update below. An exception before the commit rolls back every row of this call.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement read(db, "SELECT amount, status, type FROM " + table + " WHERE fee_id = ?");
    SQLite::Statement mark(db,
                           "UPDATE " + table + " SET status = 'paid' WHERE fee_id = ? AND status = 'unpaid'");
    SQLite::Statement insert(db,
                             "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
                             "bill_month, payment_method, discount_percentage, amount_with_discount, status, "
                             "invoice_number, created_date, monthly_fee_id, daily_fee_id) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    SQLite::Statement settle(db, "UPDATE charge_bills SET status = 'paid', payment_id = ? WHERE " +
                                     bill_column + " = ? AND status = 'unpaid'");

    // Invoice numbers used within this call, passed to each draw. The form's number is added by
    // hand because it was not drawn here.
    std::set<std::string> taken;
    if (!draw_first) taken.insert(form.invoice_number);
    std::vector<PaidFee> paid;
    for (std::size_t i = 0; i < fee_ids.size(); ++i) {
        const std::int64_t fee_id = fee_ids[i];
        // A statement must be reset before it is bound again. A fee id given twice finds its row
        // already paid on the second pass and fails the whole call.
        read.reset();
        read.bind(1, fee_id);
        if (!read.executeStep()) throw Error("Fee record " + std::to_string(fee_id) + " no longer exists.");
        const bool unpaid = !read.getColumn(1).isNull() &&
                            util::parse_fee_status(read.getColumn(1).getString()) == util::FeeStatus::Unpaid;
        if (!unpaid)
            throw FeeAlreadyPaid(
                "One of the selected fees has been paid in the meantime. Nothing was recorded.");
        // An unreadable amount stops the payment here, with the fee row named in the error.
        const double amount = store::amount_or_refuse(
            read.getColumn(0), fee_row_name(monthly, fee_id, store::text_or_empty(read.getColumn(2))));

        // The row's share of the discount on the selected total is the percentage of its own amount.
        const double share = form.total_amount > 0 ? amount * pct / 100.0 : 0.0;
        // The form's number serves the first row only; later rows need their own.
        const std::string invoice =
            i == 0 && !draw_first ? form.invoice_number : charges::_invoice_number(db, taken);

        mark.reset();
        mark.bind(1, fee_id);
        // The update repeats the exact 'unpaid' test, so a count other than 1 means the fee could
        // not be claimed. The throw also undoes the rows handled earlier in the loop.
        if (mark.exec() != 1)
            throw FeeAlreadyPaid(
                "One of the selected fees has been paid in the meantime. Nothing was recorded.");

        insert.reset();
        // reset keeps old bindings; clearing sets them back to NULL.
        insert.clearBindings();
        insert.bind(1, form.allocation_id);
        insert.bind(2, form.payment_type);
        insert.bind(3, form.payment_cycle);
        insert.bind(4, amount);
        insert.bind(5, form.bill_month);
        insert.bind(6, form.payment_method);
        insert.bind(7, pct);
        // An amount of 200 at 10 percent has a share of 20, so 180 is stored here while
        // total_amount keeps the 200. With a form total of 0 or less the share is 0 and the full
        // amount is stored.
        insert.bind(8, amount - share);
        insert.bind(9, form.status);
        insert.bind(10, invoice);
        insert.bind(11, util::now_local());
        // Only one of the two fee columns is bound; the other stays NULL, which shows the table
        // the fee came from.
        if (monthly)
            insert.bind(12, fee_id);
        else
            insert.bind(13, fee_id);
        insert.exec();
        // Read straight after the insert, before another insert on this connection can replace it.
        const std::int64_t payment_id = db.getLastInsertRowid();

        // A charge bill owed through this fee row is settled by the same payment, so the charge payments
        // tab cannot collect it a second time.
        settle.reset();
        settle.bind(1, payment_id);
        settle.bind(2, fee_id);
        // The count is not checked, because a fee row without a linked charge bill rightly changes
        // nothing. The payment_id set here is what load_receipt_data uses to find the receipt's
        // items.
        settle.exec();

        paid.push_back({payment_id, fee_id, invoice, amount, amount - share});
    }
    // The list is returned only after the commit, so the payments it names are stored.
    tx.commit();
    return paid;
}

// Turns a constraint failure into DuplicatePayment; the transaction has already been rolled back
// when the handler runs. Other exceptions pass through unchanged.
std::vector<PaidFee> pay_mapped(SQLite::Database& db, const PaymentForm& form,
                                const std::vector<std::int64_t>& fee_ids, bool draw_first) {
    try {
        return pay_rows(db, form, fee_ids, draw_first);
    } catch (const SQLite::Exception& e) {
        // The low byte of an extended SQLite code is its primary code: a unique violation is 2067,
        // and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
        if ((e.getErrorCode() & 0xff) == SQLITE_CONSTRAINT)
            throw DuplicatePayment("Duplicate invoice number or payment already exists");
        throw;
    }
}

}  // namespace

// The form must bring an invoice number, which goes to the first fee in the order of fee_ids.
std::vector<PaidFee> process_payment(SQLite::Database& db, const PaymentForm& form,
                                     const std::vector<std::int64_t>& fee_ids) {
    return pay_mapped(db, form, fee_ids, false);
}

// form.invoice_number is neither required nor used. Every number is drawn under the write lock, so
// none is held while a form is being filled in.
std::vector<PaidFee> process_payment_numbered(SQLite::Database& db, const PaymentForm& form,
                                              const std::vector<std::int64_t>& fee_ids) {
    return pay_mapped(db, form, fee_ids, true);
}

// The joins skip a payment whose stay, student, room or bed row is gone, so the newest one that
// passes them all is returned. Equal dates are decided by the higher id.
std::optional<LatestPayment> latest_payment(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(db,
                        "SELECT p.payment_id, p.invoice_number FROM payment p "
                        "JOIN allocation a ON a.allocation_id = p.allocation_id "
                        "JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = a.room_id "
                        "JOIN bed b ON b.bed_id = a.bed_id "
                        "WHERE p.allocation_id = ? ORDER BY p.created_date DESC, p.payment_id DESC LIMIT 1");
    q.bind(1, allocation_id);
    if (!q.executeStep()) return std::nullopt;
    return LatestPayment{q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1))};
}

}  // namespace bunkhold::payments

/*
 * Reads a student's fee rows and a stay's invoices for display, and pays one of the listed rows.
 * Both lists query the tables directly and leave out whatever a charge bill points to. Paying
 * turns the caller's values into a one-row PaymentForm and leaves the transaction to
 * process_payment_numbered. The history event and the log entry come after that call has returned,
 * so a refused payment, which throws, leaves neither behind.
 */
#include "payments/student_fees.h"

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "util/cycle.h"
#include "util/money.h"
#include "util/payment_status.h"
#include "util/real_text.h"

namespace bunkhold::payments {

namespace {
// NULL and empty text come out alike, so the empty() test in payment_name() also covers a row
// stored without a type.
std::string text(const SQLite::Column& c) {
    return c.isNull() ? std::string() : c.getString();
}

// The row's amount, or the refusal that names it.
void read_amount(StudentFee& f, const SQLite::Column& c) {
    // The refusal is built from monthly, fee_id and type, so the caller fills these in first;
    // called earlier, it would name row 0.
    store::read_amount_into(f.amount, f.amount_error, c, fee_row_name(f.monthly, f.fee_id, f.type));
}
}  // namespace

std::string StudentFee::payment_name() const {
    if (!type.empty()) return type;
    return monthly ? "Monthly Rent" : "Daily Rent";
}

StudentFeePaid pay_student_fee(SQLite::Database& db, const StudentFeePayment& payment) {
    const auto pct = parse_discount(payment.discount_text);
    if (!pct) throw InputError("Discount must be a number from 0 to 100.");
    const auto month = charges::_current_month_year();
    PaymentForm form;
    form.allocation_id = payment.allocation_id;
    // The payment is the stay's, in the stay's cycle; the fee row is paid in its own table.
    form.payment_cycle = util::cycle_text(util::read_cycle(payment.allocation_cycle));
    form.fee_table = payment.monthly ? util::Cycle::Monthly : util::Cycle::Daily;
    form.payment_type = payment.payment_name;
    form.payment_method = payment.method;
    form.bill_month = month.month + " " + std::to_string(month.year);
    // Replaces the form's default, which is the label the payments page shows, with the stored
    // text.
    form.status = util::payment_status_text(util::PaymentStatus::Paid);
    form.discount_percentage = *pct;
    form.total_amount = payment.listed_amount;
    // One id goes in, so one PaidFee comes back; a failed payment throws before front() is
    // reached.
    const PaidFee paid = process_payment_numbered(db, form, {payment.fee_id}).front();

    const std::string student = std::to_string(payment.student_id);
    const std::string table = payment.monthly ? "monthly_fees" : "daily_fees";
    // The event carries the amount after the discount, the log entry the listed amount and the
    // percentage: a row of 5000 paid at 10% is 4500 in the first, 5000 with 10% in the second.
    activity::log_student_event(payment.student_id, activity::EVENT_PAYMENT_PAID,
                                "Paid " + table + " fee " + form.payment_type + ": " +
                                    util::plain(paid.amount_with_discount) + " (Invoice " +
                                    paid.invoice_number + ")",
                                payment.user);
    activity::log_action(payment.user, "Process Rent Payment",
                         "Student " + student + " invoice " + paid.invoice_number + " amount " +
                             util::plain(payment.listed_amount) + " disc " + util::real_text(*pct) + "%");
    return {paid, "Payment processed.\nInvoice: " + paid.invoice_number};
}

std::vector<StudentFee> list_student_fees(SQLite::Database& db, std::int64_t student_id) {
    std::vector<StudentFee> rows;
    // The CASE turns the month name into its number, because sorting the text downwards would put
    // September above December. The fee_id settles the order of rows of the same month.
    SQLite::Statement monthly(
        db,
        "SELECT f.fee_id, f.type, f.month, f.year, f.amount, f.due_date, f.status FROM monthly_fees f "
        "WHERE f.student_id = ? AND NOT EXISTS (SELECT 1 FROM charge_bills b WHERE b.monthly_fee_id = "
        "f.fee_id) "
        "ORDER BY f.year DESC, CASE f.month WHEN 'January' THEN 1 WHEN 'February' THEN 2 WHEN 'March' THEN 3 "
        "WHEN 'April' THEN 4 WHEN 'May' THEN 5 WHEN 'June' THEN 6 WHEN 'July' THEN 7 WHEN 'August' THEN 8 "
        "WHEN 'September' THEN 9 WHEN 'October' THEN 10 WHEN 'November' THEN 11 WHEN 'December' THEN 12 "
        "ELSE 0 END DESC, f.fee_id DESC");
    monthly.bind(1, student_id);
    while (monthly.executeStep()) {
        StudentFee f;
        f.fee_id = monthly.getColumn(0).getInt64();
        f.type = text(monthly.getColumn(1));
        f.month = text(monthly.getColumn(2));
        f.year = monthly.getColumn(3).getInt();
        read_amount(f, monthly.getColumn(4));
        f.due_date = text(monthly.getColumn(5));
        f.status = text(monthly.getColumn(6));
        rows.push_back(std::move(f));
    }
    SQLite::Statement daily(
        db,
        "SELECT f.fee_id, f.type, f.start_date, f.end_date, f.amount, f.due_date, f.status FROM daily_fees f "
        "WHERE f.student_id = ? AND NOT EXISTS (SELECT 1 FROM charge_bills b WHERE b.daily_fee_id = "
        "f.fee_id) "
        "ORDER BY f.start_date DESC, f.fee_id DESC");
    daily.bind(1, student_id);
    while (daily.executeStep()) {
        StudentFee f;
        // StudentFee starts as monthly, so this is set before read_amount; otherwise a bad amount
        // would be reported as a monthly fee row, and a row without a type would be called
        // "Monthly Rent".
        f.monthly = false;
        f.fee_id = daily.getColumn(0).getInt64();
        f.type = text(daily.getColumn(1));
        f.start_date = text(daily.getColumn(2));
        f.end_date = text(daily.getColumn(3));
        read_amount(f, daily.getColumn(4));
        f.due_date = text(daily.getColumn(5));
        f.status = text(daily.getColumn(6));
        rows.push_back(std::move(f));
    }
    return rows;
}

std::vector<PaymentListRow> list_rent_invoices(SQLite::Database& db, std::int64_t allocation_id) {
    std::vector<PaymentListRow> rows;
    SQLite::Statement q(db,
                        "SELECT p.payment_id, p.invoice_number, p.created_date, p.amount_with_discount, "
                        "p.payment_method, p.status FROM payment p WHERE p.allocation_id = ? AND NOT EXISTS "
                        "(SELECT 1 FROM charge_bills b WHERE b.payment_id = p.payment_id) "
                        "ORDER BY p.created_date DESC, p.payment_id DESC");
    q.bind(1, allocation_id);
    while (q.executeStep()) {
        PaymentListRow r;
        r.payment_id = q.getColumn(0).getInt64();
        r.invoice_number = text(q.getColumn(1));
        // Keeps date and time to the second, the 19 characters of "2026-03-05 14:30:00", and drops
        // any fraction. Shorter text stays whole, and an empty one does not throw, since the start
        // position is 0.
        r.created_date = text(q.getColumn(2)).substr(0, 19);
        r.amount_with_discount = q.getColumn(3).isNull() ? 0 : q.getColumn(3).getDouble();
        r.payment_method = text(q.getColumn(4));
        r.status = text(q.getColumn(5));
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace bunkhold::payments

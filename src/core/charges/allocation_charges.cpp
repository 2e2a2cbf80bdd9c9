/*
 * Serves the extra charges of a single allocation: which charges apply in a month, which bills and
 * invoices exist, and how one charge is billed and paid. The list functions only read, on the
 * connection the caller passes in. Billing checks the units and then hands over to the charge
 * engine. Paying goes through the payment code shared with other callers, then writes the
 * student's history entry and the action log with the resulting invoice number.
 */
#include "charges/allocation_charges.h"

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "charges/charge_engine.h"
#include "charges/charge_payments.h"
#include "store/columns.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::charges {

using store::text_or_empty;

// Lists the active charges whose date span touches the month, both ends included. A charge running
// from 10 March to 5 April is listed for March and for April but not for May; one with a NULL or
// empty end date has no upper limit. Units waiting for that month default to 0 when no row is
// stored.
std::vector<MonthCharge> list_month_charges(SQLite::Database& db, std::int64_t allocation_id,
                                            const std::string& month, int year) {
    // The month's length is looked up first, so a bad month name stops the call before any query
    // runs and the at() lookup below is given a known name.
    const unsigned days = unsigned(_last_day(month, year));  // throws for a text that is no month name
    const unsigned m = unsigned(MONTH_INDEX.at(month));
    SQLite::Statement q(
        db,
        "SELECT sc.student_charge_id, ct.name, ct.billing_type, sc.amount_per_unit, "
        "COALESCE((SELECT p.units FROM pending_charge_units p WHERE p.student_charge_id = "
        "     sc.student_charge_id AND p.month = ?2 AND p.year = ?3), 0), "
        "EXISTS (SELECT 1 FROM charge_bills b WHERE b.student_charge_id = sc.student_charge_id "
        "     AND b.month = ?2 AND b.year = ?3) "
        "FROM student_charges sc JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
        "WHERE sc.allocation_id = ?1 AND sc.is_active = 1 AND sc.start_date <= ?5 "
        "AND (sc.end_date IS NULL OR sc.end_date = '' OR sc.end_date >= ?4) "
        "ORDER BY ct.name, sc.student_charge_id");
    q.bind(1, allocation_id);
    q.bind(2, month);
    q.bind(3, year);
    // These two bounds are bound as text, so the comparison relies on stored dates using the same
    // sortable form as Date::str(). Parameter ?4 is the month's first day and ?5 its last.
    q.bind(4, util::Date(year, m, 1).str());
    q.bind(5, util::Date(year, m, days).str());
    std::vector<MonthCharge> out;
    while (q.executeStep()) {
        MonthCharge c;
        c.student_charge_id = q.getColumn(0).getInt64();
        c.charge_name = text_or_empty(q.getColumn(1));
        c.billing_type = text_or_empty(q.getColumn(2));
        c.amount_per_unit = q.getColumn(3).getDouble();
        c.units = q.getColumn(4).getDouble();
        // EXISTS yields 0 or 1, so a charge already billed for the month stays in the list and is
        // marked rather than dropped.
        c.billed = q.getColumn(5).getInt() != 0;
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<AllocationChargeBill> list_allocation_charge_bills(SQLite::Database& db,
                                                               std::int64_t allocation_id) {
    SQLite::Statement q(db,
                        "SELECT b.charge_bill_id, ct.name, b.month, b.year, b.amount, b.due_date, b.status "
                        "FROM charge_bills b "
                        "JOIN student_charges sc ON sc.student_charge_id = b.student_charge_id "
                        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
                        "WHERE b.allocation_id = ? "
                        "ORDER BY b.year DESC, b.month, ct.name, b.charge_bill_id");
    q.bind(1, allocation_id);
    std::vector<AllocationChargeBill> out;
    while (q.executeStep()) {
        AllocationChargeBill b;
        b.charge_bill_id = q.getColumn(0).getInt64();
        b.charge_name = text_or_empty(q.getColumn(1));
        b.month = text_or_empty(q.getColumn(2));
        b.year = q.getColumn(3).getInt();
        b.amount = q.getColumn(4).getDouble();
        b.due_date = text_or_empty(q.getColumn(5));
        b.status = text_or_empty(q.getColumn(6));
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<AllocationChargeInvoice> list_allocation_charge_invoices(SQLite::Database& db,
                                                                     std::int64_t allocation_id) {
    // EXISTS picks payments that settled at least one charge bill. A join would repeat a payment
    // once for each bill it covers: three bills under one payment would show three invoices.
    SQLite::Statement q(db,
                        "SELECT p.payment_id, p.invoice_number, p.created_date, p.amount_with_discount, "
                        "p.payment_method, p.status, p.bill_month FROM payment p "
                        "WHERE p.allocation_id = ? AND EXISTS "
                        "(SELECT 1 FROM charge_bills b WHERE b.payment_id = p.payment_id) "
                        "ORDER BY p.created_date DESC, p.payment_id DESC");
    q.bind(1, allocation_id);
    std::vector<AllocationChargeInvoice> out;
    while (q.executeStep()) {
        AllocationChargeInvoice i;
        i.payment_id = q.getColumn(0).getInt64();
        i.invoice_number = text_or_empty(q.getColumn(1));
        // Keeps the first 19 characters, which turns "2024-03-05 10:20:30.123456" into "2024-03-05
        // 10:20:30". Shorter or empty text passes through as it is.
        i.created_date = text_or_empty(q.getColumn(2)).substr(0, 19);
        i.amount_with_discount = q.getColumn(3).isNull() ? 0 : q.getColumn(3).getDouble();
        i.payment_method = text_or_empty(q.getColumn(4));
        i.status = text_or_empty(q.getColumn(5));
        i.bill_month = text_or_empty(q.getColumn(6));
        out.push_back(std::move(i));
    }
    return out;
}

// Separates three cases: blank text means 0 units, text that is no number returns nullopt for the
// caller to handle, and a negative number throws. Negative amounts are let through the parser so
// that "-2" gets the specific message instead of being treated as unreadable.
std::optional<double> read_typed_units(const std::string& text) {
    if (util::trim(text).empty()) return 0.0;
    auto v = util::parse_amount(text, util::AmountSign::AllowNegative);
    if (!v) return std::nullopt;
    if (*v < 0) throw Error(UNITS_NEGATIVE);
    return *v;
}

BillResult generate_student_charge_bill(SQLite::Database& db, std::int64_t student_charge_id,
                                        const MonthYear& month, double units) {
    // Repeats the negative test from read_typed_units because units can reach this function
    // without passing through it.
    if (units < 0) throw Error(UNITS_NEGATIVE);
    return _generate_single_bill(db, student_charge_id, month.month, month.year, units);
}

// Pays one bill through the call that takes a list, so the first entry of each returned list
// belongs to this bill. The typed discount is read before the payment starts.
StudentBillPaid pay_student_charge_bill(SQLite::Database& db, const StudentBillPayment& payment) {
    const double pct = read_discount(payment.discount_text);
    const ChargePayment paid = pay_charge_bills(db, {payment.charge_bill_id}, payment.method, pct);
    StudentBillPaid out;
    // An empty list means that nothing was paid. Returning here is required, since front() on an
    // empty vector is undefined, and it also keeps an unpaid bill out of both logs.
    if (paid.bills.empty()) {
        out.message = "Bill not payable.";
        return out;
    }
    const PaidChargeBill& b = paid.bills.front();
    out.paid = true;
    out.payment_id = paid.payment_ids.front();
    out.invoice_number = paid.invoice_numbers.front();
    const std::string student = std::to_string(payment.student_id);
    // Logging follows the payment because both entries quote its invoice number, and the history
    // text also uses the amount after discount.
    activity::log_student_event(payment.student_id, activity::EVENT_CHARGE_PAID,
                                "Paid charge '" + b.charge_name + "' for " + b.month + " " +
                                    std::to_string(b.year) + ": " + util::plain(b.amount_with_discount) +
                                    " (Invoice " + out.invoice_number + ")",
                                payment.user);
    activity::log_action(payment.user, "Process Charge Payment",
                         "Student " + student + " invoice " + out.invoice_number);
    out.message = "Payment processed.\nInvoice: " + out.invoice_number;
    return out;
}

}  // namespace bunkhold::charges

/*
 * Each list read here grows its SQL text piece by piece, adding a condition and its named
 * parameter only when a filter is set, and then binds under the same tests. The text and the
 * bindings must therefore change together. The student list works out the fee status in an inner
 * query and filters it in an outer one, while the invoice list lets the database total the
 * filtered rows. The last function finds a single payment for its receipt.
 */
#include "payments/invoices.h"

#include "store/columns.h"
#include "util/date.h"
#include "util/fee_status.h"
#include "util/text.h"

namespace bunkhold::payments {

using store::text_or_empty;

namespace {
// A NULL amount reads as 0, in line with the coalesce inside the totals.
double number(const SQLite::Column& c) {
    return c.isNull() ? 0.0 : c.getDouble();
}
}  // namespace

// DISTINCT folds two active allocations in the same room into one row; a student active in two
// rooms keeps two.
std::vector<InvoiceStudent> list_invoice_students(SQLite::Database& db, const std::string& search,
                                                  const std::string& filter) {
    const std::string needle = util::to_lower(util::trim(search));
    std::string sql =
        "SELECT student_id, full_name, roll_number, room_number, fee_status FROM ("
        "SELECT DISTINCT s.student_id, s.full_name, s.roll_number, r.room_number, "
        "CASE WHEN EXISTS (SELECT 1 FROM monthly_fees m WHERE m.student_id = s.student_id AND m.status = "
        "'unpaid') "
        "OR EXISTS (SELECT 1 FROM daily_fees d WHERE d.student_id = s.student_id AND d.status = 'unpaid') "
        "THEN 'Unpaid' ELSE 'Paid' END AS fee_status "
        "FROM student s JOIN allocation a ON a.student_id = s.student_id AND a.allocation_status = 'Active' "
        "JOIN room r ON r.room_id = a.room_id";
    // Must come before the closing bracket, because s belongs to the inner query only.
    if (!needle.empty()) sql += " WHERE lower(s.full_name) LIKE :search OR lower(s.roll_number) LIKE :search";
    sql += ")";
    // The labels are compared with the 'Unpaid' and 'Paid' literals of the CASE above, so the
    // spellings have to agree. Filter text other than the two named here adds no condition.
    const char* wanted = filter == "Has Unpaid Fees" ? util::fee_status_label(util::FeeStatus::Unpaid)
                         : filter == "All Paid"      ? util::fee_status_label(util::FeeStatus::Paid)
                                                     : nullptr;
    if (wanted) sql += " WHERE fee_status = :status";
    sql += " ORDER BY full_name, student_id, room_number";

    SQLite::Statement q(db, sql);
    // Binding a name that the SQL lacks raises an error, hence the repeated test. Both uses of
    // :search share this one value.
    if (!needle.empty()) q.bind(":search", util::like_pattern(needle));
    if (wanted) q.bind(":status", wanted);
    std::vector<InvoiceStudent> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1)),
                       text_or_empty(q.getColumn(2)), text_or_empty(q.getColumn(3)),
                       text_or_empty(q.getColumn(4))});
    return out;
}

// The totals follow the filters, as the window sums run over the rows left by the WHERE clause.
// Paid rows of 100 and 50 with an unpaid row of 30 give 150 and 30 on every row. A NULL status
// counts as unpaid.
InvoiceList list_student_invoices(SQLite::Database& db, std::int64_t student_id,
                                  const InvoiceFilter& filter) {
    const std::string search = util::to_lower(util::trim(filter.search));
    const std::string from = util::trim(filter.from);
    const std::string to = util::trim(filter.to);
    // Parsed for the check alone: the result is dropped and the query receives the trimmed text.
    for (const std::string* bound : {&from, &to})
        if (!bound->empty()) util::typed_date(*bound);
    const bool by_status = !filter.status.empty() && filter.status != "All";

    std::string sql =
        "SELECT p.payment_id, p.invoice_number, p.created_date, p.payment_type, p.payment_cycle, "
        "p.payment_method, p.total_amount, p.discount_percentage, p.amount_with_discount, p.status, "
        "EXISTS (SELECT 1 FROM payment_receipts pr WHERE pr.payment_id = p.payment_id "
        "AND pr.file_path IS NOT NULL AND pr.file_path <> ''), "
        "SUM(CASE WHEN lower(p.status) = 'paid' THEN coalesce(p.amount_with_discount, 0) ELSE 0 END) OVER "
        "(), "
        "SUM(CASE WHEN lower(p.status) = 'paid' THEN 0 ELSE coalesce(p.amount_with_discount, 0) END) OVER () "
        "FROM payment p WHERE p.allocation_id IN (SELECT allocation_id FROM allocation WHERE student_id = "
        ":student)";
    if (!search.empty()) sql += " AND lower(p.invoice_number) LIKE :search";
    if (by_status) sql += " AND lower(p.status) = lower(:status)";
    // date() cuts off the time of day, so a payment made at 18:00 on the last day is still inside
    // the range. A row with a NULL created_date fails either bound.
    if (!from.empty()) sql += " AND date(p.created_date) >= date(:from)";
    if (!to.empty()) sql += " AND date(p.created_date) <= date(:to)";
    sql += " ORDER BY p.created_date DESC, p.payment_id DESC";

    SQLite::Statement q(db, sql);
    q.bind(":student", student_id);
    if (!search.empty()) q.bind(":search", util::like_pattern(search));
    if (by_status) q.bind(":status", filter.status);
    if (!from.empty()) q.bind(":from", from);
    if (!to.empty()) q.bind(":to", to);

    InvoiceList list;
    while (q.executeStep()) {
        InvoiceRow r;
        r.payment_id = q.getColumn(0).getInt64();
        r.invoice_number = text_or_empty(q.getColumn(1));
        r.created_date = text_or_empty(q.getColumn(2));
        r.payment_type = text_or_empty(q.getColumn(3));
        r.payment_cycle = text_or_empty(q.getColumn(4));
        r.payment_method = text_or_empty(q.getColumn(5));
        r.total_amount = number(q.getColumn(6));
        r.discount_percentage = number(q.getColumn(7));
        r.amount_with_discount = number(q.getColumn(8));
        r.status = text_or_empty(q.getColumn(9));
        r.has_receipt = q.getColumn(10).getInt() != 0;
        // Every row carries the same two totals, so overwriting them is harmless; with no rows
        // they stay 0.
        list.total_paid = number(q.getColumn(11));
        list.total_unpaid = number(q.getColumn(12));
        list.rows.push_back(std::move(r));
    }
    return list;
}

// Uses the same joins as load_receipt_data, so a payment found here also has the rows its receipt
// is built from.
std::optional<InvoicePayment> find_receipt_payment(SQLite::Database& db, std::int64_t payment_id) {
    SQLite::Statement q(db,
                        "SELECT p.payment_id, p.invoice_number FROM payment p "
                        "JOIN allocation a ON a.allocation_id = p.allocation_id "
                        "JOIN student s ON s.student_id = a.student_id JOIN room r ON r.room_id = a.room_id "
                        "JOIN bed b ON b.bed_id = a.bed_id WHERE p.payment_id = ?");
    q.bind(1, payment_id);
    if (!q.executeStep()) return std::nullopt;
    return InvoicePayment{q.getColumn(0).getInt64(), text_or_empty(q.getColumn(1))};
}

}  // namespace bunkhold::payments

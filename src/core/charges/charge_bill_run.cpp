/*
 * Finds the assignments that still lack a bill for a chosen month and bills a selected set of
 * them. The listing is one query that tests the assignment's dates against the month's first and
 * last day and leaves out those already billed. The run sends the chosen rows through one bill
 * writer inside one transaction and counts what was created and what was skipped.
 */
#include "charges/charge_bill_run.h"

#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "util/date.h"

namespace bunkhold::charges {

using store::text_or_empty;

std::vector<UnbilledCharge> list_unbilled_charges(const std::string& month, int year) {
    const unsigned days = unsigned(_last_day(month, year));  // throws for a text that is no month name
    // Looked up after _last_day, so a bad month name gives that call's exception and not the
    // out_of_range of at().
    const unsigned m = unsigned(MONTH_INDEX.at(month));
    const std::string first = util::Date(year, m, 1).str();
    const std::string last = util::Date(year, m, days).str();

    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "SELECT sc.student_charge_id, s.full_name, r.room_number, b.bed_number, "
        "a.payment_cycle, ct.name, ct.billing_type, sc.amount_per_unit, p.units "
        "FROM student_charges sc "
        "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
        "JOIN allocation a ON a.allocation_id = sc.allocation_id "
        "JOIN student s ON s.student_id = a.student_id "
        "JOIN room r ON r.room_id = a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id "
        "LEFT JOIN pending_charge_units p ON p.student_charge_id = sc.student_charge_id "
        "     AND p.month = ?1 AND p.year = ?2 "
        "WHERE sc.is_active = 1 AND a.allocation_status = 'Active' "
        "AND sc.start_date <= ?4 AND (sc.end_date IS NULL OR sc.end_date = '' OR sc.end_date >= ?3) "
        "AND NOT EXISTS (SELECT 1 FROM charge_bills cb WHERE cb.student_charge_id = "
        "     sc.student_charge_id AND cb.month = ?1 AND cb.year = ?2) "
        "ORDER BY s.full_name, ct.name, sc.student_charge_id");
    // Placeholders are numbered because month and year occur twice. The dates test for overlap:
    // start against the last day (?4), end against the first (?3). For March, a start on 31 March
    // or an end on 1 March is included; an end on 28 February is not.
    q.bind(1, month);
    q.bind(2, year);
    q.bind(3, first);
    q.bind(4, last);
    std::vector<UnbilledCharge> out;
    while (q.executeStep()) {
        UnbilledCharge row;
        row.student_charge_id = q.getColumn(0).getInt64();
        row.full_name = text_or_empty(q.getColumn(1));
        row.room_number = text_or_empty(q.getColumn(2));
        row.bed_number = text_or_empty(q.getColumn(3));
        row.payment_cycle = text_or_empty(q.getColumn(4));
        row.charge_name = text_or_empty(q.getColumn(5));
        row.billing_type = text_or_empty(q.getColumn(6));
        row.amount_per_unit = q.getColumn(7).getDouble();
        // Left empty when no units row exists, so that a typed 0 can be told from nothing typed.
        if (!q.getColumn(8).isNull()) row.pending_units = q.getColumn(8).getDouble();
        out.push_back(std::move(row));
    }
    return out;
}

BillRunResult generate_month_bills(const std::vector<BillRequest>& requests, const std::string& month,
                                   int year, bool skip_unmetered) {
    BillRunResult result;
    if (requests.empty()) return result;
    auto db = store::connect_db();
    // One commit for the run; each bill is a savepoint of its own inside it, so a refused bill leaves
    // the others.
    SQLite::Transaction tx(db);
    SingleBillWriter writer(db);
    for (const BillRequest& r : requests) {
        // Skips just per-unit requests; a fixed charge also carries 0 units and must still be
        // billed.
        if (skip_unmetered && r.per_unit && r.units == 0) {
            ++result.skipped;
            continue;
        }
        // Units sent along with a fixed charge are replaced by 0 before they reach the writer.
        if (writer.generate(r.student_charge_id, month, year, r.per_unit ? r.units : 0.0))
            ++result.created;
        else
            ++result.skipped;
    }
    tx.commit();
    return result;
}

}  // namespace bunkhold::charges

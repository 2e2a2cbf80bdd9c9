/*
 * Serves a list of allocations and the details behind one of them. A filter becomes one SELECT
 * whose rows can then be counted by status in memory, and an allocation id from that list leads to
 * the full details or the payment history. Each loader reads on the caller's connection, and
 * columns are fetched by position, so the SELECT lists and the reading code must change together.
 */
#include "allocation/allocation_details.h"

#include "store/columns.h"
#include "util/cycle.h"
#include "util/payment_status.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

std::vector<std::string> load_room_numbers(SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT DISTINCT room_number FROM room ORDER BY room_number");
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(text_or_empty(q, 0));
    return out;
}

// Three flags, worked out once, decide both which conditions go into the SQL and which values are
// bound. Using the same flags in the same order keeps placeholders and values in step.
std::vector<AllocationListRow> load_allocated_students(SQLite::Database& db, const AllocationFilter& filter) {
    // Trimming first means a search of blanks counts as no search, instead of looking for spaces.
    const std::string search = util::trim(filter.search);
    const bool by_status = filter.status.has_value();
    const bool by_room = filter.room != FILTER_ALL;
    const bool by_search = !search.empty();

    std::string sql =
        "SELECT a.allocation_id, s.full_name, r.room_number, b.bed_number, a.allocation_date, "
        "a.expected_checkout_date, a.allocation_status, a.rent_amount "
        "FROM allocation a "
        "JOIN student s ON s.student_id = a.student_id "
        "JOIN room r ON r.room_id = a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id "
        "WHERE 1 = 1";
    if (by_status) sql += " AND a.allocation_status = ?";
    if (by_room) sql += " AND r.room_number = ?";
    // The parentheses are needed because AND binds tighter than OR; without them a match on room
    // or telephone would bypass the status and room filters.
    if (by_search) sql += " AND (s.full_name LIKE ? OR r.room_number LIKE ? OR s.phone LIKE ?)";
    sql += " ORDER BY a.allocation_date DESC, a.allocation_id DESC";

    SQLite::Statement q(db, sql);
    // Counts the placeholders used so far, since their positions depend on the active filters.
    // With status and search but no room, the status goes to 1 and the pattern to 2, 3 and 4.
    int i = 0;
    if (by_status) q.bind(++i, util::allocation_status_text(*filter.status));
    if (by_room) q.bind(++i, filter.room);
    if (by_search) {
        const std::string pattern = util::like_pattern(search);
        for (int k = 0; k < 3; ++k) q.bind(++i, pattern);
    }

    std::vector<AllocationListRow> out;
    while (q.executeStep()) {
        AllocationListRow row;
        row.allocation_id = q.getColumn(0).getInt64();
        row.student_name = text_or_empty(q, 1);
        row.room_number = text_or_empty(q, 2);
        row.bed_number = text_or_empty(q, 3);
        row.allocation_date = text_or_empty(q, 4);
        row.expected_checkout_date = text_or_empty(q, 5);
        row.status_text = text_or_empty(q, 6);
        // The raw text is kept beside the parsed value, so a row with an unknown status can still
        // be listed.
        row.status = util::parse_allocation_status(row.status_text);
        row.rent_amount = q.getColumn(7).getDouble();
        out.push_back(std::move(row));
    }
    return out;
}

// Counts the rows it is given, so the figures follow the list's filter. A row with another or
// unknown status adds to the total alone: three active, one checked out and one unknown give 5, 3
// and 1.
StatusCounts count_statuses(const std::vector<AllocationListRow>& rows) {
    StatusCounts c;
    c.total = int(rows.size());
    for (const auto& r : rows) {
        if (r.status == util::AllocationStatus::Active) ++c.active;
        if (r.status == util::AllocationStatus::CheckedOut) ++c.checked_out;
    }
    return c;
}

// Inner joins make the result all or nothing: if the student, room, bed, room type or meal plan is
// gone, the allocation is reported as absent. The room type comes from the room as it is now, as
// the allocation is not asked for one.
std::optional<AllocationDetails> load_allocation_details(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(
        db,
        "SELECT a.allocation_id, s.student_id, s.full_name, s.phone, s.email, s.college, s.year, "
        "s.roll_number, s.status, s.emergency_contact_name, s.emergency_contact_relation, "
        "s.emergency_contact_number, s.father_name, s.national_id, s.dob, s.age, s.gender, "
        "r.room_number, b.bed_number, rt.room_type, a.allocation_date, "
        "a.expected_checkout_date, a.checkout_date, a.allocation_status, a.rent_amount, "
        "a.security_deposit, a.advance_paid, m.meal_type, m.price "
        "FROM allocation a "
        "JOIN student s ON s.student_id = a.student_id "
        "JOIN room r ON r.room_id = a.room_id "
        "JOIN bed b ON b.bed_id = a.bed_id "
        "JOIN room_type rt ON rt.room_type_id = r.room_type_id "
        "JOIN meal m ON m.meal_id = a.meal_id "
        "WHERE a.allocation_id = ?");
    q.bind(1, allocation_id);
    if (!q.executeStep()) return std::nullopt;
    AllocationDetails d;
    d.allocation_id = q.getColumn(0).getInt64();
    d.student_id = q.getColumn(1).getInt64();
    d.full_name = text_or_empty(q, 2);
    d.phone = text_or_empty(q, 3);
    d.email = text_or_empty(q, 4);
    d.college = text_or_empty(q, 5);
    d.year = text_or_empty(q, 6);
    d.roll_number = text_or_empty(q, 7);
    d.student_status = text_or_empty(q, 8);
    d.emergency_contact_name = text_or_empty(q, 9);
    d.emergency_contact_relation = text_or_empty(q, 10);
    d.emergency_contact_number = text_or_empty(q, 11);
    d.father_name = text_or_empty(q, 12);
    d.national_id = text_or_empty(q, 13);
    d.dob = text_or_empty(q, 14);
    d.age = text_or_empty(q, 15);
    d.gender = text_or_empty(q, 16);
    d.room_number = text_or_empty(q, 17);
    d.bed_number = text_or_empty(q, 18);
    d.room_type = text_or_empty(q, 19);
    d.allocation_date = text_or_empty(q, 20);
    d.expected_checkout_date = text_or_empty(q, 21);
    d.checkout_date = text_or_empty(q, 22);
    d.allocation_status = text_or_empty(q, 23);
    // SQLite reads a NULL number as 0, so a missing amount cannot be told from a stored zero here.
    d.rent_amount = q.getColumn(24).getDouble();
    d.security_deposit = q.getColumn(25).getDouble();
    d.advance_paid = q.getColumn(26).getDouble();
    d.meal_type = text_or_empty(q, 27);
    d.meal_price = q.getColumn(28).getDouble();
    return d;
}

// Works in three steps: the allocation gives the student and cycle, its payments give the rows and
// the paid total, and the student's fee table gives the pending sum. An allocation without
// payments still returns a history, with no rows, a total of 0 and whatever is pending.
std::optional<PaymentHistory> load_payment_history(SQLite::Database& db, std::int64_t allocation_id) {
    std::int64_t student_id = 0;
    std::string cycle;
    {
        // The inner block finishes this statement before the payments are read; only the two
        // copied values are needed later.
        SQLite::Statement a(db, "SELECT student_id, payment_cycle FROM allocation WHERE allocation_id = ?");
        a.bind(1, allocation_id);
        if (!a.executeStep()) return std::nullopt;
        student_id = a.getColumn(0).getInt64();
        cycle = text_or_empty(a, 1);
    }

    PaymentHistory h;
    SQLite::Statement p(db,
                        "SELECT payment_id, total_amount, created_date, payment_method, bill_month, status, "
                        "amount_with_discount FROM payment WHERE allocation_id = ? "
                        "ORDER BY created_date DESC, payment_id DESC");
    p.bind(1, allocation_id);
    while (p.executeStep()) {
        PaymentHistoryRow row;
        row.payment_id = p.getColumn(0).getInt64();
        row.total_amount = p.getColumn(1).getDouble();
        row.created_date = text_or_empty(p, 2);
        row.payment_method = text_or_empty(p, 3);
        row.bill_month = text_or_empty(p, 4);
        row.status = text_or_empty(p, 5);
        // Older rows may lack the amount after discount.
        const auto taken = p.getColumn(6);
        // Blank text is treated like NULL, because getDouble would turn it into 0 and the payment
        // would count as nothing taken. A stored numeric 0 is kept, as it may be a full discount.
        const bool empty = taken.isNull() || (taken.isText() && util::trim(taken.getString()).empty());
        row.amount_taken = empty ? row.total_amount : taken.getDouble();
        const bool paid = util::read_payment_status(row.status) == util::PaymentStatus::Paid;
        // For a paid row of 1000 with 900 after discount, 900 is added; with no discounted amount
        // stored, 1000 is added. Rows that are not paid are listed but leave the total alone.
        if (paid) h.total_paid += row.amount_taken;
        // The rows are still empty only on the first pass, which the ordering makes the newest
        // payment. This test must therefore stay before the push_back. If the newest payment is
        // unpaid, an older paid one does not take its place.
        if (h.rows.empty() && paid) h.last_payment = row.created_date;
        h.rows.push_back(std::move(row));
    }

    // A table name cannot be bound as a parameter, so it is chosen from two fixed names and joined
    // into the SQL.
    const char* table = util::read_cycle(cycle) == util::Cycle::Daily ? "daily_fees" : "monthly_fees";
    // SUM over no rows gives NULL, which COALESCE turns into 0. The fee rows are matched by
    // student because this query has no allocation to go by.
    SQLite::Statement pending(db, std::string("SELECT COALESCE(SUM(amount), 0) FROM ") + table +
                                      " WHERE student_id = ? AND status = 'unpaid'");
    pending.bind(1, student_id);
    if (pending.executeStep()) h.pending = pending.getColumn(0).getDouble();
    return h;
}

}  // namespace bunkhold::allocation

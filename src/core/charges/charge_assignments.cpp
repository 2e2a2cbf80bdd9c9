/*
 * Reads and changes the charges assigned to allocations, from the pick lists of the assignment
 * screens to switching an assignment off and on. The reads share one column list and one row
 * reader. Each write takes a transaction, checks that the stay is still open and only then changes
 * rows, so a refusal leaves the tables as they were. Work that may fail without harm to the main
 * change, such as billing the current month, re-pricing its bill or writing the history event,
 * comes after the commit and has its exceptions caught.
 */
#include "charges/charge_assignments.h"

#include <iostream>

#include "activity/student_history.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/stay_state.h"
#include "store/write_scope.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::charges {

using store::text_or_empty;

namespace {

// Keeps NULL apart from an empty text, a difference text_or_empty does not preserve.
std::optional<std::string> optional_text(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    return c.getString();
}

// read_assignment takes these columns by position, so a column added or moved here must be changed
// there too. The LEFT JOIN keeps an assignment whose charge type row is gone, and the trailing
// space lets callers append their WHERE directly.
const char* const ASSIGNMENT_COLUMNS =
    "SELECT sc.student_charge_id, sc.charge_type_id, ct.name, ct.billing_type, sc.amount_per_unit, "
    "sc.start_date, sc.end_date, sc.is_active, sc.notes FROM student_charges sc "
    "LEFT JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id ";

Assignment read_assignment(SQLite::Statement& q) {
    Assignment a;
    a.student_charge_id = q.getColumn(0).getInt64();
    a.charge_type_id = q.getColumn(1).getInt64();
    a.charge_name = text_or_empty(q.getColumn(2));
    a.billing_type = text_or_empty(q.getColumn(3));
    a.amount_per_unit = q.getColumn(4).getDouble();
    a.start_date = text_or_empty(q.getColumn(5));
    a.end_date = optional_text(q.getColumn(6));
    // A stored empty end date means the same as NULL, so callers have a single form of "no end" to
    // test.
    if (a.end_date && a.end_date->empty()) a.end_date.reset();
    // Just the value 1 counts as active; NULL and other numbers read as inactive.
    a.is_active = !q.getColumn(7).isNull() && q.getColumn(7).getInt64() == 1;
    a.notes = text_or_empty(q.getColumn(8));
    return a;
}

// Fills four consecutive placeholders from `first`, in the order amount, start, end, notes.
// assign_charge passes 3 and so fills 3 to 6, leaving 7 for the timestamp; update_assignment
// passes 1 and binds the id at 5. Both date texts go through typed_date before the first bind; its
// result is dropped and the text is stored as it was given.
void bind_input(SQLite::Statement& q, int first, const AssignmentInput& input) {
    util::typed_date(input.start_date);
    if (input.end_date) util::typed_date(*input.end_date);
    q.bind(first, input.amount_per_unit);
    q.bind(first + 1, input.start_date);
    // A bind without a value stores NULL, the form of an assignment that has no end.
    if (input.end_date)
        q.bind(first + 2, *input.end_date);
    else
        q.bind(first + 2);
    q.bind(first + 3, input.notes);
}

std::string first_of_this_month() {
    return util::Date::today().first_of_month().str();
}

std::string last_of_this_month() {
    return util::Date::today().last_of_month().str();
}

}  // namespace

// The inner joins leave out an allocation whose student, room or bed row is missing. The
// allocation id settles the order of students with the same name.
std::vector<ActiveAllocation> list_active_allocations() {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "SELECT a.allocation_id, s.full_name, r.room_number, b.bed_number, a.payment_cycle "
                        "FROM allocation a "
                        "JOIN student s ON s.student_id = a.student_id "
                        "JOIN room r ON r.room_id = a.room_id "
                        "JOIN bed b ON b.bed_id = a.bed_id "
                        "WHERE a.allocation_status = 'Active' "
                        "ORDER BY s.full_name, a.allocation_id");
    std::vector<ActiveAllocation> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), text_or_empty(q.getColumn(2)),
                       text_or_empty(q.getColumn(3)), q.getColumn(4).getString()});
    return out;
}

std::vector<Assignment> list_assignments(std::int64_t allocation_id) {
    auto db = store::connect_db();
    return list_assignments(db, allocation_id);
}

std::vector<Assignment> list_assignments(SQLite::Database& db, std::int64_t allocation_id) {
    SQLite::Statement q(
        db, std::string(ASSIGNMENT_COLUMNS) + "WHERE sc.allocation_id = ? ORDER BY sc.student_charge_id");
    q.bind(1, allocation_id);
    std::vector<Assignment> out;
    while (q.executeStep()) out.push_back(read_assignment(q));
    return out;
}

std::optional<Assignment> find_assignment(std::int64_t student_charge_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(ASSIGNMENT_COLUMNS) + "WHERE sc.student_charge_id = ?");
    q.bind(1, student_charge_id);
    if (!q.executeStep()) return std::nullopt;
    return read_assignment(q);
}

std::vector<ChargeTypeChoice> active_charge_types() {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "SELECT charge_type_id, name, billing_type, default_amount FROM charge_types "
                        "WHERE is_active = 1 ORDER BY name");
    std::vector<ChargeTypeChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), text_or_empty(q.getColumn(2)),
                       q.getColumn(3).getDouble()});
    return out;
}

// Blank text, spaces included, is 0 rather than an error. Amounts below 0 are accepted, so a
// caller that must not have them has to check for itself.
double read_assignment_amount(const std::string& text) {
    if (util::trim(text).empty()) return 0.0;
    auto v = util::parse_amount(text, util::AmountSign::AllowNegative);
    if (!v) throw Error("Amount must be numeric.");
    return *v;
}

// The row is inserted and committed in the inner block, which also closes the connection. The bill
// is made after that, so a failure there cannot take the assignment back.
ChargeAssigned assign_charge(std::int64_t allocation_id, std::int64_t charge_type_id,
                             const AssignmentInput& input, bool bill_now) {
    ChargeAssigned result;
    bool fixed = false;
    {
        auto db = store::connect_db();
        SQLite::Transaction tx(db);
        // The dialog may have stayed open while the stay was checked out.
        store::require_active_stay(db, allocation_id);
        SQLite::Statement q(db,
                            "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, "
                            "is_active, start_date, end_date, notes, created_date) "
                            "VALUES (?, ?, ?, 1, ?, ?, ?, ?)");
        q.bind(1, allocation_id);
        q.bind(2, charge_type_id);
        bind_input(q, 3, input);
        q.bind(7, _now_ts());
        q.exec();
        result.student_charge_id = store::last_id(db);
        SQLite::Statement type(db, "SELECT billing_type FROM charge_types WHERE charge_type_id = ?");
        type.bind(1, charge_type_id);
        // The billing type is compared without regard to case. If the type row is missing the
        // charge counts as not fixed, and no bill is tried even with `bill_now`.
        fixed = type.executeStep() && util::iequals(text_or_empty(type.getColumn(0)), BILLING_FIXED);
        // The SELECT was stepped once and not run to its end, so it is reset before the commit.
        type.reset();
        tx.commit();
    }
    if (bill_now && fixed) {
        const MonthYear now = _current_month_year();
        try {
            // A fixed charge has no units, hence the 0. The result is dropped; just an exception
            // is kept, in bill_failure, so the caller still receives the new id.
            _generate_single_bill(result.student_charge_id, now.month, now.year, 0);
        } catch (const std::exception& e) {
            result.bill_failure = e.what();
        }
    }
    return result;
}

// Works in two steps: the edit commits first, then the current bill is re-priced in a write scope
// of its own. `stay` is declared outside the first block because the second step checks the same
// stay again.
void update_assignment(std::int64_t student_charge_id, const AssignmentInput& input, bool reprice_current) {
    auto db = store::connect_db();
    std::optional<std::int64_t> stay;
    {
        SQLite::Transaction tx(db);
        stay = _assignment_stay(db, student_charge_id);
        if (stay) store::require_active_stay(db, *stay);
        SQLite::Statement q(db,
                            "UPDATE student_charges SET amount_per_unit = ?, start_date = ?, end_date = ?, "
                            "notes = ? WHERE student_charge_id = ?");
        bind_input(q, 1, input);
        q.bind(5, student_charge_id);
        // SQLite counts matched rows even when the new values equal the old ones, so saving an
        // unchanged form still gives 1. A count of 0 means the row is gone, and the throw leaves
        // the transaction uncommitted.
        if (q.exec() != 1) throw Error("This charge assignment no longer exists.");
        tx.commit();
    }
    if (!reprice_current) return;
    try {
        // Re-priced only while the stay is still open; a bill of a stay that ended meanwhile keeps its
        // amount.
        store::WriteScope scope(db, "reprice_assignment");
        if (!store::stay_refusal(db, *stay))
            _update_current_month_bill(db, student_charge_id, input.amount_per_unit);
        // Also reached when the stay refuses the re-pricing; the scope then ends with no bill
        // touched.
        scope.release();
    } catch (const std::exception& e) {
        // The edit stays; the bill keeps its old amount.
        std::cout << "Re-pricing the current bill of charge " << student_charge_id << " failed: " << e.what()
                  << std::endl;
    }
}

// The event belongs to the student, so the allocation is first resolved to its student id.
// Exceptions end in the console output because the assignment was stored before this call and must
// not appear to have failed.
void record_charge_assigned(std::int64_t allocation_id, const std::string& charge_label, double amount,
                            const std::string& username) {
    try {
        auto db = store::connect_db();
        SQLite::Statement q(db, "SELECT student_id FROM allocation WHERE allocation_id = ?");
        q.bind(1, allocation_id);
        if (!q.executeStep()) return;
        const std::int64_t student_id = q.getColumn(0).getInt64();
        q.reset();
        activity::log_student_event(
            student_id, activity::EVENT_CHARGE_ASSIGNED,
            "Charge '" + charge_label + "' assigned with amount " + util::real_text(amount), username);
    } catch (const std::exception& e) {
        std::cout << "[student_history] charge event skipped: " << e.what() << std::endl;
    }
}

// The early returns and throws all leave before the commit, so the transaction rolls back and
// neither the switch-off nor a bill deletion remains.
bool deactivate_assignment(std::int64_t student_charge_id, bool remove_current_bill) {
    auto db = store::connect_db();
    SQLite::Transaction tx(db);
    const auto stay = _assignment_stay(db, student_charge_id);
    if (!stay) return false;
    store::require_active_stay(db, *stay);
    // The is_active condition makes a second call match no row and return false. The end date is
    // overwritten whatever it was: switched off on 10 March, an assignment that was to end in June
    // now ends on 31 March.
    SQLite::Statement off(db,
                          "UPDATE student_charges SET is_active = 0, end_date = ? "
                          "WHERE student_charge_id = ? AND is_active = 1");
    off.bind(1, last_of_this_month());
    off.bind(2, student_charge_id);
    if (off.exec() != 1) return false;

    if (remove_current_bill) {
        const MonthYear now = _current_month_year();
        // A bill may point to a monthly fee row, a daily fee row or neither, so both links are
        // optional.
        struct Bill {
            std::int64_t id;
            std::optional<std::int64_t> monthly_fee, daily_fee;
        };
        // The bills are collected first and the query is closed with its block, because deleting
        // from charge_bills while a SELECT still steps through it could change which rows it
        // returns.
        std::vector<Bill> bills;
        {
            // A paid fee row means money was taken against the bill: such a bill is kept with its row.
            SQLite::Statement q(
                db,
                "SELECT b.charge_bill_id, b.monthly_fee_id, b.daily_fee_id FROM charge_bills b "
                "LEFT JOIN monthly_fees mf ON mf.fee_id = b.monthly_fee_id "
                "LEFT JOIN daily_fees df ON df.fee_id = b.daily_fee_id "
                "WHERE b.student_charge_id = ? AND b.month = ? AND b.year = ? "
                "AND COALESCE(b.status, '') <> 'paid' "
                "AND COALESCE(mf.status, '') <> 'paid' AND COALESCE(df.status, '') <> 'paid'");
            // COALESCE in the query above matters for bills without a status or a linked fee row:
            // NULL <> 'paid' is not true in SQL, so without it those bills would be passed over
            // and stay.
            q.bind(1, student_charge_id);
            q.bind(2, now.month);
            q.bind(3, now.year);
            while (q.executeStep()) {
                Bill b{q.getColumn(0).getInt64(), std::nullopt, std::nullopt};
                if (!q.getColumn(1).isNull()) b.monthly_fee = q.getColumn(1).getInt64();
                if (!q.getColumn(2).isNull()) b.daily_fee = q.getColumn(2).getInt64();
                bills.push_back(b);
            }
        }
        // The status is tested again at deletion. The fee statements demand exactly 'unpaid', so a
        // fee row with some other status outlives its bill without an error.
        SQLite::Statement drop_bill(db,
                                    "DELETE FROM charge_bills WHERE charge_bill_id = ? "
                                    "AND COALESCE(status, '') <> 'paid'");
        SQLite::Statement drop_monthly(db, "DELETE FROM monthly_fees WHERE fee_id = ? AND status = 'unpaid'");
        SQLite::Statement drop_daily(db, "DELETE FROM daily_fees WHERE fee_id = ? AND status = 'unpaid'");
        for (const Bill& b : bills) {
            // The statements are prepared once and used for each bill; SQLite refuses new values
            // on a statement that has run until it is reset.
            drop_bill.reset();
            drop_bill.bind(1, b.id);
            // Throwing here also undoes the switch-off and the bills already deleted in this loop.
            if (drop_bill.exec() != 1) throw Error("A bill changed while it was being removed.");
            if (b.monthly_fee) {
                drop_monthly.reset();
                drop_monthly.bind(1, *b.monthly_fee);
                drop_monthly.exec();
            }
            if (b.daily_fee) {
                drop_daily.reset();
                drop_daily.bind(1, *b.daily_fee);
                drop_daily.exec();
            }
        }
    }
    tx.commit();
    return true;
}

// Uses the same guards as deactivate_assignment: false for a missing or already active assignment,
// a throw for a closed stay, and a commit only after exactly one row changed.
bool reactivate_assignment(std::int64_t student_charge_id) {
    auto db = store::connect_db();
    SQLite::Transaction tx(db);
    const auto stay = _assignment_stay(db, student_charge_id);
    if (!stay) return false;
    store::require_active_stay(db, *stay);
    // MAX with two arguments picks the later date by comparing text, which relies on
    // year-month-day order. Switched on in June 2024, a start of 2024-01-15 becomes 2024-06-01,
    // while 2024-09-01 stays. COALESCE is needed because MAX gives NULL if either argument is
    // NULL.
    SQLite::Statement q(db,
                        "UPDATE student_charges SET is_active = 1, end_date = NULL, "
                        "start_date = MAX(COALESCE(start_date, ''), ?) "
                        "WHERE student_charge_id = ? AND COALESCE(is_active, 0) <> 1");
    q.bind(1, first_of_this_month());
    q.bind(2, student_charge_id);
    if (q.exec() != 1) return false;
    tx.commit();
    return true;
}

}  // namespace bunkhold::charges

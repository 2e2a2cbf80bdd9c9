/*
 * Bills an assigned charge for a month by writing a fee row and a bill row that points to it, and
 * maintains what surrounds that step: units typed ahead, assignments of mandatory types, and the
 * price of this month's unpaid bill. The functions that write open a store::WriteScope, run their
 * statements and call release last, so an early return or an exception drops the partial work.
 * Overloads without a connection open one and forward to the overload that takes it. Months are
 * stored as English names and become numbers only where a calendar date is built.
 */
#include "charges/charge_engine.h"

#include <cmath>
#include <stdexcept>

#include "store/db.h"
#include "store/stay_state.h"
#include "store/write_scope.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/error.h"
#include "util/fee_status.h"
#include "util/money.h"
#include "util/random.h"
#include "util/text.h"

namespace bunkhold::charges {

// Built from MONTHS so that the two tables cannot disagree: "January" maps to 1 and "December" to
// 12. MONTHS comes from the header included above, so it is initialised before this map reads it.
const std::map<std::string, int> MONTH_INDEX = [] {
    std::map<std::string, int> m;
    for (int i = 0; i < 12; ++i) m.emplace(MONTHS[i], i + 1);
    return m;
}();

namespace {

// The lookup is exact, so "march" or "Mar" is refused just like an empty text. Callers build dates
// from the result without checking it again.
int month_number(const std::string& month) {
    auto it = MONTH_INDEX.find(month);
    if (it == MONTH_INDEX.end()) throw std::invalid_argument("not a month name: '" + month + "'");
    return it->second;
}

// A statement prepared once and used again: cleared before every use.
SQLite::Statement& fresh(SQLite::Statement& q) {
    // SQLite refuses to bind to a statement that was stepped and not reset, so the reset comes
    // first. A reset alone keeps the old bindings; clearing them makes a forgotten parameter NULL
    // instead of the previous bill's value.
    q.reset();
    q.clearBindings();
    return q;
}

}  // namespace

// Day 28 exists in each month, so no month length or leap year has to be looked at: "February" and
// 2025 give 2025-02-28.
std::string _due_date(const std::string& month, int year) {
    return util::Date(year, unsigned(month_number(month)), 28).str();
}

// The year matters for February alone: 29 for 2024, 28 for 2025.
int _last_day(const std::string& month, int year) {
    return int(util::Date::last_day(year, unsigned(month_number(month))));
}

std::string _now_ts() {
    return util::now_local();
}

// The date is read once, so month and year belong to the same day even when the call falls on
// midnight at the end of a year. Date counts months from 1 and MONTHS from 0, hence the minus one.
MonthYear _current_month_year() {
    util::Date today = util::Date::today();
    return {MONTHS[today.month() - 1], today.year()};
}

// ---- invoice numbers ----

std::string _invoice_number() {
    SQLite::Database db = store::connect_db();
    return _invoice_number(db);
}

// The set starts empty on each call, so this form knows only the numbers already stored. Two calls
// made before either number is saved could return the same one; code that draws ahead needs the
// overload with a shared set.
std::string _invoice_number(SQLite::Database& db) {
    std::set<std::string> taken;
    return _invoice_number(db, taken);
}

std::string _invoice_number(SQLite::Database& db, std::set<std::string>& taken) {
    // The time is taken once, before the loop, so retries change only the last four digits. At
    // 14:07:09 on 5 March 2025 the stem is "INV-20250305140709-".
    const std::string stem = "INV-" + util::format_local(util::now(), "%Y%m%d%H%M%S") + "-";
    SQLite::Statement stored(db, "SELECT 1 FROM payment WHERE invoice_number = ? LIMIT 1");
    // 10,000 numbers exist per second; the bound only keeps a full second from looping for ever.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        std::string number = stem + util::random_digits(4);
        // The set is asked first, which spares a query for numbers drawn earlier in the same
        // action and not yet visible in the table.
        if (taken.count(number)) continue;
        fresh(stored).bind(1, number);
        bool exists = stored.executeStep();
        stored.reset();
        if (exists) continue;
        taken.insert(number);
        return number;
    }
    throw Error("No free invoice number is left for this second. Please try again.");
}

// ---- units ----

double Units::read() const {
    if (std::holds_alternative<std::monostate>(value_)) return 0.0;
    double units = 0.0;
    if (const double* v = std::get_if<double>(&value_)) {
        // NaN has to be caught here, because the comparison with 0 further down is false for it
        // and would let it through into an amount.
        if (!std::isfinite(*v)) throw Error("Units must be a number.");
        units = *v;
    } else {
        const std::string& text = std::get<std::string>(value_);
        // A text of blanks counts as nothing typed, so it gives 0 and not the error for a
        // malformed number.
        if (util::trim(text).empty()) return 0.0;
        // Negative numbers are allowed through the parser so that "-3" reaches the range check
        // below and gets the message about negative units, not the one about a text that is no
        // number.
        auto typed = util::parse_amount(text, util::AmountSign::AllowNegative);
        if (!typed) throw Error("Units must be a number, not '" + text + "'.");
        units = *typed;
    }
    if (units < 0) throw Error(UNITS_NEGATIVE);
    return units;
}

// ---- single bill ----

struct SingleBillWriter::Statements {
    // The inner joins mean that an assignment whose charge type or allocation row is missing gives
    // no row at all, which generate reports as BILL_NOT_FOUND. The two fee inserts keep the same
    // parameter positions except for 2 and 3, so generate can bind the rest in common.
    explicit Statements(SQLite::Database& db)
        : assignment(db,
                     "SELECT sc.amount_per_unit, ct.name, ct.billing_type, a.allocation_id, a.payment_cycle, "
                     "a.room_id, a.student_id, COALESCE(a.allocation_status, '') "
                     "FROM student_charges sc "
                     "JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
                     "JOIN allocation a ON a.allocation_id = sc.allocation_id "
                     "WHERE sc.student_charge_id = ?"),
          existing(
              db,
              "SELECT 1 FROM charge_bills WHERE student_charge_id = ? AND month = ? AND year = ? LIMIT 1"),
          monthly_fee(
              db,
              "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, status) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, 'unpaid')"),
          daily_fee(
              db,
              "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date, "
              "status) VALUES (?, ?, ?, ?, ?, ?, ?, 'unpaid')"),
          bill(db,
               "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, amount, "
               "status, due_date, created_date, monthly_fee_id, daily_fee_id, payment_id) "
               "VALUES (?, ?, ?, ?, ?, ?, 'unpaid', ?, ?, ?, ?, NULL)"),
          drop_pending(
              db, "DELETE FROM pending_charge_units WHERE student_charge_id = ? AND month = ? AND year = ?") {
    }

    SQLite::Statement assignment, existing, monthly_fee, daily_fee, bill, drop_pending;
};

// Preparing the statements can throw, for instance when a table does not exist, so construction
// needs handling separate from generate's own catch. The connection is held by reference and must
// outlive the writer.
SingleBillWriter::SingleBillWriter(SQLite::Database& db) : db_(db), st_(std::make_unique<Statements>(db)) {}
// Defined here because unique_ptr can delete Statements only where that type is complete.
SingleBillWriter::~SingleBillWriter() = default;

// Reads the assignment, turns away an ended stay or a month already billed, works out the amount,
// then writes the fee row, the bill and the removal of pending units. The order of the inserts is
// fixed by the bill storing the id of its fee row.
BillResult SingleBillWriter::generate(std::int64_t student_charge_id, const std::string& month, int year,
                                      const Units& units) {
    BillResult result;
    try {
        // Opened before the first read, so the check for an existing bill and the inserts that
        // rely on it form one unit.
        store::WriteScope scope(db_, "charge_bill");

        SQLite::Statement& q = fresh(st_->assignment);
        q.bind(1, student_charge_id);
        if (!q.executeStep()) {
            q.reset();
            result.message = BILL_NOT_FOUND;
            return result;
        }
        const double per_unit = q.getColumn(0).getDouble();
        const std::string type_name = q.getColumn(1).getString();
        const std::string billing_type = q.getColumn(2).getString();
        const std::int64_t allocation_id = q.getColumn(3).getInt64();
        const std::string cycle = q.getColumn(4).getString();
        const std::int64_t room_id = q.getColumn(5).getInt64();
        const std::int64_t student_id = q.getColumn(6).getInt64();
        // A stay that ended is billed no more, whichever window still lists it.
        const auto ended = store::stay_status_refusal(q.getColumn(7).getString());
        // The columns are copied out above because a row can no longer be read once its statement
        // is reset.
        q.reset();
        if (ended) {
            result.message = *ended;
            return result;
        }

        // The status plays no part in this check, so a paid bill blocks a second one for the month
        // as much as an unpaid bill does.
        SQLite::Statement& e = fresh(st_->existing);
        e.bind(1, student_charge_id);
        e.bind(2, month);
        e.bind(3, year);
        bool exists = e.executeStep();
        e.reset();
        if (exists) {
            result.message = BILL_EXISTS;
            return result;
        }

        // A fixed charge never reads the units, so even an unreadable text does no harm and 0 is
        // stored. Any other billing type multiplies: 12 units at 2.50 give an amount of 30.
        double units_used = 0.0;
        double amount = per_unit;
        if (billing_type != BILLING_FIXED) {
            units_used = units.read();
            amount = units_used * per_unit;
        }
        // Also the point where an unknown month name is refused for both kinds of fee, before
        // anything is inserted.
        const std::string due = _due_date(month, year);

        // Any cycle that does not parse as monthly goes to daily_fees, an unrecognised text
        // included.
        result.monthly_fee = util::parse_cycle(cycle) == util::Cycle::Monthly;
        SQLite::Statement& f = fresh(result.monthly_fee ? st_->monthly_fee : st_->daily_fee);
        f.bind(1, student_id);
        if (result.monthly_fee) {
            f.bind(2, month);
            f.bind(3, year);
        } else {
            const unsigned m = unsigned(month_number(month));
            // A daily fee has a date range in place of a month, so the bill covers the whole
            // month: April 2025 becomes 2025-04-01 to 2025-04-30.
            f.bind(2, util::Date(year, m, 1).str());
            f.bind(3, util::Date(year, m, util::Date::last_day(year, m)).str());
        }
        f.bind(4, room_id);
        f.bind(5, amount);
        f.bind(6, type_name);
        f.bind(7, due);
        f.exec();
        // Has to be read before the bill is inserted, since that insert replaces the connection's
        // last row id.
        result.fee_id = store::last_id(db_);

        SQLite::Statement& b = fresh(st_->bill);
        b.bind(1, student_charge_id);
        b.bind(2, allocation_id);
        b.bind(3, month);
        b.bind(4, year);
        b.bind(5, units_used);
        b.bind(6, amount);
        b.bind(7, due);
        b.bind(8, _now_ts());
        // Exactly one of the two fee columns is filled; bind with an index alone stores NULL in
        // the other.
        if (result.monthly_fee) {
            b.bind(9, result.fee_id);
            b.bind(10);
        } else {
            b.bind(9);
            b.bind(10, result.fee_id);
        }
        b.exec();
        result.charge_bill_id = store::last_id(db_);

        // The pending row has served its purpose once the bill exists. Its units are not looked up
        // here: the caller passes the units to be billed.
        SQLite::Statement& d = fresh(st_->drop_pending);
        d.bind(1, student_charge_id);
        d.bind(2, month);
        d.bind(3, year);
        d.exec();

        scope.release();
        result.success = true;
        return result;
    } catch (const std::exception& ex) {
        // Ids set before the failure belong to rows that were rolled back while the exception left
        // the try block, so the result is started afresh.
        result = BillResult{};
        result.message = ex.what();
        return result;
    }
}

BillResult _generate_single_bill(SQLite::Database& db, std::int64_t student_charge_id,
                                 const std::string& month, int year, const Units& units) {
    // Covers the writer's constructor, whose exceptions arise outside generate; callers thus get a
    // BillResult for those too.
    try {
        SingleBillWriter writer(db);
        return writer.generate(student_charge_id, month, year, units);
    } catch (const std::exception& ex) {
        BillResult result;
        result.message = ex.what();
        return result;
    }
}

BillResult _generate_single_bill(std::int64_t student_charge_id, const std::string& month, int year,
                                 const Units& units) {
    SQLite::Database db = store::connect_db();
    return _generate_single_bill(db, student_charge_id, month, year, units);
}

std::optional<std::int64_t> _assignment_stay(SQLite::Database& db, std::int64_t student_charge_id) {
    SQLite::Statement q(db, "SELECT allocation_id FROM student_charges WHERE student_charge_id = ?");
    q.bind(1, student_charge_id);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt64();
}

// ---- pending units ----

void _save_pending_units(SQLite::Database& db, std::int64_t student_charge_id, const std::string& month,
                         int year, const Units& units) {
    // Read before the scope opens, so unreadable or negative units throw without a write having
    // been started.
    const double value = units.read();
    store::WriteScope scope(db, "pending_units");
    if (const auto stay = _assignment_stay(db, student_charge_id)) store::require_active_stay(db, *stay);
    // The conflict clause works only with a unique key over these three columns. Saving 5 and
    // later 7 for the same month leaves one row holding 7.
    SQLite::Statement q(
        db,
        "INSERT INTO pending_charge_units (student_charge_id, month, year, units, updated_date) "
        "VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (student_charge_id, month, year) "
        "DO UPDATE SET units = excluded.units, updated_date = excluded.updated_date");
    q.bind(1, student_charge_id);
    q.bind(2, month);
    q.bind(3, year);
    q.bind(4, value);
    q.bind(5, _now_ts());
    q.exec();
    scope.release();
}

void _save_pending_units(std::int64_t student_charge_id, const std::string& month, int year,
                         const Units& units) {
    SQLite::Database db = store::connect_db();
    _save_pending_units(db, student_charge_id, month, year, units);
}

// ---- mandatory types ----

int _sync_mandatory(SQLite::Database& db, std::int64_t charge_type_id) {
    SQLite::Statement type(db,
                           "SELECT is_mandatory, mandatory_cycle, default_amount FROM charge_types "
                           "WHERE charge_type_id = ?");
    type.bind(1, charge_type_id);
    if (!type.executeStep()) return 0;
    const bool mandatory = !type.getColumn(0).isNull() && type.getColumn(0).getInt64() != 0;
    const std::string cycle = type.getColumn(1).isNull() ? "" : type.getColumn(1).getString();
    const double amount = type.getColumn(2).getDouble();
    type.reset();
    if (!mandatory) return 0;
    // A text that parse_cycle recognises limits the sync to allocations with that payment_cycle;
    // otherwise ?6 is 0 and the cycle condition drops out.
    const bool one_cycle = util::parse_cycle(cycle).has_value();

    store::WriteScope scope(db, "sync_mandatory");
    // Only active assignments exclude an allocation, so a second run straight after the first adds
    // nothing, while an allocation whose assignment was switched off receives a new one. One
    // statement does the search and the inserts, and its row count is the result.
    SQLite::Statement insert(
        db,
        "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, is_active, start_date, "
        "end_date, notes, created_date) "
        "SELECT a.allocation_id, ?1, ?2, 1, ?3, NULL, ?4, ?5 FROM allocation a "
        "WHERE a.allocation_status = 'Active' AND (?6 = 0 OR a.payment_cycle = ?7) "
        "AND a.allocation_id NOT IN (SELECT allocation_id FROM student_charges "
        "                            WHERE charge_type_id = ?1 AND is_active = 1) "
        "ORDER BY a.allocation_id");
    insert.bind(1, charge_type_id);
    insert.bind(2, amount);
    insert.bind(3, util::today());
    insert.bind(4, MANDATORY_NOTE);
    insert.bind(5, _now_ts());
    insert.bind(6, one_cycle ? 1 : 0);
    insert.bind(7, cycle);
    const int made = insert.exec();
    scope.release();
    return made;
}

int _sync_mandatory(std::int64_t charge_type_id) {
    SQLite::Database db = store::connect_db();
    return _sync_mandatory(db, charge_type_id);
}

// ---- re-pricing ----

bool _update_current_month_bill(SQLite::Database& db, std::int64_t student_charge_id, double new_amount) {
    const MonthYear now = _current_month_year();
    store::WriteScope scope(db, "reprice_bill");
    SQLite::Statement q(db,
                        "SELECT b.charge_bill_id, COALESCE(b.status, ''), COALESCE(b.units_used, 0), "
                        "ct.billing_type, b.monthly_fee_id, b.daily_fee_id "
                        "FROM charge_bills b "
                        "LEFT JOIN student_charges sc ON sc.student_charge_id = b.student_charge_id "
                        "LEFT JOIN charge_types ct ON ct.charge_type_id = sc.charge_type_id "
                        "WHERE b.student_charge_id = ? AND b.month = ? AND b.year = ? "
                        "ORDER BY b.charge_bill_id LIMIT 1");
    q.bind(1, student_charge_id);
    q.bind(2, now.month);
    q.bind(3, now.year);
    if (!q.executeStep()) return false;
    const std::int64_t bill_id = q.getColumn(0).getInt64();
    const std::string status = q.getColumn(1).getString();
    const double units_used = q.getColumn(2).getDouble();
    const bool fixed = !q.getColumn(3).isNull() && q.getColumn(3).getString() == BILLING_FIXED;
    // Fee row ids start at 1, so 0 stands for "no fee row".
    const std::int64_t monthly_fee = q.getColumn(4).isNull() ? 0 : q.getColumn(4).getInt64();
    const std::int64_t daily_fee = q.getColumn(5).isNull() ? 0 : q.getColumn(5).getInt64();
    // Ends the read before the same table is updated; all columns were copied above.
    q.reset();
    if (util::parse_fee_status(status) == util::FeeStatus::Paid) return false;

    // The units come from the bill itself, so the quantity billed stays as it was: 30 units at a
    // new price of 0.50 make 15, while a fixed charge simply takes the new amount.
    const double amount = fixed ? new_amount : units_used * new_amount;
    SQLite::Statement bill(db,
                           "UPDATE charge_bills SET amount = ? WHERE charge_bill_id = ? AND "
                           "COALESCE(status, '') <> 'paid'");
    bill.bind(1, amount);
    bill.bind(2, bill_id);
    // No row changed means the bill is gone or paid, so the fee row must stay untouched as well.
    if (bill.exec() != 1) return false;
    // The fee row follows only while nobody has paid it.
    auto reprice_fee = [&](const char* sql, std::int64_t fee_id) {
        SQLite::Statement fee(db, sql);
        fee.bind(1, amount);
        fee.bind(2, fee_id);
        fee.exec();
    };
    if (monthly_fee)
        reprice_fee("UPDATE monthly_fees SET amount = ? WHERE fee_id = ? AND status = 'unpaid'", monthly_fee);
    if (daily_fee)
        reprice_fee("UPDATE daily_fees SET amount = ? WHERE fee_id = ? AND status = 'unpaid'", daily_fee);
    // Reached only after the bill and its fee row have been handled, so both changes are kept
    // together.
    scope.release();
    return true;
}

bool _update_current_month_bill(std::int64_t student_charge_id, double new_amount) {
    SQLite::Database db = store::connect_db();
    return _update_current_month_bill(db, student_charge_id, new_amount);
}

}  // namespace bunkhold::charges

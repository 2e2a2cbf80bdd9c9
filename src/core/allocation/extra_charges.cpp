/*
 * Offers the active charge types for a stay, stores the chosen ones as the stay's charges and
 * bills the first month. assign_charges has to run first: it writes all picks in one write scope
 * and collects the ids of the new rows that can be billed at once. make_first_bills then takes
 * such ids and has the charge engine make a bill for each, outside that scope, so a bill that is
 * not made leaves the assigned charges in place.
 */
#include "allocation/extra_charges.h"

#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/stay_state.h"
#include "store/write_scope.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

std::vector<ChargeOption> load_charge_options(SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "SELECT charge_type_id, name, billing_type, default_amount, unit_label, is_mandatory, "
        "mandatory_cycle FROM charge_types WHERE is_active = 1 ORDER BY name");
    std::vector<ChargeOption> out;
    // Reads from the row the statement currently stands on, so it may be called only after a
    // successful step.
    auto text = [&q](int i) { return text_or_empty(q, i); };
    while (q.executeStep()) {
        ChargeOption o;
        o.charge_type_id = q.getColumn(0).getInt64();
        o.name = text(1);
        o.billing_type = text(2);
        o.default_amount = q.getColumn(3).isNull() ? 0.0 : q.getColumn(3).getDouble();
        o.unit_label = text(4).empty() ? "unit" : text(4);
        o.is_mandatory = !q.getColumn(5).isNull() && q.getColumn(5).getInt64() != 0;
        o.mandatory_cycle = text(6);
        out.push_back(std::move(o));
    }
    return out;
}

// The cycle must equal the rent type exactly: a mandatory "monthly" charge is not ticked for a
// "daily" stay, while an empty cycle or "both" ticks for either.
bool auto_ticked(const ChargeOption& option, const std::string& rent_type) {
    if (!option.is_mandatory) return false;
    return option.mandatory_cycle.empty() || option.mandatory_cycle == "both" ||
           option.mandatory_cycle == rent_type;
}

// An empty cycle is shown as "both", in line with how auto_ticked treats it.
std::string charge_label(const ChargeOption& option) {
    if (!option.is_mandatory) return option.name;
    const std::string cycle = option.mandatory_cycle.empty() ? "both" : option.mandatory_cycle;
    return option.name + "  • mandatory (" + cycle + ")";
}

std::string charge_kind_text(const ChargeOption& option) {
    return option.billing_type == charges::BILLING_PER_UNIT ? "per " + option.unit_label : "fixed";
}

// Without picks it returns before the scope opens, so the stay is not checked either.
AssignedCharges assign_charges(SQLite::Database& db, std::int64_t allocation_id,
                               const std::string& start_date, const std::vector<ChargePick>& picks,
                               const std::string& note, const std::string& created_date) {
    AssignedCharges out;
    if (picks.empty()) return out;
    // Taken once, so all rows of one call carry the same creation time.
    const std::string created = created_date.empty() ? util::now_local() : created_date;
    store::WriteScope scope(db, "assign_charges");
    // A later step of a placement: the stay may have been checked out since its own commit.
    store::require_active_stay(db, allocation_id);
    SQLite::Statement insert(db,
                             "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, "
                             "is_active, start_date, end_date, notes, created_date) "
                             "VALUES (?, ?, ?, 1, ?, NULL, ?, ?)");
    SQLite::Statement type(db,
                           "SELECT billing_type, COALESCE(auto_generate, 0) FROM charge_types "
                           "WHERE charge_type_id = ?");
    for (const ChargePick& pick : picks) {
        // The typed amount wins, and may be negative; when it does not parse, the pick's default
        // is stored instead.
        const double amount =
            util::parse_amount(pick.amount, util::AmountSign::AllowNegative).value_or(pick.default_amount);
        // SQLite refuses new bindings on a statement that has been stepped and not reset. A reset
        // keeps the old values, so all six are bound again for each pick.
        insert.reset();
        insert.bind(1, allocation_id);
        insert.bind(2, pick.charge_type_id);
        insert.bind(3, amount);
        insert.bind(4, start_date);
        // A note from the caller goes on every row; without one, the text tells automatically
        // assigned charges from chosen ones.
        insert.bind(5, !note.empty()        ? note
                       : pick.auto_assigned ? std::string(charges::MANDATORY_NOTE)
                                            : std::string(ASSIGNED_NOTE));
        insert.bind(6, created);
        insert.exec();
        // Must be read before any other insert on this connection, which would replace the id.
        const std::int64_t row = store::last_id(db);
        ++out.count;

        type.reset();
        type.bind(1, pick.charge_type_id);
        // Only fixed charges marked for automatic generation are billed at once; per-unit ones are
        // left out.
        if (type.executeStep() && type.getColumn(0).getString() == charges::BILLING_FIXED &&
            type.getColumn(1).getInt64() == 1)
            out.auto_bill_rows.push_back(row);
    }
    // The last lookup may still stand on a row; the reset ends that read before the scope is
    // released.
    type.reset();
    scope.release();
    return out;
}

int make_first_bills(const std::vector<std::int64_t>& rows, const std::string& allocation_date) {
    if (rows.empty()) return 0;
    const auto starts = util::Date::parse(allocation_date);
    const util::Date today = util::Date::today();
    // Months are compared, not days: a stay starting on 3 May gets no bill on 28 April, but one
    // starting on 30 April is billed on 1 April. A start date that does not parse does not hold
    // billing back.
    if (starts && starts->first_of_month() > today.first_of_month()) return 0;
    const charges::MonthYear now = charges::_current_month_year();
    // Counts only the bills the engine reports as made, so the result can be lower than the number
    // of rows.
    int made = 0;
    for (std::int64_t row : rows)
        if (charges::_generate_single_bill(row, now.month, now.year, 0)) ++made;
    return made;
}

}  // namespace bunkhold::allocation

/*
 * Keeps the catalogue of charge types and carries a change of a type over to the rows that depend
 * on it. Form text is first turned into a checked value, which is then saved in a transaction of
 * its own. After that come the optional steps in fixed order: new amounts for active assignments,
 * then this month's unpaid bills, then the assignments of a mandatory type. A failure in one of
 * these is reported in the result and leaves the saved type in place.
 */
#include "charges/charge_catalogue.h"

#include <functional>
#include <iostream>

#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/write_scope.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::charges {

using store::text_or_empty;

namespace {

// read_type reads these columns by index, so the order here and there must change together.
const char* const TYPE_COLUMNS =
    "SELECT charge_type_id, name, billing_type, default_amount, unit_label, description, is_active, "
    "is_mandatory, mandatory_cycle, auto_generate FROM charge_types ";

// NULL is false and any number other than 0 is true.
bool flag(const SQLite::Column& c) {
    return !c.isNull() && c.getInt64() != 0;
}

ChargeType read_type(SQLite::Statement& q) {
    ChargeType t;
    t.charge_type_id = q.getColumn(0).getInt64();
    t.name = q.getColumn(1).getString();
    t.billing_type = text_or_empty(q.getColumn(2));
    t.default_amount = q.getColumn(3).getDouble();
    t.unit_label = text_or_empty(q.getColumn(4));
    t.description = text_or_empty(q.getColumn(5));
    t.is_active = flag(q.getColumn(6));
    t.is_mandatory = flag(q.getColumn(7));
    if (!q.getColumn(8).isNull()) t.mandatory_cycle = q.getColumn(8).getString();
    t.auto_generate = flag(q.getColumn(9));
    return t;
}

// Fills placeholders 1 to 8 for both statements in write_type, so their column order must match.
// The ninth differs and is bound by the caller: the id for an update, the timestamp for an insert.
// The active flag is not among them, so an edit leaves it alone.
void bind_values(SQLite::Statement& q, const ChargeType& v) {
    q.bind(1, v.name);
    q.bind(2, v.billing_type);
    q.bind(3, v.default_amount);
    q.bind(4, v.unit_label);
    q.bind(5, v.description);
    q.bind(6, v.is_mandatory ? 1 : 0);
    if (v.mandatory_cycle)
        q.bind(7, *v.mandatory_cycle);
    else
        q.bind(7);
    q.bind(8, v.auto_generate ? 1 : 0);
}

// Updates when an id is given and inserts otherwise; a new type starts active. Returns the id in
// both cases so the caller can go on with it.
std::int64_t write_type(SQLite::Database& db, std::optional<std::int64_t> charge_type_id,
                        const ChargeType& values) {
    SQLite::Transaction tx(db);
    std::int64_t id = 0;
    if (charge_type_id) {
        SQLite::Statement q(db,
                            "UPDATE charge_types SET name = ?, billing_type = ?, default_amount = ?, "
                            "unit_label = ?, description = ?, is_mandatory = ?, mandatory_cycle = ?, "
                            "auto_generate = ? WHERE charge_type_id = ?");
        bind_values(q, values);
        q.bind(9, *charge_type_id);
        // A matched row counts even if no value differs, so 0 rows means that the type was deleted
        // in the meantime.
        if (q.exec() != 1) throw Error("This charge type no longer exists.");
        id = *charge_type_id;
    } else {
        SQLite::Statement q(db,
                            "INSERT INTO charge_types (name, billing_type, default_amount, unit_label, "
                            "description, is_mandatory, mandatory_cycle, auto_generate, is_active, "
                            "created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?)");
        bind_values(q, values);
        q.bind(9, _now_ts());
        q.exec();
        id = store::last_id(db);
    }
    tx.commit();
    return id;
}

// Gives the active assignments of the type the new amount; returns how many there were.
int propagate_amount(SQLite::Database& db, std::int64_t charge_type_id, double amount) {
    // A separate transaction from the one that saved the type, so a failure here undoes just the
    // assignment amounts. Inactive assignments keep their old amount.
    SQLite::Transaction tx(db);
    SQLite::Statement q(db,
                        "UPDATE student_charges SET amount_per_unit = ? "
                        "WHERE charge_type_id = ? AND is_active = 1");
    q.bind(1, amount);
    q.bind(2, charge_type_id);
    const int changed = q.exec();
    tx.commit();
    return changed;
}

// Re-prices this month's unpaid bill of every active assignment of the type, in one transaction.
int reprice_current_bills(SQLite::Database& db, std::int64_t charge_type_id, double amount) {
    const MonthYear now = _current_month_year();
    // The ids are gathered and the query closed before any bill is changed. DISTINCT lists an
    // assignment once even if it has several unpaid bills in the month, so it is neither updated
    // nor counted twice.
    std::vector<std::int64_t> assignments;
    {
        // Only assignments that have an unpaid bill this month can be re-priced; the rest are not read.
        SQLite::Statement q(db,
                            "SELECT DISTINCT sc.student_charge_id FROM student_charges sc "
                            "JOIN charge_bills b ON b.student_charge_id = sc.student_charge_id "
                            "WHERE sc.charge_type_id = ? AND sc.is_active = 1 AND b.month = ? AND b.year = ? "
                            "AND COALESCE(b.status, '') <> 'paid' ORDER BY sc.student_charge_id");
        q.bind(1, charge_type_id);
        q.bind(2, now.month);
        q.bind(3, now.year);
        while (q.executeStep()) assignments.push_back(q.getColumn(0).getInt64());
    }
    SQLite::Transaction tx(db);
    int updated = 0;
    // Counts assignments for which the update reports success, so the result can be lower than the
    // number of ids. An exception leaves the loop before the commit and undoes the earlier ones.
    for (std::int64_t id : assignments)
        if (_update_current_month_bill(db, id, amount)) ++updated;
    tx.commit();
    return updated;
}

}  // namespace

std::vector<ChargeType> list_charge_types() {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(TYPE_COLUMNS) + "ORDER BY charge_type_id");
    std::vector<ChargeType> out;
    while (q.executeStep()) out.push_back(read_type(q));
    return out;
}

std::optional<ChargeType> find_charge_type(std::int64_t charge_type_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(TYPE_COLUMNS) + "WHERE charge_type_id = ?");
    q.bind(1, charge_type_id);
    if (!q.executeStep()) return std::nullopt;
    return read_type(q);
}

std::vector<std::string> charge_type_names() {
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT name FROM charge_types ORDER BY name");
    std::vector<std::string> out;
    while (q.executeStep()) out.push_back(q.getColumn(0).getString());
    return out;
}

// Checks the name before the amount, so a form with both wrong reports the name. The id and the
// active flag are not set from the form.
ChargeType read_charge_type_form(const ChargeTypeForm& form) {
    ChargeType v;
    v.name = util::trim(form.name);
    if (v.name.empty()) throw Error("Name is required.");
    // A blank amount is 0, and amounts below 0 are accepted.
    if (util::trim(form.default_amount).empty()) {
        v.default_amount = 0;
    } else {
        auto amount = util::parse_amount(form.default_amount, util::AmountSign::AllowNegative);
        if (!amount) throw Error("Amount must be a number.");
        v.default_amount = *amount;
    }
    v.billing_type = form.billing_type.empty() ? BILLING_FIXED : form.billing_type;
    v.unit_label = util::trim(form.unit_label);
    if (v.unit_label.empty()) v.unit_label = "unit";
    v.description = util::trim(form.description);
    v.is_mandatory = form.is_mandatory;
    // The cycle is taken over for a mandatory type only; otherwise it stays empty and is stored as
    // NULL, even if the form still holds a choice.
    if (v.is_mandatory) v.mandatory_cycle = form.mandatory_cycle;
    // Automatic billing is limited to fixed charges, since a per-unit charge needs units typed
    // first; a ticked box on another type is dropped.
    v.auto_generate = v.billing_type == BILLING_FIXED && form.auto_generate;
    return v;
}

// An exception from write_type reaches the caller, and then none of the later steps run.
ChargeTypeSaved save_charge_type(std::optional<std::int64_t> charge_type_id, const ChargeType& values,
                                 const AmountChange& change) {
    auto db = store::connect_db();
    ChargeTypeSaved saved;
    saved.charge_type_id = write_type(db, charge_type_id, values);

    // The type is saved; what follows reaches other rows and never undoes it.
    auto follow_up = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            std::cout << "Charge type " << saved.charge_type_id << " saved; a later step failed: " << e.what()
                      << std::endl;
            // Keeps the first error only; later ones appear in the console output.
            if (saved.follow_up_error.empty()) saved.follow_up_error = e.what();
        }
    };
    // A type just inserted has no assignments to carry the amount to, so this applies to edits
    // alone.
    if (charge_type_id && change.also_existing) {
        // The count cannot show success, because 0 may mean either a failure or no active
        // assignments. The flag lets bills be re-priced only after the assignments hold the new
        // amount, so the two do not drift apart.
        bool propagated = false;
        follow_up([&] {
            saved.propagated = propagate_amount(db, saved.charge_type_id, values.default_amount);
            propagated = true;
        });
        if (propagated && change.apply_current)
            follow_up([&] {
                saved.updated_bills = reprice_current_bills(db, saved.charge_type_id, values.default_amount);
            });
    }
    // Runs even when an earlier step failed, because it does not depend on the amounts.
    if (values.is_mandatory) follow_up([&] { saved.created = _sync_mandatory(db, saved.charge_type_id); });
    return saved;
}

// The flag is flipped inside one UPDATE, with no separate read whose value could be out of date by
// the write. NULL counts as off and becomes 1. Existing assignments of the type are not changed.
void toggle_charge_type_active(std::int64_t charge_type_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "UPDATE charge_types SET is_active = CASE WHEN is_active = 1 THEN 0 ELSE 1 END "
                        "WHERE charge_type_id = ?");
    q.bind(1, charge_type_id);
    if (q.exec() != 1) throw Error("This charge type no longer exists.");
}

int sync_all_mandatory() {
    auto db = store::connect_db();
    // The ids are read to the end and the query is closed before _sync_mandatory starts writing on
    // the same connection.
    std::vector<std::int64_t> types;
    {
        SQLite::Statement q(
            db,
            "SELECT charge_type_id FROM charge_types WHERE is_active = 1 AND is_mandatory = 1 "
            "ORDER BY charge_type_id");
        while (q.executeStep()) types.push_back(q.getColumn(0).getInt64());
    }
    // One scope spans all the types. An exception from any of them skips release() and goes to the
    // caller, so no partial count is returned.
    store::WriteScope scope(db, "sync_all_mandatory");
    int made = 0;
    for (std::int64_t id : types) made += _sync_mandatory(db, id);
    scope.release();
    return made;
}

}  // namespace bunkhold::charges

/*
 * Changes a student's current stay and, as a separate step, records a rent adjustment. The loaded
 * summary serves as the "before" state: saving compares it with the requested changes, checks the
 * meal plan, allocation and bed again, and moves the stay inside one write scope. The returned old
 * and new values feed the activity-log text. A voucher is stored later on its own connection, as a
 * fee row and a payment in one transaction, so a failed voucher does not undo an edit already
 * saved.
 */
#include "allocation/allocation_edit.h"

#include <cmath>
#include <set>

#include "activity/log_store.h"
#include "activity/student_history.h"
#include "allocation/booking_helpers.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/stay_state.h"
#include "store/write_scope.h"
#include "util/bed_status.h"
#include "util/clock.h"
#include "util/cycle.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

// Takes the student's latest allocation whatever its status, with the higher id winning when two
// share a date. The left joins keep the summary available when the room, bed or meal plan no
// longer exists; the joined fields are then empty or 0. The record's student_id is not filled
// here, which is why later steps can look it up from the allocation.
std::optional<AllocationSummary> load_allocation_summary(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db,
        "SELECT a.allocation_id, a.allocation_date, a.expected_checkout_date, a.rent_amount, "
        "a.security_deposit, a.advance_paid, a.payment_cycle, a.allocation_status, "
        "a.checkout_date, r.room_number, b.bed_number, m.meal_type, m.price, a.room_id, "
        "a.bed_id, a.meal_id "
        "FROM allocation a "
        "LEFT JOIN room r ON r.room_id = a.room_id "
        "LEFT JOIN bed b ON b.bed_id = a.bed_id "
        "LEFT JOIN meal m ON m.meal_id = a.meal_id "
        "WHERE a.student_id = ? ORDER BY a.allocation_date DESC, a.allocation_id DESC LIMIT 1");
    q.bind(1, student_id);
    if (!q.executeStep()) return std::nullopt;
    AllocationSummary s;
    s.allocation_id = q.getColumn(0).getInt64();
    s.allocation_date = text_or_empty(q, 1);
    s.expected_checkout_date = text_or_empty(q, 2);
    s.rent_amount = q.getColumn(3).getDouble();
    s.security_deposit = q.getColumn(4).getDouble();
    s.advance_paid = q.getColumn(5).getDouble();
    s.payment_cycle = text_or_empty(q, 6);
    s.allocation_status_text = text_or_empty(q, 7);
    s.allocation_status = util::parse_allocation_status(s.allocation_status_text);
    s.checkout_date = text_or_empty(q, 8);
    s.room_number = text_or_empty(q, 9);
    s.bed_number = text_or_empty(q, 10);
    s.meal_type = text_or_empty(q, 11);
    s.meal_price = q.getColumn(12).getDouble();
    s.room_id = q.getColumn(13).getInt64();
    s.bed_id = q.getColumn(14).getInt64();
    s.meal_id = q.getColumn(15).getInt64();
    return s;
}

// Rounding removes binary fraction noise, so 5000.10 minus 4999.90 becomes 0.20 and not a value
// slightly beside it. A positive result means the rent went up.
double rent_difference(double old_rent, double new_rent) {
    return util::round_cents(new_rent - old_rent);
}

// The limit lies just under one cent: a rounded difference of 0.01 counts as a change in either
// direction, while leftover floating-point noise does not.
bool rent_changed(double difference) {
    return std::fabs(difference) > 0.009;
}

std::string signed_cents(double v) {
    // Rounding comes before the sign is chosen, so -0.004 becomes zero and gets a plus. The sign
    // is written separately and the number without one, which gives zero and increases a visible
    // plus.
    v = util::round_cents(v);
    std::string out(1, v < 0 ? '-' : '+');
    return out.append(util::plain(std::fabs(v)));
}

// Makes its checks and updates inside one scope and releases it only after the last update has
// matched its row. A thrown error therefore leaves before the release. The order matters: the new
// bed is examined before the old one is given up.
EditResult _save_edit_changes(SQLite::Database& db, const AllocationSummary& record,
                              const EditChanges& changes, const std::string& username) {
    // The parsed date is discarded; the call is made so that a bad date can throw before the scope
    // opens.
    util::typed_date(changes.expected_checkout);
    EditResult out;
    out.old_rent = record.rent_amount;
    out.new_rent = changes.rent;
    out.difference = rent_difference(record.rent_amount, changes.rent);
    out.old_bed_id = record.bed_id;
    out.new_bed_id = changes.bed_id;

    store::WriteScope scope(db, "edit_allocation");

    {
        // The form's connection has foreign keys off, so a meal plan deleted meanwhile must be caught here.
        SQLite::Statement meal(db, "SELECT 1 FROM meal WHERE meal_id = ?");
        meal.bind(1, changes.meal_id);
        if (!meal.executeStep()) throw Error("Invalid meal plan.");
    }
    {
        SQLite::Statement a(db, "SELECT student_id FROM allocation WHERE allocation_id = ?");
        a.bind(1, record.allocation_id);
        if (!a.executeStep()) throw Error("This allocation no longer exists.");
        // The lookup also proves that the allocation still exists. Its student is used only when
        // the record does not carry one.
        out.student_id = record.student_id ? *record.student_id : a.getColumn(0).getInt64();
    }

    // An unchanged bed skips the availability checks and the bed updates, since this stay itself
    // occupies it and it would not count as free.
    const bool bed_changed = changes.bed_id != record.bed_id;
    // Returns the error instead of throwing it, so each place that finds the bed unavailable keeps
    // a visible throw and they share one message.
    const auto bed_taken = [] { return Error("This bed was taken meanwhile. Please choose another bed."); };
    {
        SQLite::Statement bed(db,
                              "SELECT bed_number, COALESCE(status, ''), room_id FROM bed WHERE bed_id = ?");
        bed.bind(1, changes.bed_id);
        if (!bed.executeStep()) throw bed_taken();
        // The values are copied out because the row can no longer be read after the reset below.
        // The room id is checked before that reset for the same reason.
        BedRow row{changes.bed_id, bed.getColumn(0).getInt64(), bed.getColumn(1).getString()};
        // Checked even when the bed stays the same, so that the room and bed stored together
        // always belong to each other.
        if (bed.getColumn(2).getInt64() != changes.room_id) throw Error("The bed is not in the chosen room.");
        bed.reset();
        if (bed_changed) {
            const std::optional<util::BedStatus> status = util::parse_bed_status(row.status);
            // A status that does not parse is an empty optional, equal to neither value, so the
            // bed is refused. Booked passes this test because the booking may not clash;
            // classify_beds then decides for the allocation's date.
            if (status != util::BedStatus::Available && status != util::BedStatus::Booked) throw bed_taken();
            // The grid was drawn a while ago: the bed must still be free for the allocation's date.
            auto meta =
                classify_beds(db, {row}, TileOptions{std::nullopt, record.bed_id, changes.allocation_date});
            if (!meta.at(changes.bed_id).clickable) throw bed_taken();
        }
    }

    if (bed_changed) {
        // Only the bed this stay occupied is released; a bed set out of order meanwhile keeps its status.
        SQLite::Statement old_bed(
            db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Occupied'");
        // The number of changed rows is not checked, since none is a normal outcome when the old
        // bed is no longer marked Occupied.
        old_bed.bind(1, record.bed_id);
        old_bed.exec();

        SQLite::Statement new_bed(db,
                                  "UPDATE bed SET status = 'Occupied' WHERE bed_id = ? "
                                  "AND status IN ('Available', 'Booked')");
        new_bed.bind(1, changes.bed_id);
        // The status is tested again in the UPDATE itself, so claiming the bed and confirming that
        // it was free are one step. Zero changed rows means that it was not.
        if (new_bed.exec() != 1) throw bed_taken();
    }

    SQLite::Statement update(db,
                             "UPDATE allocation SET room_id = ?, bed_id = ?, meal_id = ?, rent_amount = ?, "
                             "security_deposit = ?, expected_checkout_date = ? "
                             "WHERE allocation_id = ? AND allocation_status = 'Active'");
    update.bind(1, changes.room_id);
    update.bind(2, changes.bed_id);
    update.bind(3, changes.meal_id);
    update.bind(4, changes.rent);
    // The deposit is not part of the edit, so the value from the loaded record is written back.
    update.bind(5, record.security_deposit);
    update.bind(6, changes.expected_checkout);
    update.bind(7, record.allocation_id);
    // The WHERE clause accepts only an Active allocation, so a stay checked out since the form was
    // loaded matches no row. The throw comes before the release, after the beds have already been
    // updated in the scope.
    if (update.exec() != 1) throw Error("This allocation is no longer active.");

    scope.release();
    // This overload writes on a connection of its own. Inside the scope it could be blocked by
    // this connection's write lock, and its row would remain even if the edit failed.
    activity::log_student_event(out.student_id, activity::EVENT_ALLOCATION_EDITED, edit_history_text(changes),
                                username);
    return out;
}

// Room and bed appear as database ids, not as the numbers shown on the door.
std::string edit_history_text(const EditChanges& changes) {
    return "Allocation updated: Room " + std::to_string(changes.room_id) + ", Bed " +
           std::to_string(changes.bed_id) + ", Rent " + util::real_text(changes.rent) + ", Checkout " +
           changes.expected_checkout;
}

// Old and new rent and bed come from the save result, while the meal text is used exactly as the
// caller passes it.
std::string edit_log_details(const AllocationSummary& record, const EditResult& result,
                             const std::string& meal_entry, const std::string& expected_checkout) {
    return "Student " + std::to_string(result.student_id) + " | Allocation " +
           std::to_string(record.allocation_id) + " updated | Rent " + util::plain(result.old_rent) + " -> " +
           util::plain(result.new_rent) + " | Bed " + std::to_string(result.old_bed_id) + " -> " +
           std::to_string(result.new_bed_id) + " | Meal -> " + meal_entry + " | Expected Checkout -> " +
           expected_checkout;
}

// Stores the adjustment as already settled: a fee row marked paid and a payment of the same amount
// pointing to it. The invoice number, ids and cycle are worked out before the transaction starts,
// so it covers just the active-stay check and the two inserts.
Voucher _insert_rent_diff_payment(const AllocationSummary& record, double amount, const std::string& method,
                                  const std::string& note, const std::string& username) {
    SQLite::Database db = store::connect_db();

    Voucher v;
    try {
        std::set<std::string> taken;
        v.invoice_number = charges::_invoice_number(db, taken);
    } catch (const std::exception&) {
        // A failure to get a regular invoice number does not stop the voucher; it gets "ADJ-" and
        // the local time as fourteen digits instead.
        v.invoice_number = "ADJ-" + util::format_local(util::now(), "%Y%m%d%H%M%S");
    }

    v.student_id = record.student_id.value_or(0);
    v.room_id = record.room_id;
    // Zero stands for an unknown id. The allocation fills in only the missing one, so an id
    // already in the record is kept.
    if (v.student_id == 0 || v.room_id == 0) {
        SQLite::Statement a(db, "SELECT student_id, room_id FROM allocation WHERE allocation_id = ?");
        a.bind(1, record.allocation_id);
        if (a.executeStep()) {
            if (v.student_id == 0) v.student_id = a.getColumn(0).getInt64();
            if (v.room_id == 0) v.room_id = a.getColumn(1).getInt64();
        }
    }

    const std::string today = util::today();
    const auto month_year = charges::_current_month_year();
    v.daily = util::read_cycle(record.payment_cycle) == util::Cycle::Daily;
    // An empty cycle is recorded as Monthly, but other text is stored as it stands, even though
    // the choice of fee table uses the parsed value.
    v.cycle = util::trim(record.payment_cycle).empty() ? std::string(util::cycle_text(util::Cycle::Monthly))
                                                       : record.payment_cycle;

    // If anything throws before the commit, the destructor rolls back, so a fee cannot remain
    // without its payment.
    SQLite::Transaction tx(db);
    // The voucher is asked for after the edit; the stay may have been checked out meanwhile.
    store::require_active_stay(db, record.allocation_id);
    if (v.daily) {
        SQLite::Statement fee(
            db,
            "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
            "due_date, status) VALUES (?, ?, ?, ?, ?, ?, ?, 'paid')");
        fee.bind(1, v.student_id);
        fee.bind(2, today);
        // The start and end are both today, so the daily adjustment covers a single day.
        fee.bind(3, today);
        fee.bind(4, v.room_id);
        fee.bind(5, amount);
        fee.bind(6, RENT_ADJUSTMENT_TYPE);
        fee.bind(7, today);
        fee.exec();
    } else {
        SQLite::Statement fee(db,
                              "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, "
                              "due_date, status) VALUES (?, ?, ?, ?, ?, ?, ?, 'paid')");
        fee.bind(1, v.student_id);
        fee.bind(2, month_year.month);
        fee.bind(3, month_year.year);
        fee.bind(4, v.room_id);
        fee.bind(5, amount);
        fee.bind(6, RENT_ADJUSTMENT_TYPE);
        fee.bind(7, today);
        fee.exec();
    }
    // Must be read before the payment is inserted, because that insert replaces the connection's
    // last row id.
    v.fee_id = store::last_id(db);

    SQLite::Statement pay(db,
                          "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
                          "bill_month, payment_method, discount_percentage, amount_with_discount, status, "
                          "invoice_number, created_date, monthly_fee_id, daily_fee_id) "
                          "VALUES (?, ?, ?, ?, ?, ?, 0, ?, 'paid', ?, ?, ?, ?)");
    pay.bind(1, record.allocation_id);
    pay.bind(2, std::string(RENT_ADJUSTMENT_TYPE) + " \u2014 " + note);
    pay.bind(3, v.cycle);
    pay.bind(4, amount);
    pay.bind(5, month_year.month + " " + std::to_string(month_year.year));
    pay.bind(6, method);
    // The discount is fixed at 0, so the amount after discount equals the total. Storing it lets
    // the payment history use it directly.
    pay.bind(7, amount);
    pay.bind(8, v.invoice_number);
    pay.bind(9, util::now_local());
    if (v.daily) {
        // Binding without a value stores NULL. Exactly one of the two fee links is set, and it
        // shows which table the fee id belongs to.
        pay.bind(10);
        pay.bind(11, v.fee_id);
    } else {
        pay.bind(10, v.fee_id);
        pay.bind(11);
    }
    pay.exec();
    v.payment_id = store::last_id(db);
    tx.commit();

    // Logged after the commit, so the activity log does not mention a voucher that was rolled
    // back.
    activity::log_action(username, "Rent Adjustment Voucher",
                         "Student " + std::to_string(v.student_id) + " | Allocation " +
                             std::to_string(record.allocation_id) + " | Type " + RENT_ADJUSTMENT_TYPE +
                             " | Amount " + util::plain(amount) + " | Method " + method + " | Invoice " +
                             v.invoice_number + " | Cycle " + v.cycle +
                             (v.daily ? " | Daily fee #" : " | Monthly fee #") + std::to_string(v.fee_id) +
                             " | Note: " + note);
    return v;
}

}  // namespace bunkhold::allocation

/*
 * Saves a new stay and then adds what hangs on it. place_student checks and normalises the
 * request, has write_stay commit the stay with its bed, student, booking and fee changes, and only
 * then tries the history event, the extra charges and their first bills. Inside the transaction,
 * check_bed runs before the first write, and the status text it returns is matched again when the
 * bed is occupied. The steps share the normalised copy of the request and one PlacementResult,
 * which gathers what each of them did. insert_stay and write_first_fee are callable from outside
 * because other saves of stays use them too.
 */
#include "allocation/placement.h"

#include <algorithm>

#include "activity/student_history.h"
#include "allocation/allocate_now.h"
#include "allocation/booking_helpers.h"
#include "allocation/reservations.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "store/write_scope.h"
#include "util/bed_status.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/real_text.h"

namespace bunkhold::allocation {

// The base is built before kind_, so both conditionals test the parameter; reading the member
// there would read it uninitialised.
SaveRefused::SaveRefused(Kind kind, const std::string& text)
    : Refusal(kind == Kind::CheckoutBeforeAllocation ? Box::Warning : Box::Error,
              kind == Kind::CheckoutBeforeAllocation ? "Warning" : "Error", text),
      kind_(kind) {}

namespace {

using util::Cycle;

// Called before the write scope opens, so an unknown meal id is refused without starting a
// transaction. A NULL price reads as 0.
double meal_price(SQLite::Database& db, std::int64_t meal_id) {
    SQLite::Statement meal(db, "SELECT price FROM meal WHERE meal_id = ?");
    meal.bind(1, meal_id);
    if (!meal.executeStep()) throw SaveRefused(SaveRefused::Kind::InvalidMeal, INVALID_MEAL_TEXT);
    return meal.getColumn(0).getDouble();
}

SaveRefused bed_taken() {
    return SaveRefused(SaveRefused::Kind::BedTaken, BED_TAKEN_TEXT);
}

// The bed's status now, when it is still free for the stay: in the chosen room, with the status it was shown
// with, and held by no reservation for the allocation date (the booking being placed aside).
std::string check_bed(SQLite::Database& db, const PlacementRequest& in) {
    SQLite::Statement bed(db, "SELECT bed_number, COALESCE(status, ''), room_id FROM bed WHERE bed_id = ?");
    bed.bind(1, in.bed_id);
    if (!bed.executeStep()) throw bed_taken();
    BedRow row{in.bed_id, bed.getColumn(0).getInt64(), bed.getColumn(1).getString()};
    const bool in_room = bed.getColumn(2).getInt64() == in.room_id;
    // The values are already copied into `row` and `in_room`, so the read can end here, before
    // classify_beds gets the same connection.
    bed.reset();
    if (!in_room) throw bed_taken();
    if (!in.bed_status_seen.empty() && row.status != in.bed_status_seen) throw bed_taken();
    // A status that does not parse is an empty optional, which differs from both values below, so
    // such a bed is refused just like an occupied one.
    const std::optional<util::BedStatus> status = util::parse_bed_status(row.status);
    if (status != util::BedStatus::Available && status != util::BedStatus::Booked) throw bed_taken();
    const std::optional<std::int64_t> own =
        in.booking ? std::optional<std::int64_t>(in.booking->bed_id) : std::nullopt;
    auto meta = classify_beds(db, {row}, TileOptions{own, std::nullopt, in.allocation_date});
    if (!meta.at(in.bed_id).clickable) throw bed_taken();
    // Returned as stored, not as the parsed status, because write_stay compares this text with the
    // column when it occupies the bed.
    return row.status;
}

}  // namespace

// Binds the dates as they stand in `in`, so a caller has to normalise them first. The stored rent
// is the quote's rent_amount, with the meal price once, and not its total.
std::int64_t insert_stay(SQLite::Database& db, const PlacementRequest& in, const RentQuote& q,
                         double advance, const std::string& created_date) {
    SQLite::Statement insert(db,
                             "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
                             "expected_checkout_date, checkout_date, allocation_status, rent_amount, "
                             "security_deposit, advance_paid, payment_cycle, created_date) "
                             "VALUES (?, ?, ?, ?, ?, ?, NULL, 'Active', ?, ?, ?, ?, ?)");
    insert.bind(1, in.student_id);
    insert.bind(2, in.room_id);
    insert.bind(3, in.bed_id);
    insert.bind(4, in.meal_id);
    insert.bind(5, in.allocation_date);
    insert.bind(6, in.expected_checkout);
    insert.bind(7, q.rent_amount);
    insert.bind(8, q.deposit);
    insert.bind(9, advance);
    insert.bind(10, util::cycle_text(in.cycle));
    insert.bind(11, created_date.empty() ? util::now_local() : created_date);
    insert.exec();
    // Read straight after the insert: another insert on this connection would change the last id.
    return store::last_id(db);
}

namespace {

// Every throw in here leaves the scope unreleased, and release is the last statement, so a refusal
// by a late step also takes back the stay inserted by an earlier one.
void write_stay(SQLite::Database& db, const PlacementRequest& in, const RentQuote& q, PlacementResult& out) {
    store::WriteScope scope(db, "place_student");
    // Read inside the write: a form left open while another window placed the student must not make a
    // second stay.
    if (has_active_allocation(db, in.student_id))
        throw SaveRefused(SaveRefused::Kind::AlreadyAllocated, ALREADY_ALLOCATED_TEXT);
    const std::string status = check_bed(db, in);

    out.allocation_id = insert_stay(db, in, q, in.booking ? in.booking->advance : 0.0);

    // With a booking on bed 5 and bed 8 chosen, bed 5 goes back to "Available" and bed 8 is
    // occupied below. If bed 5 is no longer "Booked", the update matches nothing, bed_released
    // stays false and the save goes on.
    if (in.booking && in.bed_id != in.booking->bed_id) {
        // Only a bed the booking still holds is freed.
        SQLite::Statement release(
            db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
        release.bind(1, in.booking->bed_id);
        out.bed_released = release.exec() == 1;
    }
    // Matches only the status check_bed has just read. No matching row means that the bed is not
    // in the state that was checked, and the throw drops the stay inserted above.
    SQLite::Statement occupy(db, "UPDATE bed SET status = 'Occupied' WHERE bed_id = ? AND status = ?");
    occupy.bind(1, in.bed_id);
    occupy.bind(2, status);
    if (occupy.exec() != 1) throw bed_taken();

    SQLite::Statement student(db, "UPDATE student SET status = 'Active' WHERE student_id = ?");
    student.bind(1, in.student_id);
    // SQLite counts a matched row as changed even when it already held 'Active', so anything but 1
    // means that there is no such student row.
    if (student.exec() != 1) throw Error("The student no longer exists.");

    if (in.booking) {
        drop_bed_from_tokens(db, in.bed_id);
        SQLite::Statement mark(db,
                               "UPDATE booking SET booking_status = 'Allocated' "
                               "WHERE booking_id = ? AND booking_status = 'Active'");
        mark.bind(1, in.booking->booking_id);
        // A booking that was cancelled or placed in the meantime matches no row. Without this
        // check the same booking could be turned into two stays.
        if (mark.exec() != 1) throw SaveRefused(SaveRefused::Kind::BookingGone, BOOKING_GONE_TEXT);
    }
    // The first fee row is the stay's own money: a stay committed without it would be billed a plain rent
    // for its first month and never its deposit.
    const double amount = in.booking ? std::max(0.0, q.due_now) : q.due_now;
    // A total of 500 with an advance of 700 makes due_now -200, and the row is written with 0.
    // Without a booking the quote was made with an advance of 0, so the amount is the whole total.
    out.first_fee = write_first_fee(db, in, amount);
    scope.release();
}

// The room and bed numbers for the history text; the ids stand in for a missing row.
void record_history(SQLite::Database& db, const PlacementRequest& in, const RentQuote& q) {
    std::string room = std::to_string(in.room_id);
    std::string bed = std::to_string(in.bed_id);
    // The outer SELECT has no FROM, so it gives one row even when the room or the bed is missing;
    // a missing number is then NULL and the id set above stays in the text.
    SQLite::Statement numbers(db,
                              "SELECT (SELECT room_number FROM room WHERE room_id = ?1), "
                              "       (SELECT bed_number FROM bed WHERE bed_id = ?2)");
    numbers.bind(1, in.room_id);
    numbers.bind(2, in.bed_id);
    if (numbers.executeStep()) {
        if (!numbers.getColumn(0).isNull()) room = numbers.getColumn(0).getString();
        if (!numbers.getColumn(1).isNull()) bed = numbers.getColumn(1).getString();
    }
    numbers.reset();
    activity::log_student_event(
        in.student_id, activity::EVENT_ALLOCATION_CREATED,
        "Allocated Room " + room + " / Bed " + bed + " with Rent " + util::real_text(q.rent_amount),
        in.username);
}

}  // namespace

// Opens a scope of its own, nested in write_stay's when called from there, so the insert and the
// reading of its id also belong together for other callers. The cycle alone decides the table.
FirstFee write_first_fee(SQLite::Database& db, const PlacementRequest& in, double amount) {
    FirstFee fee;
    fee.amount = amount;
    fee.monthly = in.cycle == Cycle::Monthly;
    store::WriteScope scope(db, "first_fee");
    if (fee.monthly) {
        const util::Date d = util::Date::from_string(in.allocation_date);
        // Months count from 1 and the array from 0: a stay starting on 15 March takes MONTHS[2].
        // The whole amount goes to that month, however late in it the stay begins.
        fee.month = charges::MONTHS[d.month() - 1];
        fee.year = d.year();
        SQLite::Statement q(
            db,
            "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, in.student_id);
        q.bind(2, fee.month);
        q.bind(3, fee.year);
        q.bind(4, in.room_id);
        q.bind(5, amount);
        q.bind(6, FIRST_FEE_TYPE);
        q.bind(7, in.allocation_date);
        q.exec();
    } else {
        // One row covers the whole stay and falls due on its first day. The month and year of the
        // returned fee keep their defaults here.
        SQLite::Statement q(
            db,
            "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, "
            "due_date) VALUES (?, ?, ?, ?, ?, ?, ?)");
        q.bind(1, in.student_id);
        q.bind(2, in.allocation_date);
        q.bind(3, in.expected_checkout);
        q.bind(4, in.room_id);
        q.bind(5, amount);
        q.bind(6, FIRST_FEE_TYPE);
        q.bind(7, in.allocation_date);
        q.exec();
    }
    fee.fee_id = store::last_id(db);
    scope.release();
    return fee;
}

PlacementResult place_student(SQLite::Database& db, const PlacementRequest& request) {
    // A copy, because the dates and the stay days are rewritten below and every later step must
    // see the same values.
    PlacementRequest in = request;
    const double meal = meal_price(db, in.meal_id);
    const auto from = util::Date::parse(in.allocation_date);
    const auto until = util::Date::parse(in.expected_checkout);
    if (!from) throw Error("Allocation date is not a date: '" + in.allocation_date + "'.");
    if (!until) throw Error("Expected checkout is not a date: '" + in.expected_checkout + "'.");
    // Only an earlier checkout is refused. A checkout on the day of allocation passes and counts
    // as one day on the Daily cycle.
    if (*until < *from) throw SaveRefused(SaveRefused::Kind::CheckoutBeforeAllocation, CHECKOUT_BEFORE_TEXT);
    // From here on, the stay, its fee row and its charges all carry the dates in the same text
    // form. stay_days_between has a value below because both dates were read and found in order; 1
    // March to 4 March gives "3", whatever was typed.
    in.allocation_date = from->str();
    in.expected_checkout = until->str();
    // A daily stay is billed for exactly the days of the period it is saved with.
    if (in.cycle == Cycle::Daily)
        in.stay_days = std::to_string(*stay_days_between(in.allocation_date, in.expected_checkout));

    PlacementResult out;
    // Quoted before write_stay, so an amount that does not read throws while nothing has been
    // written.
    out.quote = quote_rent_or_throw(
        {in.cycle, in.rent, in.deposit, in.stay_days, meal, in.booking ? in.booking->advance : 0.0});

    write_stay(db, in, out.quote, out);

    // What follows stands on the committed stay: each step fails on its own and undoes nothing.
    if (in.record_history) {
        try {
            record_history(db, in, out.quote);
            out.history_written = true;
        } catch (const std::exception&) {
            // The history is a convenience; the stay is what counts.
        }
    }
    // Declared outside the try so that the billing step has a list in either case. If
    // assign_charges throws, the list stays empty and make_first_bills is called with no rows.
    AssignedCharges assigned;
    try {
        assigned = assign_charges(db, out.allocation_id, in.allocation_date, in.charges);
        out.charges_assigned = assigned.count;
    } catch (const std::exception& e) {
        out.charges_error = e.what();
    }
    try {
        out.bills_made = make_first_bills(assigned.auto_bill_rows, in.allocation_date);
    } catch (const std::exception& e) {
        out.bills_error = e.what();
    }
    return out;
}

}  // namespace bunkhold::allocation

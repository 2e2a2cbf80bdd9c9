/*
 * Carries a booking of one bed from the opening checks to the stored rows. The opening check loads
 * the student and, for an edit, the booking; the room and bed lists and the quote then serve the
 * choices made in the window. The save trusts none of those earlier reads: it takes the write
 * lock, checks the statuses again, recomputes the total and changes booking, bed, student and
 * money rows together. Refusals are thrown, so leaving the save early by any of them rolls the
 * whole transaction back.
 */
#include "bookings/pre_booking.h"

#include <algorithm>

#include "bookings/booking_money.h"
#include "bookings/booking_settings.h"
#include "bookings/refusal.h"
#include "bookings/student_bookings.h"
#include "bookings/tokens.h"
#include "store/columns.h"
#include "students/student_store.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/student_status.h"
#include "util/text.h"

namespace bunkhold::bookings {

using store::real_or_zero;
using store::text_or_empty;

namespace {

// The columns a new and an edited booking both write, in this order from `first`: room, bed, meal plan,
// type, allocation date, expected check-out, cycle, stay days, rent, deposit, advance, total, method.
struct Stay {
    // A reference, so the input must outlive the Stay; the save builds both uses within one call.
    const PreBookingInput& in;
    std::string cycle, method;
    long long days;
    double rent, deposit, advance, total;
};

// Fills thirteen consecutive parameters, first to first + 12. The update starts at 1 and has 14
// left for the booking id; the insert starts at 2 and goes on at 15. A column added here shifts
// those later numbers in both statements. The three ids are dereferenced unchecked, so the caller
// must have refused empty ones.
void bind_stay(SQLite::Statement& q, int first, const Stay& s) {
    q.bind(first, *s.in.room_id);
    q.bind(first + 1, *s.in.bed_id);
    q.bind(first + 2, *s.in.meal_id);
    q.bind(first + 3, BOOKING_TYPE);
    q.bind(first + 4, s.in.allocation_date);
    q.bind(first + 5, s.in.expected_checkout);
    q.bind(first + 6, s.cycle);
    q.bind(first + 7, static_cast<std::int64_t>(s.days));
    q.bind(first + 8, s.rent);
    q.bind(first + 9, s.deposit);
    q.bind(first + 10, s.advance);
    q.bind(first + 11, s.total);
    q.bind(first + 12, s.method);
}

// The amount is signed: a positive one is an advance taken, anything else is written as a refund.
// Callers therefore skip the call when there is nothing to record. It must run inside the save's
// transaction, so that no money row outlives a failed booking.
void record_advance(SQLite::Database& db, const PreBookingInput& in, std::int64_t booking_id,
                    const std::string& token, double amount, const std::string& notes,
                    const std::string& now) {
    MoneyRow money;
    money.kind = amount > 0 ? MONEY_BOOKING_ADVANCE : MONEY_ADVANCE_REFUND;
    money.amount = amount;
    money.payment_date = util::today();
    money.payment_method = in.payment_method.empty() ? "Cash" : in.payment_method;
    money.reference = "Booking #" + std::to_string(booking_id) + " / Token " + token;
    money.notes = notes;
    money.student_id = in.student_id;
    money.booking_id = booking_id;
    money.token = token;
    money.created_by = in.username;
    money.created_date = now;
    record_booking_money(db, money);
}

Refusal student_missing() {
    return Refusal(Refusal::Box::Error, "Error", students::STUDENT_NOT_FOUND);
}

// A missing row throws here, so the caller's status check only ever sees a student who exists.
std::string student_status(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(db, "SELECT status FROM student WHERE student_id = ?");
    q.bind(1, student_id);
    if (!q.executeStep()) throw student_missing();
    return text_or_empty(q, 0);
}

// Only an "Inactive" student is given a new booking.
void require_bookable(const std::string& status) {
    // The parsed status decides, but the message quotes the stored text, so a status outside the
    // known set is still shown as it stands.
    if (util::parse_student_status(status) != util::StudentStatus::Inactive)
        throw Refusal(Refusal::Box::Warning, "Already in use",
                      "Student status is '" + status + "'. Only Inactive students can be booked.");
}

// The student's booking, while it is "Active".
StoredBooking editable_booking(SQLite::Database& db, std::int64_t booking_id, std::int64_t student_id) {
    // The lookup matches both ids, so another student's booking is reported as not found. A stored
    // status outside the known set parses to nothing, which differs from Active and is refused as
    // well.
    auto stored = load_student_booking(db, booking_id, student_id);
    if (!stored) throw Refusal(Refusal::Box::Error, "Error", BOOKING_NOT_FOUND);
    if (stored->status != util::BookingStatus::Active)
        throw Refusal(Refusal::Box::Warning, "Cannot edit",
                      "This booking is '" + stored->status_text + "' and cannot be edited.");
    return *std::move(stored);
}

// Test and change are one statement, so a bed is claimed only if it is still available at that
// moment. Zero changed rows means that it is taken or gone, and the throw makes the caller's
// transaction undo what it wrote before.
void book_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(db, "UPDATE bed SET status = 'Booked' WHERE bed_id = ? AND status = 'Available'");
    q.bind(1, bed_id);
    if (q.exec() != 1)
        throw Refusal(Refusal::Box::Error, "Bed taken",
                      "This bed is no longer available. Choose another bed.");
}

}  // namespace

std::optional<StoredBooking> load_student_booking(SQLite::Database& db, std::int64_t booking_id,
                                                  std::int64_t student_id) {
    // The left join keeps a booking whose room row no longer exists; an inner join would make it
    // look as if the booking were missing. The reads below go by position, so the column order
    // here and the indexes there must change together.
    SQLite::Statement q(
        db,
        "SELECT b.booking_id, b.student_id, b.room_id, b.bed_id, b.meal_id, "
        "COALESCE(r.room_type_id, 0), b.booking_type, b.booking_status, b.booking_date, "
        "b.allocation_date, b.expected_checkout, b.payment_cycle, b.stay_days, b.rent_amount, "
        "b.security_deposit, b.advance_paid, b.total_amount, b.payment_method, b.booking_token "
        "FROM booking b LEFT JOIN room r ON r.room_id = b.room_id "
        "WHERE b.booking_id = ? AND b.student_id = ?");
    q.bind(1, booking_id);
    q.bind(2, student_id);
    if (!q.executeStep()) return std::nullopt;
    StoredBooking b;
    b.booking_id = q.getColumn(0).getInt64();
    b.student_id = q.getColumn(1).getInt64();
    b.room_id = q.getColumn(2).getInt64();
    b.bed_id = q.getColumn(3).getInt64();
    b.meal_id = q.getColumn(4).getInt64();
    b.room_type_id = q.getColumn(5).getInt64();
    b.booking_type = text_or_empty(q, 6);
    b.status_text = text_or_empty(q, 7);
    b.status = util::parse_booking_status(b.status_text);
    b.booking_date = text_or_empty(q, 8);
    b.allocation_date = text_or_empty(q, 9);
    b.expected_checkout = text_or_empty(q, 10);
    b.cycle = util::read_cycle(text_or_empty(q, 11));
    // A NULL would read as 0 through getInt64, so it is turned into a stay of one day first.
    b.stay_days = q.getColumn(12).isNull() ? 1 : q.getColumn(12).getInt64();
    b.rent = real_or_zero(q.getColumn(13));
    b.deposit = real_or_zero(q.getColumn(14));
    b.advance = real_or_zero(q.getColumn(15));
    b.total = real_or_zero(q.getColumn(16));
    b.payment_method = text_or_empty(q, 17);
    b.token = text_or_empty(q, 18);
    return b;
}

PreBookingStart start_pre_booking(SQLite::Database& db, std::int64_t student_id,
                                  std::optional<std::int64_t> existing_booking_id) {
    auto student = allocation::load_student_details(db, student_id);
    if (!student) throw student_missing();
    PreBookingStart start{*std::move(student), std::nullopt};
    // The student's own status is tested only for a new booking. Saving a booking sets the student
    // to Booked, so the same test would refuse the edit of a booking saved here.
    if (existing_booking_id)
        start.stored = editable_booking(db, *existing_booking_id, student_id);
    else
        require_bookable(start.student.status);
    return start;
}

// An edited booking normally holds its own bed as Booked, so its room can count 0 available beds
// and still has to be offered. The type filter applies to that room too: it is listed only when
// its own type is asked for.
std::vector<BookingRoom> load_booking_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                            std::optional<std::int64_t> own_room) {
    SQLite::Statement q(db,
                        "SELECT r.room_id, r.room_number, "
                        "(SELECT COUNT(*) FROM bed b WHERE b.room_id = r.room_id AND b.status = 'Available') "
                        "FROM room r WHERE r.room_type_id = ? ORDER BY r.rowid");
    q.bind(1, room_type_id);
    std::vector<BookingRoom> out;
    while (q.executeStep()) {
        BookingRoom r{q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getInt64(), false};
        r.current = own_room && *own_room == r.room_id;
        if (r.available_beds > 0 || r.current) out.push_back(std::move(r));
    }
    return out;
}

std::string booking_room_entry(const BookingRoom& room) {
    return "Room " + room.room_number + " - " + std::to_string(room.available_beds) + " beds available" +
           (room.current ? " (current)" : "");
}

std::vector<BookingBed> load_booking_beds(SQLite::Database& db, std::int64_t room_id,
                                          std::optional<std::int64_t> own_bed) {
    SQLite::Statement q(db,
                        "SELECT bed_id, bed_number FROM bed WHERE room_id = ?1 "
                        "AND (status = 'Available' OR bed_id = ?2) ORDER BY bed_number, bed_id");
    q.bind(1, room_id);
    // Without an own bed 0 is bound, which adds no row as long as no bed has the id 0. An own bed
    // in a different room is not listed, because the room condition covers both alternatives.
    q.bind(2, own_bed.value_or(0));
    std::vector<BookingBed> out;
    while (q.executeStep()) {
        const std::int64_t id = q.getColumn(0).getInt64();
        out.push_back({id, q.getColumn(1).getInt64(), own_bed && *own_bed == id});
    }
    return out;
}

// A negative advance is accepted for the displayed totals, though the save refuses it. Only the
// advance is parsed here; rent, deposit and stay days go on as typed for the quote to read.
std::optional<allocation::RentQuote> quote_booking(const BookingTotalsInput& in) {
    const auto advance = util::parse_amount(in.advance, util::AmountSign::AllowNegative);
    if (!advance) return std::nullopt;
    return allocation::quote_rent({in.cycle, in.rent, in.deposit, in.stay_days, in.meal_price, *advance});
}

std::string booking_totals_text(const std::optional<allocation::RentQuote>& totals,
                                const std::string& symbol) {
    if (!totals) return "Total: error";
    return "Total: " + util::money(symbol, totals->total) +
           "   |   Due now: " + util::money(symbol, totals->due_now);
}

// What can be judged from the input alone is checked before the transaction starts, so a simple
// omission never takes the write lock. Everything after that depends on stored rows and is checked
// under the lock.
SavedPreBooking save_pre_booking(SQLite::Database& db, const PreBookingInput& in) {
    if (!in.room_id) throw Refusal(Refusal::Box::Error, "Error", "Select a room");
    if (!in.bed_id) throw Refusal(Refusal::Box::Error, "Error", "Select a bed");
    if (!in.meal_id) throw Refusal(Refusal::Box::Error, "Error", "Select a meal plan");
    const auto typed_advance = util::parse_amount(in.advance, util::AmountSign::AllowNegative);
    if (!typed_advance) throw Error("Advance Paid must be a number, not '" + in.advance + "'.");
    if (*typed_advance < 0) throw Refusal(Refusal::Box::Error, "Invalid", "Advance cannot be negative.");
    // The results are not used: the dates are stored as typed, and these calls matter only for the
    // exception they can raise.
    util::typed_date(in.allocation_date);
    util::typed_date(in.expected_checkout);
    // A typed "-0" passes the check for negative amounts; adding 0.0 turns it into a plain 0
    // before it is stored.
    const double advance = *typed_advance + 0.0;
    const std::string cycle = util::cycle_text(in.cycle);
    const std::string method = in.payment_method.empty() ? "Cash" : in.payment_method;

    // An immediate transaction takes the write lock at its start rather than at the first write.
    // The statuses and the price read below therefore cannot be changed by another connection
    // before the commit.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    // The price comes from the table, not from the window, so the stored total follows the current
    // price even if it changed while the window was open.
    SQLite::Statement meal(db, "SELECT price FROM meal WHERE meal_id = ?");
    meal.bind(1, *in.meal_id);
    if (!meal.executeStep()) throw Refusal(Refusal::Box::Error, "Error", "Select a meal plan");
    const auto quote = allocation::quote_rent_or_throw(
        {in.cycle, in.rent, in.deposit, in.stay_days, real_or_zero(meal.getColumn(0)), advance});
    // The values are matched to the fields by position, and five of them in a row are numbers, so
    // a swapped pair would compile without an error.
    const Stay stay{in, cycle, method, quote.days, quote.rent, quote.deposit, advance, quote.total};
    const double total = quote.total;
    const std::string now = util::now_local();

    SavedPreBooking saved;
    saved.total = total;
    saved.advance = advance;

    if (in.existing_booking_id) {
        // Loaded again under the lock, because the old bed and the old advance are needed below as
        // they are now, not as the window first read them.
        const auto stored = editable_booking(db, *in.existing_booking_id, in.student_id);
        SQLite::Statement update(
            db,
            "UPDATE booking SET room_id = ?, bed_id = ?, meal_id = ?, booking_type = ?, "
            "allocation_date = ?, expected_checkout = ?, payment_cycle = ?, stay_days = ?, "
            "rent_amount = ?, security_deposit = ?, advance_paid = ?, total_amount = ?, "
            "payment_method = ? WHERE booking_id = ? AND booking_status = 'Active'");
        bind_stay(update, 1, stay);
        update.bind(14, stored.booking_id);
        if (update.exec() != 1) throw Error("The booking changed meanwhile; nothing was saved.");
        // An unchanged bed must skip this block: it is already Booked, and book_bed would refuse
        // it. The old bed is freed only if it is still Booked, so one in another state keeps it.
        // If the new bed turns out to be taken, the rollback gives the old one back its status.
        if (*in.bed_id != stored.bed_id) {
            SQLite::Statement release(
                db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
            release.bind(1, stored.bed_id);
            release.exec();
            book_bed(db, *in.bed_id);
        }
        SQLite::Statement student(db, "UPDATE student SET status = 'Booked' WHERE student_id = ?");
        student.bind(1, in.student_id);
        if (student.exec() != 1) throw student_missing();
        // Only the difference is recorded, since the earlier advance has its own row. Going from
        // 500 to 300 writes -200 as a refund, and from 500 to 800 writes 300 as an advance; an
        // equal amount writes nothing.
        if (!util::money_equal(advance, stored.advance))
            record_advance(db, in, stored.booking_id, stored.token,
                           util::round_cents(advance - stored.advance),
                           "Advance changed when the booking was edited", now);
        saved.booking_id = stored.booking_id;
        saved.token = stored.token;
    } else {
        require_bookable(student_status(db, in.student_id));
        // The token is chosen under the same write lock as the insert, so no other connection can
        // store it in between.
        saved.token = generate_unique_token(db, get_token_length(db));
        SQLite::Statement insert(
            db,
            "INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, allocation_date, "
            "expected_checkout, payment_cycle, stay_days, rent_amount, security_deposit, advance_paid, "
            "total_amount, payment_method, booking_status, booking_date, created_date, cancelled_date, "
            "booking_token) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Active', ?, ?, '', ?)");
        // The student id is 1, the stay fills 2 to 14, and booking date, creation time and token
        // follow as 15 to 17. The Active status and the empty cancellation date are literals in
        // the statement and take no number.
        insert.bind(1, in.student_id);
        bind_stay(insert, 2, stay);
        insert.bind(15, util::today());
        insert.bind(16, now);
        insert.bind(17, saved.token);
        insert.exec();
        // Read before record_advance runs, because its own insert would replace the last row id
        // with that of the money row.
        saved.booking_id = db.getLastInsertRowid();
        book_bed(db, *in.bed_id);
        // The status is tested once more in the update itself, so the student changes to Booked
        // only from Inactive; otherwise the booking and the bed are rolled back too.
        SQLite::Statement student(
            db, "UPDATE student SET status = 'Booked' WHERE student_id = ? AND status = 'Inactive'");
        student.bind(1, in.student_id);
        if (student.exec() != 1) throw Error("The student changed meanwhile; nothing was saved.");
        if (advance > 0)
            record_advance(db, in, saved.booking_id, saved.token, advance, "Advance paid at booking time",
                           now);
        saved.created = true;
    }
    // Until this line nothing is visible to other connections, and an exception above leaves every
    // table as it was.
    tx.commit();
    return saved;
}

}  // namespace bunkhold::bookings

/*
 * Sells beds to walk-in guests under a token, lists and details those tokens, and cancels or
 * refunds them. Creating and cancelling each run in one immediate SQLite transaction that covers
 * the token row, the bed statuses and the money row, so a throw before the commit rolls all of
 * them back. The token row keeps its beds as comma-joined ids, which detail and cancellation parse
 * again to reach the bed table. Bed updates name the status they expect and look at the number of
 * changed rows. Cancelling is a two-step affair: a check before the user is asked, then the same
 * check again under the write lock.
 */
#include "bookings/quick_bookings.h"

#include <algorithm>
#include <set>

#include "bookings/booking_money.h"
#include "bookings/booking_settings.h"
#include "bookings/tokens.h"
#include "store/columns.h"
#include "util/bed_status.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::bookings {

using store::real_or_zero;
using store::text_or_empty;

namespace {

// Stores the trimmed text. A value that is empty after trimming becomes NULL, because bind with
// only an index binds NULL; "  Ali " is stored as "Ali" and "   " as NULL.
void bind_text_or_null(SQLite::Statement& q, int index, const std::string& text) {
    const std::string t = util::trim(text);
    if (t.empty())
        q.bind(index);
    else
        q.bind(index, t);
}

// Turns the typed advance into a number or a Refusal. Negative amounts are let through the parser
// on purpose, so that "-5" gets the message about negative amounts and not the one about
// non-numeric text.
double read_advance(const std::string& typed) {
    const auto v = util::parse_amount(typed, util::AmountSign::AllowNegative);
    if (!v) throw Refusal(Refusal::Box::Error, "Invalid amount", "Advance amount must be numeric.");
    if (*v < 0) throw Refusal(Refusal::Box::Error, "Invalid amount", "Advance amount cannot be negative.");
    // Adding 0.0 turns a negative zero, which passes the test above, into plain 0.
    return *v + 0.0;
}

// The order here is a contract with row_of, which reads by position. Both the single read and the
// full list use this text, so a column added or moved must be changed in row_of too.
const char* const ROW_COLUMNS =
    "quick_booking_id, token_number, guest_name, guest_cnic, guest_phone, bed_count, advance_amount, status, "
    "booked_date, allocation_date, checkout_date, created_by, created_date, notes, bed_ids";

// Needs a statement standing on a row selected with ROW_COLUMNS. A NULL bed count reads as 0, and
// the status is kept both parsed and as stored, so a status outside the known set can still be
// shown.
QuickBookingRow row_of(SQLite::Statement& q) {
    QuickBookingRow r;
    r.quick_booking_id = q.getColumn(0).getInt64();
    r.token = text_or_empty(q, 1);
    r.guest_name = text_or_empty(q, 2);
    r.guest_cnic = text_or_empty(q, 3);
    r.guest_phone = text_or_empty(q, 4);
    r.bed_count = q.getColumn(5).isNull() ? 0 : q.getColumn(5).getInt64();
    r.advance = real_or_zero(q.getColumn(6));
    r.status_text = text_or_empty(q, 7);
    r.status = util::parse_booking_status(r.status_text);
    r.booked_date = text_or_empty(q, 8);
    r.allocation_date = text_or_empty(q, 9);
    r.checkout_date = text_or_empty(q, 10);
    r.created_by = text_or_empty(q, 11);
    r.created_date = text_or_empty(q, 12);
    r.notes = text_or_empty(q, 13);
    r.bed_ids = text_or_empty(q, 14);
    return r;
}

std::optional<QuickBookingRow> read_token(SQLite::Database& db, std::int64_t id) {
    SQLite::Statement q(
        db, std::string("SELECT ") + ROW_COLUMNS + " FROM quick_booking WHERE quick_booking_id = ?");
    q.bind(1, id);
    if (!q.executeStep()) return std::nullopt;
    return row_of(q);
}

// Shared by the check before the question and by the cancellation itself, so both refuse for the
// same reasons. The role is tested first, so a caller who is not an admin gets no answer about
// whether the token exists.
QuickBookingRow checked_token(SQLite::Database& db, const std::string& role, std::int64_t id, bool refund) {
    require_admin(role);
    auto row = read_token(db, id);
    if (!row) throw Refusal(Refusal::Box::Error, "Not found", TOKEN_NOT_FOUND);
    // An unparsed status is an empty optional, which also differs from Active, so a token with an
    // unknown status is refused here too.
    if (row->status != util::BookingStatus::Active)
        throw Refusal(Refusal::Box::Warning, "Already finalised",
                      "This token is already '" + row->status_text + "'.");
    if (refund && !(row->advance > 0))
        throw Refusal(Refusal::Box::Warning, "Nothing to refund",
                      "This token has no advance — use Cancel instead.");
    return *row;
}

}  // namespace

std::string bed_label(const std::string& room_number, std::int64_t bed_number) {
    return "R" + room_number + "/B" + std::to_string(bed_number);
}

// Rooms sort as text, so room "10" comes before room "9"; the bed id settles ties and keeps the
// order the same between loads.
std::vector<AvailableBed> load_available_beds(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "SELECT b.bed_id, b.room_id, r.room_number, b.bed_number FROM bed b "
                        "JOIN room r ON r.room_id = b.room_id WHERE b.status = 'Available' "
                        "ORDER BY CAST(r.room_number AS TEXT), b.bed_number, b.bed_id");
    std::vector<AvailableBed> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2),
                       q.getColumn(3).getInt64()});
    return out;
}

// Input checks come before the transaction, so a refused form takes no write lock. After that the
// order is: verify the beds, draw the token, insert the row, book the beds, record the advance,
// commit.
CreatedQuickBooking create_quick_booking(SQLite::Database& db, const QuickBookingInput& in) {
    if (in.bed_ids.empty()) throw Refusal(Refusal::Box::Error, "No beds", "Select at least one bed.");
    const double advance = read_advance(in.advance);
    // A set drops duplicates, so beds 3, 3, 5 give 2 against 3 and are refused. Without this a
    // repeated bed would be counted twice in bed_count.
    if (std::set<std::int64_t>(in.bed_ids.begin(), in.bed_ids.end()).size() != in.bed_ids.size())
        throw BedsChanged();
    // The parsed results are dropped; the row stores the texts themselves, with only booked_date
    // trimmed.
    util::typed_date(util::trim(in.booked_date));
    util::typed_date(in.allocation_date);
    util::typed_date(in.checkout_date);

    // IMMEDIATE takes the write lock now, so no other connection can change a bed between the
    // status check and the update below.
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    CreatedQuickBooking made;
    made.advance = advance;
    SQLite::Statement bed(db,
                          "SELECT r.room_number, b.bed_number, b.status FROM bed b "
                          "JOIN room r ON r.room_id = b.room_id WHERE b.bed_id = ?");
    std::vector<std::string> ids;
    for (std::int64_t id : in.bed_ids) {
        // A stepped statement must be reset before it can be bound again for the next bed.
        bed.reset();
        bed.bind(1, id);
        if (!bed.executeStep() || util::parse_bed_status(text_or_empty(bed, 2)) != util::BedStatus::Available)
            throw BedsChanged();
        made.bed_labels.push_back(bed_label(text_or_empty(bed, 0), bed.getColumn(1).getInt64()));
        ids.push_back(std::to_string(id));
    }

    // Drawn under the write lock, so another connection cannot insert the same token before this
    // row is written.
    made.token = generate_unique_token(db, get_token_length(db));
    const std::string now = util::now_local();
    SQLite::Statement insert(db,
                             "INSERT INTO quick_booking (token_number, guest_name, guest_cnic, guest_phone, "
                             "bed_ids, bed_count, advance_amount, status, created_by, created_date, notes, "
                             "booked_date, allocation_date, checkout_date) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, 'Active', ?, ?, ?, ?, ?, ?)");
    insert.bind(1, made.token);
    bind_text_or_null(insert, 2, in.guest_name);
    bind_text_or_null(insert, 3, in.guest_cnic);
    bind_text_or_null(insert, 4, in.guest_phone);
    // Beds 4, 7 and 9 are stored as "4,7,9" with a count of 3, in the order they were chosen.
    insert.bind(5, util::join(ids, ","));
    insert.bind(6, static_cast<std::int64_t>(ids.size()));
    insert.bind(7, advance);
    insert.bind(8, in.username);
    insert.bind(9, now);
    bind_text_or_null(insert, 10, in.notes);
    insert.bind(11, util::trim(in.booked_date));
    insert.bind(12, in.allocation_date);
    insert.bind(13, in.checkout_date);
    insert.exec();
    // Must be read right after the insert, since a later insert on this connection, such as the
    // money row, would replace it.
    made.quick_booking_id = db.getLastInsertRowid();

    SQLite::Statement book(db, "UPDATE bed SET status = 'Booked' WHERE bed_id = ? AND status = 'Available'");
    for (std::int64_t id : in.bed_ids) {
        book.reset();
        book.bind(1, id);
        // Anything but one changed row means the bed was not available. The throw leaves tx
        // uncommitted, and its destructor rolls back the token row and the beds already booked.
        if (book.exec() != 1) throw BedsChanged();
    }

    // An advance of 0 leaves no money row, only the 0 in the token row.
    if (advance > 0) {
        MoneyRow money;
        money.kind = MONEY_TOKEN_ADVANCE;
        money.amount = advance;
        money.payment_date = util::today();
        money.payment_method = "Cash";
        money.reference = "Token " + made.token;
        money.notes = "Advance paid at walk-in booking";
        money.quick_booking_id = made.quick_booking_id;
        money.token = made.token;
        money.created_by = in.username;
        money.created_date = now;
        record_booking_money(db, money);
    }
    tx.commit();
    return made;
}

// The callback runs while the query is still open, and an exception from it ends the listing and
// reaches the caller.
void list_quick_bookings(SQLite::Database& db, const std::function<void(const QuickBookingRow&)>& add_row) {
    SQLite::Statement q(
        db, std::string("SELECT ") + ROW_COLUMNS + " FROM quick_booking ORDER BY quick_booking_id DESC");
    while (q.executeStep()) add_row(row_of(q));
}

// The token row is read outside the try, so a database error there propagates, while one in the
// bed query costs only the beds. The left join keeps a bed whose room has no room type.
std::optional<QuickBookingDetail> load_quick_booking_detail(SQLite::Database& db, std::int64_t id) {
    auto row = read_token(db, id);
    if (!row) return std::nullopt;
    QuickBookingDetail d{*row, {}};
    try {
        SQLite::Statement q(db,
                            "SELECT r.room_number, b.bed_number, rt.room_type, b.status FROM bed b "
                            "JOIN room r ON r.room_id = b.room_id "
                            "LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id "
                            "WHERE b.bed_id = ? ");
        for (std::int64_t bed_id : parse_bed_ids(row->bed_ids)) {
            q.reset();
            q.bind(1, bed_id);
            // A listed bed that no longer exists is skipped, so there can be fewer beds here than
            // bed_count says.
            if (q.executeStep())
                d.beds.push_back({text_or_empty(q, 0), q.getColumn(1).getInt64(), text_or_empty(q, 2),
                                  text_or_empty(q, 3)});
        }
        std::stable_sort(d.beds.begin(), d.beds.end(), [](const TokenBed& a, const TokenBed& b) {
            return a.room_number != b.room_number ? a.room_number < b.room_number
                                                  : a.bed_number < b.bed_number;
        });
    } catch (const SQLite::Exception&) {
        d.beds.clear();  // the window then shows no beds
    }
    return d;
}

// An advance of 3000 over 4 beds gives 750. The result is not rounded.
double per_bed_share(double advance, std::int64_t bed_count) {
    return bed_count == 0 ? 0.0 : advance / double(bed_count);
}

// Takes no lock, so its answer can be outdated by the time the user confirms; cancel_quick_booking
// therefore checks again.
TokenToCancel check_token_cancellation(SQLite::Database& db, const std::string& role, std::int64_t id,
                                       bool refund) {
    const auto row = checked_token(db, role, id, refund);
    return {row.quick_booking_id, row.token, row.advance};
}

CancelledToken cancel_quick_booking(SQLite::Database& db, const std::string& username,
                                    const std::string& role, std::int64_t id, bool refund) {
    SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Read under the write lock, so the advance and bed list used below stay current until the
    // commit.
    const auto row = checked_token(db, role, id, refund);
    CancelledToken done{row.token, refund ? util::BookingStatus::Refunded : util::BookingStatus::Cancelled,
                        row.advance, 0};

    SQLite::Statement free_bed(db,
                               "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
    for (std::int64_t bed_id : parse_bed_ids(row.bed_ids)) {
        free_bed.reset();
        free_bed.bind(1, bed_id);
        // exec returns the changed rows, 1 for a bed still booked and 0 otherwise, so the sum
        // counts only beds really freed.
        done.beds_freed += free_bed.exec();
    }
    SQLite::Statement end(
        db, "UPDATE quick_booking SET status = ? WHERE quick_booking_id = ? AND status = 'Active'");
    end.bind(1, util::booking_status_text(done.new_status));
    end.bind(2, id);
    // Throwing here also undoes the beds freed above, so beds are not released for a token that
    // stays as it was.
    if (end.exec() != 1) throw Error("The token changed meanwhile; nothing was cancelled.");

    if (refund) {
        MoneyRow money;
        money.kind = MONEY_ADVANCE_REFUND;
        // The negative sign offsets the advance recorded at booking: 500 taken then is -500 now.
        // checked_token has already ensured that the advance is above 0.
        money.amount = -row.advance;
        money.payment_date = util::today();
        money.payment_method = "Cash";
        money.reference = "Token " + row.token + " refund";
        money.notes = "Refund on quick-booking cancellation";
        money.quick_booking_id = id;
        money.token = row.token;
        money.created_by = username;
        money.created_date = util::now_local();
        record_booking_money(db, money);
    }
    tx.commit();
    return done;
}

}  // namespace bunkhold::bookings

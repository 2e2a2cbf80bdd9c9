/*
 * Turns an active token into students with stays, in three stages that share the token snapshot
 * from load_token_for_fulfilment. Loading reads the token and its beds and refuses what cannot be
 * fulfilled; the card checks and preview_fulfilment then work on values in memory, without the
 * database. fulfil_token runs those same checks and the same advance calculation before it writes,
 * so the amounts booked are the amounts previewed. Because the snapshot may be stale by then, the
 * token's status and each card's bed are tested again inside the write transaction. Monthly bills
 * come last, outside that transaction, so a failed bill cannot undo a stay.
 */
#include "bookings/token_fulfilment.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "allocation/placement.h"
#include "allocation/rent_quote.h"
#include "bookings/booking_money.h"
#include "bookings/quick_bookings.h"
#include "catalogue/bed_holds.h"
#include "charges/charge_engine.h"
#include "store/columns.h"
#include "store/db.h"
#include "util/bed_status.h"
#include "util/booking_status.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::bookings {

using store::text_or_empty;

namespace {

// Holds the select list together with its FROM and joins, so a caller adds "SELECT " in front and
// a WHERE behind. The joins are inner ones: a bed without a room or room type gives no row.
const char* const BED_COLUMNS =
    "b.bed_id, b.bed_number, COALESCE(b.status, ''), r.room_id, r.room_number, rt.room_type_id, "
    "rt.room_type, COALESCE(rt.monthly_price, 0), COALESCE(rt.daily_price, 0) "
    "FROM bed b JOIN room r ON r.room_id = b.room_id JOIN room_type rt ON rt.room_type_id = r.room_type_id ";

// Reads by position from the current row, so indexes 0 to 8 must change together with BED_COLUMNS.
FulfilmentBed bed_of(SQLite::Statement& q) {
    FulfilmentBed b;
    b.bed_id = q.getColumn(0).getInt64();
    b.bed_number = q.getColumn(1).getInt64();
    b.status = q.getColumn(2).getString();
    b.room_id = q.getColumn(3).getInt64();
    b.room_number = text_or_empty(q, 4);
    b.room_type_id = q.getColumn(5).getInt64();
    b.room_type = text_or_empty(q, 6);
    b.monthly_price = q.getColumn(7).getDouble();
    b.daily_price = q.getColumn(8).getDouble();
    return b;
}

// Room numbers compare as text, so "R10" comes before "R9"; bed numbers compare as numbers.
bool before(const FulfilmentBed& a, const FulfilmentBed& b) {
    return a.room_number != b.room_number ? a.room_number < b.room_number : a.bed_number < b.bed_number;
}

// Writes the form that load_token_for_fulfilment splits again: 4 and 7 become "4,7".
std::string join_ids(const std::vector<std::int64_t>& ids) {
    std::string out;
    for (std::int64_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// Binding an index without a value stores NULL, so a field left empty is not stored as an empty
// string.
void bind_text_or_null(SQLite::Statement& q, int index, const std::string& text) {
    if (text.empty())
        q.bind(index);
    else
        q.bind(index, text);
}

// Text that does not parse falls back to today instead of failing, so the rows written from it
// still get a date.
std::string date_or_today(const std::string& text) {
    const auto d = util::Date::parse(util::trim(text));
    return d ? d->str() : util::today();
}

// What fulfil_token needs from a card once the transaction is over: the ids for its result and the
// charge rows to bill.
struct WrittenCard {
    std::int64_t student_id = 0;
    std::int64_t allocation_id = 0;
    std::vector<std::int64_t> auto_bill_rows;
};

// Writes everything for one card and relies on the caller's transaction: a throw halfway leaves
// earlier inserts for the caller to roll back. `advance` is the card's full amount with `extra`
// already in it; `extra` itself only feeds the note on the money record.
WrittenCard write_card(SQLite::Database& db, const FulfilmentRequest& rq, const FulfilmentCard& c,
                       double advance, double extra, const std::set<std::int64_t>& token_beds,
                       const std::string& stamp) {
    WrittenCard out;
    const std::string from = date_or_today(c.allocation_date);
    const std::string until = date_or_today(c.expected_checkout);
    // Other cycles store 1 and ignore the typed text. On the Daily cycle "3.9" counts as 3 days.
    const long days = c.cycle == util::Cycle::Daily ? whole_days(c.stay_days).value_or(1) : 1;
    // Quoted before the first insert, so a card whose quote throws has written nothing itself. The
    // booking, the stay and the first fee all take their figures from this one quote.
    const allocation::RentQuote quote = allocation::quote_rent_or_throw(
        {c.cycle, c.rent, c.deposit, std::to_string(days), c.meal_price, advance});

    SQLite::Statement student(
        db,
        "INSERT INTO student (full_name, father_name, gender, phone, national_id, email, "
        "status, created_date) VALUES (?, ?, ?, ?, ?, ?, 'Booked', ?)");
    student.bind(1, util::trim(c.full_name));
    student.bind(2, util::trim(c.father_name));
    student.bind(3, c.gender);
    student.bind(4, util::trim(c.phone));
    bind_text_or_null(student, 5, util::trim(c.cnic));
    bind_text_or_null(student, 6, util::trim(c.email));
    student.bind(7, stamp);
    student.exec();
    // The booking, the stay and the money record below all point at this id, which is why the
    // student goes in first.
    out.student_id = store::last_id(db);

    SQLite::Statement booking(
        db,
        "INSERT INTO booking (student_id, room_id, bed_id, meal_id, booking_type, "
        "booking_status, allocation_date, expected_checkout, payment_cycle, stay_days, "
        "rent_amount, security_deposit, advance_paid, total_amount, payment_method, "
        "created_date, booking_token) VALUES (?, ?, ?, ?, ?, 'Allocated', ?, ?, ?, ?, ?, "
        "?, ?, ?, NULL, ?, ?)");
    booking.bind(1, out.student_id);
    booking.bind(2, c.bed.room_id);
    booking.bind(3, c.bed.bed_id);
    // No meal is NULL in the booking row, but 0 in the placement request further down.
    if (c.meal_id)
        booking.bind(4, *c.meal_id);
    else
        booking.bind(4);
    booking.bind(5, TOKEN_BOOKING_TYPE);
    booking.bind(6, from);
    booking.bind(7, until);
    booking.bind(8, util::cycle_text(c.cycle));
    booking.bind(9, static_cast<std::int64_t>(days));
    booking.bind(10, quote.rent_amount);
    booking.bind(11, quote.deposit);
    booking.bind(12, advance);
    booking.bind(13, quote.total);
    booking.bind(14, stamp);
    booking.bind(15, rq.token.token);
    booking.exec();
    const std::int64_t booking_id = store::last_id(db);

    allocation::PlacementRequest stay;
    stay.student_id = out.student_id;
    stay.room_id = c.bed.room_id;
    stay.bed_id = c.bed.bed_id;
    stay.meal_id = c.meal_id.value_or(0);
    stay.allocation_date = from;
    stay.expected_checkout = until;
    stay.cycle = c.cycle;
    out.allocation_id = allocation::insert_stay(db, stay, quote, advance, stamp);
    // The first fee is floored at zero: with a due_now of -200 it is written as 0.
    allocation::write_first_fee(db, stay, std::max(0.0, quote.due_now));
    out.auto_bill_rows =
        allocation::assign_charges(db, out.allocation_id, from, c.charges, FULFILMENT_CHARGE_NOTE, stamp)
            .auto_bill_rows;

    // A token bed is taken while still booked or free; any other bed only while free.
    SQLite::Statement occupy(db, token_beds.count(c.bed.bed_id)
                                     ? "UPDATE bed SET status = 'Occupied' WHERE bed_id = ? AND status IN "
                                       "('Booked', 'Available')"
                                     : "UPDATE bed SET status = 'Occupied' WHERE bed_id = ? AND status = "
                                       "'Available'");
    occupy.bind(1, c.bed.bed_id);
    // The status test sits in the UPDATE itself, so a changed row count other than 1 means the bed
    // was not in a permitted status. This also catches two cards on the same bed: the first makes
    // it 'Occupied' and the second then matches no row. The throw undoes all cards, not just this
    // one.
    if (occupy.exec() != 1)
        throw Error("Room " + c.bed.room_number + " / Bed " + std::to_string(c.bed.bed_number) +
                    " is no longer free.");

    // Reached only once the bed is taken; until then the student stays 'Booked'.
    SQLite::Statement active(db, "UPDATE student SET status = 'Active' WHERE student_id = ?");
    active.bind(1, out.student_id);
    active.exec();

    // Amounts come from divisions of doubles, so anything up to half a cent counts as nothing and
    // gets no money record.
    if (advance > 0.005) {
        MoneyRow money;
        money.kind = MONEY_BOOKING_ADVANCE;
        money.amount = advance;
        // The advance is dated at the start of the stay, while the refund in fulfil_token is dated
        // today.
        money.payment_date = from;
        money.payment_method = "Cash";
        money.reference = "Token " + rq.token.token + " / Booking #" + std::to_string(booking_id);
        money.notes = "Advance from token fulfillment";
        // Explains the amount and does not add to it: a share of 300 with 150 spread is booked as
        // 450, and the note names the 150.
        if (extra > 0.005) money.notes += " (+" + util::plain(extra) + " redistributed)";
        money.student_id = out.student_id;
        money.booking_id = booking_id;
        money.quick_booking_id = rq.token.quick_booking_id;
        money.token = rq.token.token;
        money.created_by = rq.username;
        money.created_date = stamp;
        record_booking_money(db, money);
    }
    return out;
}

}  // namespace

// Cuts towards zero, so "2.9" gives 2 and "-0.5" gives 0. The finite and 1e9 limits come before
// the cast because converting a double that does not fit in a long is undefined behaviour, and a
// long may have only 32 bits.
std::optional<long> whole_days(const std::string& text) {
    const auto v = util::parse_double(util::trim(text));
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e9) return std::nullopt;
    return long(std::trunc(*v));
}

std::string bed_tag(const FulfilmentBed& bed) {
    return bed_label(bed.room_number, bed.bed_number);
}

// A status that parses to nothing equals neither value, so such a bed cannot be taken.
bool bed_can_be_taken(const FulfilmentBed& bed) {
    const std::optional<util::BedStatus> status = util::parse_bed_status(bed.status);
    return status == util::BedStatus::Booked || status == util::BedStatus::Available;
}

// Loads all of the token's beds or refuses, because the advance is later divided by the number of
// beds and a bed missing from the list would change every share. Beds in an unsuitable status do
// not refuse the token; they are only listed in troubled_beds.
TokenForFulfilment load_token_for_fulfilment(SQLite::Database& db, const std::string& token_text) {
    const std::string token = util::trim(token_text);
    if (token.empty()) throw Refusal(Refusal::Box::Warning, "Missing", "Enter a token number first.");
    SQLite::Statement q(
        db,
        "SELECT quick_booking_id, token_number, COALESCE(advance_amount, 0), guest_name, "
        "guest_cnic, guest_phone, booked_date, allocation_date, checkout_date, "
        "COALESCE(status, ''), COALESCE(bed_ids, '') FROM quick_booking WHERE token_number = ?");
    q.bind(1, token);
    if (!q.executeStep())
        throw Refusal(Refusal::Box::Error, "Not found", "No quick booking found for token '" + token + "'.");
    TokenForFulfilment t;
    t.quick_booking_id = q.getColumn(0).getInt64();
    t.token = text_or_empty(q, 1);
    t.advance = q.getColumn(2).getDouble();
    t.guest_name = text_or_empty(q, 3);
    t.guest_cnic = text_or_empty(q, 4);
    t.guest_phone = text_or_empty(q, 5);
    t.booked_date = text_or_empty(q, 6);
    t.allocation_date = text_or_empty(q, 7);
    t.checkout_date = text_or_empty(q, 8);
    const std::string status = q.getColumn(9).getString();
    const std::string bed_ids = q.getColumn(10).getString();
    // All columns have been copied out by now; after the reset the row can no longer be read.
    q.reset();
    if (util::parse_booking_status(status) != util::BookingStatus::Active)
        throw Refusal(Refusal::Box::Error, "Cannot fulfill",
                      "This token's status is '" + status + "'. Only Active tokens can be fulfilled.");

    std::vector<std::int64_t> ids;
    for (const auto& piece : util::split(bed_ids, ',')) {
        const std::string p = util::trim(piece);
        if (p.empty()) continue;
        const auto id = util::parse_int(p);
        // Empty pieces are skipped, so "12,,15" gives two beds, but a piece that does not parse
        // refuses the whole token. catalogue::parse_bed_ids is more lenient and passes over such
        // entries.
        if (!id) throw Refusal(Refusal::Box::Error, "Bad data", "Stored bed_ids could not be parsed.");
        ids.push_back(*id);
    }
    if (ids.empty()) throw Refusal(Refusal::Box::Error, "No beds", "This token has no beds attached.");

    SQLite::Statement bed(db, std::string("SELECT ") + BED_COLUMNS + "WHERE b.bed_id = ?");
    // An id listed twice is loaded once. The list "5,5" therefore gives two ids but one bed, and
    // the size comparison below refuses it, as it does when a bed is gone.
    std::set<std::int64_t> seen;
    for (std::int64_t id : ids) {
        bed.bind(1, id);
        const bool found = bed.executeStep();
        // The row has to be read before the reset below, which also readies the statement for the
        // next id.
        if (found && seen.insert(id).second) t.beds.push_back(bed_of(bed));
        bed.reset();
        if (!found) break;
    }
    if (t.beds.size() != ids.size())
        throw Refusal(Refusal::Box::Error, "Beds missing",
                      "Some beds attached to this token no longer exist.");
    // This order carries over to troubled_beds and to the list left_out_beds returns.
    std::sort(t.beds.begin(), t.beds.end(), before);
    for (const auto& b : t.beds)
        if (!bed_can_be_taken(b)) t.troubled_beds.push_back(bed_tag(b));
    return t;
}

// The status condition is part of the inner join, so a room without a matching bed disappears by
// itself and the count covers matching beds only.
std::vector<RoomChoice> load_rooms_of_type(SQLite::Database& db, std::int64_t room_type_id) {
    SQLite::Statement q(
        db,
        "SELECT r.room_id, r.room_number, COUNT(b.bed_id) FROM room r JOIN bed b ON b.room_id = "
        "r.room_id AND b.status IN ('Available', 'Booked') WHERE r.room_type_id = ? "
        "GROUP BY r.room_id ORDER BY CAST(r.room_number AS TEXT)");
    q.bind(1, room_type_id);
    std::vector<RoomChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getInt()});
    return out;
}

// Beds that are not free are returned too, with `free` false. The token's own beds must be tested
// first: while the token is 'Active' they are in `held` themselves and may be 'Booked', so the
// later tests would turn them down.
std::vector<BedChoice> load_beds_of_room(SQLite::Database& db, std::int64_t room_id,
                                         const std::vector<std::int64_t>& token_bed_ids) {
    const std::set<std::int64_t> own(token_bed_ids.begin(), token_bed_ids.end());
    const std::set<std::int64_t> held = catalogue::token_held_bed_ids(db);
    // Prepared once and run again for each bed that passes the cheaper tests on status and token
    // holds.
    SQLite::Statement booked(
        db,
        "SELECT 1 FROM booking WHERE bed_id = ? AND booking_status IN ('Active', 'Booked') "
        "LIMIT 1");
    SQLite::Statement q(
        db, std::string("SELECT ") + BED_COLUMNS +
                "WHERE b.room_id = ? AND b.status IN ('Available', 'Booked') ORDER BY b.bed_number");
    q.bind(1, room_id);
    std::vector<BedChoice> out;
    while (q.executeStep()) {
        BedChoice c{bed_of(q), false};
        if (own.count(c.bed.bed_id)) {
            c.free = true;
        } else if (util::parse_bed_status(c.bed.status) == util::BedStatus::Available &&
                   !held.count(c.bed.bed_id)) {
            booked.bind(1, c.bed.bed_id);
            c.free = !booked.executeStep();
            // SQLite needs a stepped statement reset before a new value can be bound to it.
            booked.reset();
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Returns at the first problem, so later cards go unchecked until it is cured. Negative amounts
// are tested before unreadable ones: a deposit of "abc" with a rent of "-5" reports the negative
// rent.
std::optional<std::string> validate_cards(const std::vector<FulfilmentCard>& included) {
    if (included.empty()) return "Please include at least one bed for allocation.";
    for (const FulfilmentCard& c : included) {
        const std::string tag = "Form #" + std::to_string(c.number) + " (" + bed_tag(c.bed) + "): ";
        if (util::trim(c.full_name).empty()) return tag + "Full Name is required.";
        const auto deposit = util::parse_double(util::trim(c.deposit));
        const auto rent = util::parse_double(util::trim(c.rent));
        if (deposit && *deposit < 0) return tag + "Security deposit cannot be negative.";
        if (rent && *rent < 0) return tag + "Rent cannot be negative.";
        if (!deposit || !rent) return tag + "Security/Rent must be numeric.";
        if (c.cycle == util::Cycle::Daily) {
            // Judged by the whole part, so "0.5" becomes 0 and is refused as less than 1. Other
            // cycles skip this check, whatever the text holds.
            const auto days = whole_days(c.stay_days);
            if (days && *days < 1) return tag + "Stay Days must be \u2265 1.";
            if (!days) return tag + "Stay Days must be a number.";
        }
        for (const std::string* date : {&c.allocation_date, &c.expected_checkout})
            if (!util::is_typed_date(*date)) return tag + util::not_a_date_text(*date);
    }
    return std::nullopt;
}

// Goes by the bed a card sits on now. With token beds 1, 2 and 3 and cards on 1 and 9, beds 2 and
// 3 are left out, including the one the moved card came from.
std::vector<FulfilmentBed> left_out_beds(const std::vector<FulfilmentBed>& token_beds,
                                         const std::vector<FulfilmentCard>& included) {
    std::set<std::int64_t> taken;
    for (const auto& c : included) taken.insert(c.bed.bed_id);
    std::vector<FulfilmentBed> out;
    for (const auto& b : token_beds)
        if (!taken.count(b.bed_id)) out.push_back(b);
    return out;
}

// Pure arithmetic, so it can run again on each change. Take an advance of 900 on beds 1, 2 and 3,
// with cards on beds 1 and 9, bed 2 kept and bed 3 released to distribute. The share is 300,
// `distributed` is 300 and `extra` is 150; the cards get 450 and 150, and the token keeps 300,
// which adds up to 900 again.
FulfilmentPreview preview_fulfilment(const TokenForFulfilment& token,
                                     const std::vector<std::int64_t>& included_beds,
                                     const std::vector<LeftOutDecision>& decisions) {
    const std::size_t included = included_beds.size();
    FulfilmentPreview p;
    AdvanceShares& s = p.split;
    // A token without beds gets a share of 0 instead of a division by zero.
    s.share = token.beds.empty() ? 0 : token.advance / double(token.beds.size());
    for (const auto& d : decisions) {
        if (d.fate == LeftOutFate::ReleaseReturn) s.returned += s.share;
        if (d.fate == LeftOutFate::ReleaseDistribute) s.distributed += s.share;
    }
    // With no card to spread it over, a distributed share goes back to the guest.
    if (included == 0) {
        s.returned += s.distributed;
        s.distributed = 0;
    }
    s.extra = included ? s.distributed / double(included) : 0;
    // Ignores the decisions, so it can differ from what is booked: 900 over two cards shows 450
    // each even when one of three beds is kept.
    p.included_share = included ? token.advance / double(included) : 0;
    p.share_to_settle = s.share > 0;

    std::set<std::int64_t> token_beds;
    for (const auto& b : token.beds) token_beds.insert(b.bed_id);
    const std::set<std::int64_t> taken(included_beds.begin(), included_beds.end());
    std::size_t kept = 0;
    // Counts a kept bed only if it belongs to the token and no card takes it. fulfil_token filters
    // its kept list the same way, so the advance left on the token matches the beds left on it.
    for (const auto& d : decisions)
        if (d.fate == LeftOutFate::Keep && token_beds.count(d.bed_id) && !taken.count(d.bed_id)) ++kept;
    p.kept = s.share * double(kept);
    // A card on one of the token's beds carries that bed's share; a card moved elsewhere only its part of
    // what released beds hand on.
    for (std::int64_t bed : included_beds)
        p.card_advances.push_back((token_beds.count(bed) ? s.share : 0.0) + s.extra);
    return p;
}

// Checks and figures come first, since they need no lock. All writes for the stays then stand in
// one block whose end, without a commit, rolls everything back.
FulfilmentResult fulfil_token(SQLite::Database& db, const FulfilmentRequest& rq) {
    if (auto error = validate_cards(rq.included)) throw Error(*error);
    std::set<std::int64_t> token_beds;
    for (const auto& b : rq.token.beds) token_beds.insert(b.bed_id);

    std::vector<std::int64_t> card_beds;
    for (const auto& c : rq.included) card_beds.push_back(c.bed.bed_id);
    // card_advances follows the order of card_beds, which follows rq.included; the loop below
    // pairs them by index.
    const FulfilmentPreview preview = preview_fulfilment(rq.token, card_beds, rq.decisions);

    FulfilmentResult out;
    out.shares = preview.split;
    out.advances = preview.card_advances;
    const std::string stamp = util::now_local();
    std::vector<WrittenCard> written;
    {
        // IMMEDIATE takes the write lock at the start, so no other connection can change the token
        // or a bed between the status check and the writes.
        SQLite::Transaction tx(db, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement current(
            db, "SELECT COALESCE(status, '') FROM quick_booking WHERE quick_booking_id = ?");
        current.bind(1, rq.token.quick_booking_id);
        if (!current.executeStep() ||
            util::parse_booking_status(current.getColumn(0).getString()) != util::BookingStatus::Active)
            throw Error("This token is no longer active.");
        current.reset();

        for (std::size_t i = 0; i < rq.included.size(); ++i)
            written.push_back(
                write_card(db, rq, rq.included[i], out.advances[i], out.shares.extra, token_beds, stamp));

        std::vector<std::int64_t> kept;
        // Frees only a bed still 'Booked'; one in another status keeps it.
        SQLite::Statement release(
            db, "UPDATE bed SET status = 'Available' WHERE bed_id = ? AND status = 'Booked'");
        std::set<std::int64_t> taken;
        for (const auto& c : rq.included) taken.insert(c.bed.bed_id);
        for (const auto& d : rq.decisions) {
            // Skips decisions on beds that are not the token's or that a card has just occupied.
            if (!token_beds.count(d.bed_id) || taken.count(d.bed_id)) continue;
            if (d.fate == LeftOutFate::Keep) {
                kept.push_back(d.bed_id);
                continue;
            }
            // Counts the decision, not the changed row: a bed the update leaves alone is still
            // counted as released.
            ++out.released;
            release.bind(1, d.bed_id);
            release.exec();
            release.reset();
        }
        out.kept = int(kept.size());

        // One negative record covers all returned shares together: two returned beds at 300 give
        // -600. It refers to the token only, not to a student or booking.
        if (out.shares.any_returned()) {
            MoneyRow money;
            money.kind = MONEY_ADVANCE_REFUND;
            money.amount = -out.shares.returned;
            money.payment_date = util::today();
            money.payment_method = "Cash";
            money.reference = "Token " + rq.token.token + " refund";
            money.notes = "Refund for unbooked beds at token fulfillment";
            money.quick_booking_id = rq.token.quick_booking_id;
            money.token = rq.token.token;
            money.created_by = rq.username;
            money.created_date = stamp;
            record_booking_money(db, money);
        }

        // The token lives on with fewer beds and can be fulfilled again at the same share: after
        // keeping one bed of three from 900, it holds 300 for one bed.
        if (!kept.empty()) {
            SQLite::Statement token(
                db,
                "UPDATE quick_booking SET bed_ids = ?, bed_count = ?, advance_amount = ?, "
                "status = 'Active' WHERE quick_booking_id = ? AND status = 'Active'");
            token.bind(1, join_ids(kept));
            token.bind(2, static_cast<std::int64_t>(kept.size()));
            token.bind(3, preview.kept);
            token.bind(4, rq.token.quick_booking_id);
            if (token.exec() != 1) throw Error("This token is no longer active.");
        } else {
            // With no bed kept the token is finished; leaving 'Active' makes
            // load_token_for_fulfilment refuse it from now on.
            SQLite::Statement token(
                db,
                "UPDATE quick_booking SET status = 'Allocated' WHERE quick_booking_id = ? "
                "AND status = 'Active'");
            token.bind(1, rq.token.quick_booking_id);
            if (token.exec() != 1) throw Error("This token is no longer active.");
        }
        tx.commit();
    }
    for (const auto& w : written) {
        out.allocation_ids.push_back(w.allocation_id);
        out.student_ids.push_back(w.student_id);
    }
    // The stays are committed. Each automatic charge gets this month's bill whatever month its stay starts
    // in; a bill the charge engine cannot make is dropped.
    const charges::MonthYear now = charges::_current_month_year();
    for (const auto& w : written)
        for (std::int64_t row : w.auto_bill_rows) {
            // Caught for each row, so one failed bill does not stop the others. Letting it out
            // would report a failure to the caller although the stays are already stored.
            try {
                if (charges::_generate_single_bill(row, now.month, now.year, 0)) ++out.bills_made;
            } catch (const std::exception&) {
            }
        }
    return out;
}

}  // namespace bunkhold::bookings

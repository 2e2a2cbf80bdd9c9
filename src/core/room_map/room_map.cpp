/*
 * Loads every room with its beds, occupants and holds into one map, and works out what a page
 * shows of it. load_room_map reads rooms, then beds, then active allocations, and after that dues,
 * walk-in holds and student bookings; each step finds its beds through positions recorded by the
 * earlier ones, so the order matters. Searching, filtering, counting and captions use only the
 * loaded map and leave it unchanged. The token look-up and the status change go straight to the
 * database, so a map loaded before a change does not show it.
 */
#include "room_map/room_map.h"

#include <set>
#include <unordered_map>
#include <utility>

#include "bookings/quick_bookings.h"
#include "store/columns.h"
#include "util/booking_status.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::room_map {

using store::text_or_empty;

namespace {

// Keeps the stored text beside the number, so an amount that cannot be read as a number can still
// be shown as it was typed. Null leaves both unset, which money_shown turns into a dash.
StoredAmount amount_of(const SQLite::Column& c) {
    StoredAmount a;
    if (c.isNull()) return a;
    a.text = c.getString();
    if (c.isInteger() || c.isFloat())
        a.value = c.getDouble();
    else
        a.value = util::parse_double(a.text);
    return a;
}

// Ids are matched through this too: a fee row and an allocation that both lack a student become
// student 0 and so can be paired.
std::int64_t int_or_zero(const SQLite::Column& c) {
    return c.isNull() ? 0 : c.getInt64();
}

// Runs a read whose failure the map can live without.
template <class F>
void optional_read(F&& read) {
    // A failed prepare, such as for a table that does not exist, throws and ends only this read.
    // Whatever the read had already stored before failing stays.
    try {
        read();
    } catch (const std::exception&) {
    }
}

// The (student, room) pairs with an unpaid fee row, of the students a bed can show: those of an active
// allocation, and fee rows without a student (read as student 0, like an allocation without one). Only
// those students' rows are read, through the fee tables' (student_id, status) indexes, not every fee row
// of the hostel's history.
std::set<std::pair<std::int64_t, std::int64_t>> students_with_dues(SQLite::Database& db) {
    std::set<std::pair<std::int64_t, std::int64_t>> out;
    // A null student_id is not matched by IN, so each fee table needs a second branch for rows
    // without a student. UNION also removes duplicates, so many unpaid bills of one student in one
    // room come back as one pair.
    SQLite::Statement q(
        db,
        "WITH staying AS (SELECT IFNULL(student_id, 0) FROM allocation WHERE allocation_status = 'Active') "
        "SELECT student_id, room_id FROM monthly_fees WHERE student_id IN staying AND lower(status) = "
        "'unpaid' "
        "UNION SELECT student_id, room_id FROM monthly_fees WHERE student_id IS NULL AND lower(status) = "
        "'unpaid' "
        "UNION SELECT student_id, room_id FROM daily_fees WHERE student_id IN staying AND lower(status) = "
        "'unpaid' "
        "UNION SELECT student_id, room_id FROM daily_fees WHERE student_id IS NULL AND lower(status) = "
        "'unpaid'");
    while (q.executeStep()) out.emplace(int_or_zero(q.getColumn(0)), int_or_zero(q.getColumn(1)));
    return out;
}

}  // namespace

RoomMap load_room_map(SQLite::Database& db) {
    RoomMap map;
    // Positions are kept instead of pointers because the room vector moves its elements as it
    // grows.
    std::unordered_map<std::int64_t, std::size_t> room_index;
    {
        // The left join keeps rooms without a known type. Room numbers are ordered as text, so 101
        // comes before 11 and 11 before 2.
        SQLite::Statement q(db,
                            "SELECT r.room_id, r.room_number, COALESCE(t.room_type, '') FROM room r "
                            "LEFT JOIN room_type t ON t.room_type_id = r.room_type_id "
                            "ORDER BY CAST(r.room_number AS TEXT), r.room_id");
        while (q.executeStep()) {
            // The size before the push is the position the new room will get, so this line must
            // come first.
            room_index[q.getColumn(0).getInt64()] = map.rooms.size();
            map.rooms.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2), {}});
        }
    }
    map.figures.total_rooms = map.rooms.size();

    // Where each bed sits: room position and bed position.
    std::unordered_map<std::int64_t, std::pair<std::size_t, std::size_t>> bed_at;
    {
        SQLite::Statement q(
            db, "SELECT bed_id, room_id, bed_number, status FROM bed ORDER BY room_id, bed_number, bed_id");
        while (q.executeStep()) {
            MapBed bed;
            bed.bed_id = q.getColumn(0).getInt64();
            bed.bed_number = int_or_zero(q.getColumn(2));
            bed.status_text = text_or_empty(q, 3);
            bed.status = util::parse_bed_status(bed.status_text);
            // The figures are counted before the room is looked up, so a bed whose room does not
            // exist is in the totals but is not placed in any room.
            if (bed.status == util::BedStatus::Occupied) ++map.figures.occupied;
            if (bed.status == util::BedStatus::Available) ++map.figures.available;
            if (bed.status == util::BedStatus::OutOfOrder) ++map.figures.out_of_order;
            auto room = room_index.find(int_or_zero(q.getColumn(1)));
            if (room == room_index.end()) continue;
            auto& beds = map.rooms[room->second].beds;
            // Records the bed's place before it is added, for the same reason as with the rooms.
            // The ordering of the query makes this place follow the bed number within the room.
            bed_at[bed.bed_id] = {room->second, beds.size()};
            beds.push_back(std::move(bed));
        }
    }
    // Gives null for a bed that was not placed, which callers must check. The pointer is good only
    // while no room or bed is added, and none is after this point.
    auto bed_of = [&](std::int64_t bed_id) -> MapBed* {
        auto it = bed_at.find(bed_id);
        return it == bed_at.end() ? nullptr : &map.rooms[it->second.first].beds[it->second.second];
    };

    // The room each occupant's allocation names, for the dues.
    std::unordered_map<std::int64_t, std::int64_t> allocation_room;
    {
        // Only active allocations make an occupant, and one without a student record still does,
        // with an empty name. Rows come in id order and later ones overwrite, so if two active
        // allocations name one bed, the higher id is shown.
        SQLite::Statement q(
            db,
            "SELECT a.allocation_id, a.student_id, a.bed_id, a.room_id, s.full_name, s.phone, "
            "s.gender, a.allocation_date, a.expected_checkout_date, a.rent_amount, "
            "a.allocation_status FROM allocation a "
            "LEFT JOIN student s ON s.student_id = a.student_id "
            "WHERE a.allocation_status = 'Active' ORDER BY a.allocation_id");
        while (q.executeStep()) {
            MapBed* bed = bed_of(int_or_zero(q.getColumn(2)));
            if (!bed) continue;
            Occupant o;
            o.allocation_id = q.getColumn(0).getInt64();
            o.student_id = int_or_zero(q.getColumn(1));
            o.full_name = text_or_empty(q, 4);
            o.phone = text_or_empty(q, 5);
            o.gender = text_or_empty(q, 6);
            o.allocation_date = text_or_empty(q, 7);
            o.expected_checkout = text_or_empty(q, 8);
            o.rent = amount_of(q.getColumn(9));
            o.allocation_status = text_or_empty(q, 10);
            // Written together with the occupant, so both come from the same allocation when a bed
            // has more than one.
            allocation_room[bed->bed_id] = int_or_zero(q.getColumn(3));
            bed->occupant = std::move(o);
        }
    }

    // Needs the occupants to be in place. A bed is pending when the pair of its student and the
    // allocation's room has an unpaid fee: student 7 allocated to room 3 matches only fees stored
    // for 7 and 3. If the read fails, the flags are left as they were and the map still loads.
    optional_read([&] {
        const auto dues = students_with_dues(db);
        for (auto& room : map.rooms)
            for (auto& bed : room.beds)
                if (bed.occupant)
                    bed.pending = dues.count({bed.occupant->student_id, allocation_room[bed.bed_id]}) > 0;
    });

    // Must run before the student bookings, which give way to a walk-in token already on the bed.
    optional_read([&] {
        SQLite::Statement q(db,
                            "SELECT token_number, guest_name, guest_phone, bed_count, advance_amount, "
                            "booked_date, checkout_date, bed_ids FROM quick_booking "
                            "WHERE status = 'Active' ORDER BY quick_booking_id");
        while (q.executeStep()) {
            WalkInHold hold;
            hold.token = text_or_empty(q, 0);
            hold.guest_name = text_or_empty(q, 1);
            hold.guest_phone = text_or_empty(q, 2);
            hold.bed_count = int_or_zero(q.getColumn(3));
            hold.advance = amount_of(q.getColumn(4));
            hold.booked_date = text_or_empty(q, 5);
            hold.checkout_date = text_or_empty(q, 6);
            // One booking can hold several beds, and each gets a full copy of it. The advance is
            // not divided, so three beds of one booking all show the same whole amount. Ids
            // without a placed bed are skipped, and a later booking replaces an earlier one on the
            // same bed.
            for (std::int64_t id : bookings::parse_bed_ids(text_or_empty(q, 7)))
                if (MapBed* bed = bed_of(id)) {
                    bed->token = BedToken{hold.token, TokenSource::WalkIn};
                    bed->walk_in = hold;
                }
        }
    });

    optional_read([&] {
        SQLite::Statement q(db,
                            "SELECT b.booking_id, b.student_id, b.bed_id, b.booking_token, s.full_name, "
                            "s.phone, b.allocation_date, b.expected_checkout, b.advance_paid FROM booking b "
                            "LEFT JOIN student s ON s.student_id = b.student_id "
                            "WHERE b.booking_status IN ('Active', 'Booked') ORDER BY b.booking_id");
        while (q.executeStep()) {
            MapBed* bed = bed_of(int_or_zero(q.getColumn(2)));
            if (!bed) continue;
            StudentHold hold;
            hold.booking_id = q.getColumn(0).getInt64();
            hold.student_id = int_or_zero(q.getColumn(1));
            hold.token = text_or_empty(q, 3);
            hold.student_name = text_or_empty(q, 4);
            hold.phone = text_or_empty(q, 5);
            hold.allocation_date = text_or_empty(q, 6);
            hold.expected_checkout = text_or_empty(q, 7);
            hold.advance = amount_of(q.getColumn(8));
            // A student token is placed only if it is not empty and no walk-in holds the bed.
            // Among student bookings the highest id with a token wins, and token_booking is set
            // with it so that token and details belong together.
            if (!hold.token.empty() && !(bed->token && bed->token->source == TokenSource::WalkIn)) {
                bed->token = BedToken{hold.token, TokenSource::Student};
                bed->token_booking = hold;
            }
            // Set whether or not the token was placed. With booking 4 holding token "A1" and
            // booking 9 holding none, the bed shows "A1" with booking 4's details while the latest
            // booking is 9. The move comes last because the hold may be copied just above.
            bed->latest_booking = std::move(hold);
        }
    });
    return map;
}

// ---- what the page draws ----

const char* filter_label(Filter filter) {
    switch (filter) {
        case Filter::All:
            return "All rooms";
        case Filter::Available:
            return "Available only";
        case Filter::Occupied:
            return "Occupied";
        case Filter::OutOfOrder:
            return "Out of order";
    }
    return "All rooms";
}

namespace {

// The needle must already be case-folded, since only the room's own texts are folded here. It is
// looked for anywhere in the room number, an occupant's name or a bed's token; guest names and
// phone numbers are not searched.
bool matches_search(const MapRoom& room, const std::string& needle) {
    if (needle.empty()) return true;
    if (util::fold_case(room.room_number).find(needle) != std::string::npos) return true;
    for (const MapBed& bed : room.beds) {
        if (bed.occupant && util::fold_case(bed.occupant->full_name).find(needle) != std::string::npos)
            return true;
        if (bed.token && util::fold_case(bed.token->token).find(needle) != std::string::npos) return true;
    }
    return false;
}

bool has_bed_in(const MapRoom& room, util::BedStatus status) {
    for (const MapBed& bed : room.beds)
        if (bed.status == status) return true;
    return false;
}

}  // namespace

// A room passes or fails as a whole, and the search and the filter may be met by different beds:
// searching an occupant's name under "Available" shows the room if another bed in it is free. A
// search of blanks only counts as no search.
bool room_passes(const MapRoom& room, const std::string& search, Filter filter) {
    if (!matches_search(room, util::fold_case(util::trim(search)))) return false;
    switch (filter) {
        case Filter::All:
            return true;
        case Filter::Available:
            return has_bed_in(room, util::BedStatus::Available);
        case Filter::Occupied:
            return has_bed_in(room, util::BedStatus::Occupied);
        case Filter::OutOfOrder:
            return has_bed_in(room, util::BedStatus::OutOfOrder);
    }
    return true;
}

// The pointers lead into the given map, so it must outlive the result and its rooms must not be
// changed meanwhile. The map's room order is kept.
std::vector<const MapRoom*> visible_rooms(const RoomMap& map, const std::string& search, Filter filter) {
    std::vector<const MapRoom*> out;
    for (const MapRoom& room : map.rooms)
        if (room_passes(room, search, filter)) out.push_back(&room);
    return out;
}

// Meant for a grid that came out empty: with no search and no filter every room passes, so an
// empty grid can then only mean there are no rooms.
std::string empty_grid_text(const std::string& search, Filter filter) {
    if (!util::trim(search).empty() || filter != Filter::All) return "No rooms match your search.";
    return "No rooms have been added yet.";
}

// A bed whose status is none of these three is not counted, so the counts can add up to less than
// the number of beds.
BedCounts count_beds(const MapRoom& room) {
    BedCounts c;
    for (const MapBed& bed : room.beds) {
        if (bed.status == util::BedStatus::Occupied) ++c.occupied;
        if (bed.status == util::BedStatus::Available) ++c.available;
        if (bed.status == util::BedStatus::OutOfOrder) ++c.out_of_order;
    }
    return c;
}

// Shortens by UTF-8 characters, not bytes, so a cut never splits a character that takes several
// bytes.
std::string cut_name(const std::string& name, std::size_t keep) {
    // Byte offsets where each character starts (continuation bytes are 10xxxxxx).
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < name.size(); ++i)
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) starts.push_back(i);
    // A name just one character over the limit stays whole, since the ellipsis would take the
    // place saved. With keep at 8, a name of 9 characters is unchanged and one of 10 becomes its
    // first 8 and the ellipsis.
    if (starts.size() <= keep + 1) return name;
    return name.substr(0, starts[keep]) + "…";
}

// An occupant takes precedence over a token, and a token over the status text. caption_is_token
// repeats this precedence and must change with it.
std::string tile_caption(const MapBed& bed) {
    if (bed.occupant) return cut_name(bed.occupant->full_name);
    if (bed.token) return "#" + bed.token->token;
    return bed.status_text;
}

bool caption_is_token(const MapBed& bed) {
    return !bed.occupant && bed.token;
}

// Prefers the number, then the text as stored, and shows a dash only when there is neither.
std::string money_shown(const std::string& symbol, const StoredAmount& amount) {
    if (amount.value) return util::money_whole(symbol, *amount.value);
    return amount.text.empty() ? "—" : amount.text;
}

// ---- the token look-up ----

TokenLookup look_up_token(SQLite::Database& db, const std::string& typed) {
    TokenLookup out;
    out.token = util::trim(typed);
    if (out.token.empty()) {
        out.outcome = TokenOutcome::Empty;
        return out;
    }
    {
        // Walk-in tokens are checked first and end the look-up even when finished, so a student
        // booking with the same token is then not considered. This read is not optional: a failure
        // here reaches the caller.
        SQLite::Statement q(db, "SELECT status FROM quick_booking WHERE token_number = ? LIMIT 1");
        q.bind(1, out.token);
        if (q.executeStep()) {
            out.status = text_or_empty(q, 0);
            out.outcome = util::parse_booking_status(out.status) == util::BookingStatus::Active
                              ? TokenOutcome::WalkIn
                              : TokenOutcome::WalkInFinished;
            return out;
        }
    }
    // If several bookings carry the token, the newest decides. The return inside leaves only the
    // lambda, so with no match, or when the read fails, the outcome keeps its initial value.
    optional_read([&] {
        SQLite::Statement q(db,
                            "SELECT booking_status, student_id FROM booking WHERE booking_token = ? "
                            "ORDER BY booking_id DESC LIMIT 1");
        q.bind(1, out.token);
        if (!q.executeStep()) return;
        out.status = text_or_empty(q, 0);
        out.student_id = int_or_zero(q.getColumn(1));
        out.outcome = util::parse_booking_status(out.status) == util::BookingStatus::Active
                          ? TokenOutcome::StudentBooking
                          : TokenOutcome::BookingFinished;
    });
    return out;
}

// The two outcomes that found a usable booking give an empty text, so an empty result means there
// is nothing to report. A finished one names its stored status in lower case: "Cancelled" gives
// "Token already cancelled."
std::string token_message(const TokenLookup& lookup) {
    switch (lookup.outcome) {
        case TokenOutcome::Empty:
            return "Please enter a token number.";
        case TokenOutcome::WalkInFinished:
            return "Token already " + util::to_lower(lookup.status) + ".";
        case TokenOutcome::BookingFinished:
            return "Booking already " + util::to_lower(lookup.status) + ".";
        case TokenOutcome::NotFound:
            return "Token not found in any active booking.";
        case TokenOutcome::WalkIn:
        case TokenOutcome::StudentBooking:
            return "";
    }
    return "";
}

// ---- a bed's status by hand ----

bool change_bed_status(SQLite::Database& db, std::int64_t bed_id, const std::string& shown_status,
                       util::BedStatus new_status) {
    // The status is changed only if it is still the one the user was shown, so a change made
    // meanwhile is not overwritten. The shown text must be the stored one, as in status_text,
    // because the comparison is exact. COALESCE lets an empty shown status match a null one, which
    // the map reads as empty text.
    SQLite::Statement q(db, "UPDATE bed SET status = ? WHERE bed_id = ? AND COALESCE(status, '') = ?");
    q.bind(1, util::bed_status_text(new_status));
    q.bind(2, bed_id);
    q.bind(3, shown_status);
    // False means no row matched: the bed is gone or its status has changed since it was shown.
    // Setting the status it already has still gives true, because SQLite counts matched rows.
    return q.exec() == 1;
}

}  // namespace bunkhold::room_map

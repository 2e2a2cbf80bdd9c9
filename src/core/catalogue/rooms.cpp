/*
 * Manages rooms together with the beds that belong to them, so that a room's bed count and its bed
 * rows change as one. Adding, editing and deleting each run in a transaction that is committed at
 * the very end; a throw on the way rolls back every earlier step. Before an edit or a delete, the
 * room's beds are loaded and reduced to the highest occupied and highest booked numbers, which
 * decide whether the change is refused. Beds held by an active walk-in token count as booked even
 * though their own status may not say so. The reads share a SELECT prefix and a row reader.
 */
#include "catalogue/rooms.h"

#include <algorithm>
#include <set>

#include "catalogue/bed_holds.h"
#include "catalogue/refused.h"
#include "store/db.h"
#include "util/bed_status.h"
#include "util/text.h"

namespace bunkhold::catalogue {

namespace {

// The left join keeps a room whose type is missing and shows its type name as empty text. Column
// order must match read_rooms, and the trailing space lets callers append a clause.
const char* const ROOM_SELECT =
    "SELECT r.room_id, r.room_number, COALESCE(t.room_type, ''), r.number_of_beds "
    "FROM room r LEFT JOIN room_type t ON t.room_type_id = r.room_type_id ";

std::vector<RoomRow> read_rooms(SQLite::Statement& q) {
    std::vector<RoomRow> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                       q.getColumn(3).getInt64()});
    }
    return out;
}

struct BedState {
    std::int64_t bed_id;
    std::int64_t bed_number;
    std::string status;
};

// Returns the beds in no set order; the callers take maxima or build a set, so they don't depend
// on one.
std::vector<BedState> beds_of(SQLite::Database& db, std::int64_t room_id) {
    SQLite::Statement q(db, "SELECT bed_id, bed_number, COALESCE(status, '') FROM bed WHERE room_id = ?");
    q.bind(1, room_id);
    std::vector<BedState> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getString()});
    return out;
}

// The highest numbers among the beds that no edit may drop: 0 when there is none.
struct Holds {
    std::int64_t highest_occupied = 0;
    std::int64_t highest_booked = 0;  // "Booked", or listed by an active walk-in token
};

// Token holds are loaded for the whole house and matched by bed id, since they live outside the
// bed rows. With bed 2 occupied, bed 3 available but listed by a token, and bed 4 booked, the
// result is highest_occupied 2 and highest_booked 4.
Holds holds_of(SQLite::Database& db, const std::vector<BedState>& beds) {
    const std::set<std::int64_t> token_beds = token_held_bed_ids(db);
    Holds h;
    for (const auto& b : beds) {
        const std::optional<util::BedStatus> status = util::parse_bed_status(b.status);
        // An occupied bed that a token also lists counts as occupied only. Both callers test the
        // occupied figure first, so it still blocks the change.
        if (status == util::BedStatus::Occupied)
            h.highest_occupied = std::max(h.highest_occupied, b.bed_number);
        else if (status == util::BedStatus::Booked || token_beds.count(b.bed_id))
            h.highest_booked = std::max(h.highest_booked, b.bed_number);
    }
    return h;
}

bool room_exists(SQLite::Database& db, std::int64_t room_id) {
    SQLite::Statement q(db, "SELECT 1 FROM room WHERE room_id = ?");
    q.bind(1, room_id);
    return q.executeStep();
}

// Treats 0 as "no such bed", which relies on bed numbers starting at 1, as add_room and
// update_room create them. A room that does not exist has no beds and passes, so callers must
// detect a missing room themselves.
void refuse_if_held(SQLite::Database& db, std::int64_t room_id) {
    const Holds h = holds_of(db, beds_of(db, room_id));
    if (h.highest_occupied > 0)
        throw Refused("Delete Not Allowed", "This room has occupied beds and cannot be deleted.");
    if (h.highest_booked > 0)
        throw Refused("Delete Not Allowed", "This room has booked beds and cannot be deleted.");
}

// Needs the caller's open transaction: without it, a failure halfway would leave some of the beds
// in place.
void insert_beds(SQLite::Database& db, std::int64_t room_id, const std::vector<std::int64_t>& numbers) {
    SQLite::Statement q(db, "INSERT INTO bed (room_id, bed_number, status) VALUES (?, ?, 'Available')");
    for (std::int64_t n : numbers) {
        q.bind(1, room_id);
        q.bind(2, n);
        q.exec();
        // A finished statement must be reset before it can take new values and run again for the
        // next bed.
        q.reset();
    }
}

}  // namespace

std::vector<RoomRow> list_rooms() {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(ROOM_SELECT) + "ORDER BY r.room_id");
    return read_rooms(q);
}

std::vector<RoomRow> search_rooms(const std::string& text) {
    auto db = store::connect_db();
    SQLite::Statement q(db, std::string(ROOM_SELECT) +
                                "WHERE r.room_number LIKE ?1 OR t.room_type LIKE ?1 ORDER BY r.room_id");
    q.bind(1, util::like_pattern(text));
    return read_rooms(q);
}

std::vector<RoomTypeChoice> room_type_choices() {
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT room_type_id, room_type FROM room_type ORDER BY room_type_id");
    std::vector<RoomTypeChoice> out;
    while (q.executeStep()) out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString()});
    return out;
}

std::optional<RoomDetails> find_room(std::int64_t room_id) {
    auto db = store::connect_db();
    SQLite::Statement q(
        db, "SELECT room_id, room_number, room_type_id, number_of_beds FROM room WHERE room_id = ?");
    q.bind(1, room_id);
    if (!q.executeStep()) return std::nullopt;
    return RoomDetails{q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                       q.getColumn(3).getInt64()};
}

// Returns nullopt for text that is not a whole number as well as for 0 and below. The upper limit
// is not tested here; add_room and update_room refuse a count above it.
std::optional<std::int64_t> parse_bed_count(const std::string& text) {
    auto n = util::parse_int(util::trim(text));
    if (!n || *n <= 0) return std::nullopt;
    return n;
}

namespace {
void check_bed_limit(std::int64_t bed_count) {
    if (bed_count > MAX_BEDS_PER_ROOM)
        throw Refused("Error", "A room can have at most " + std::to_string(MAX_BEDS_PER_ROOM) + " beds.");
}
}  // namespace

std::int64_t add_room(const std::string& room_number, std::int64_t room_type_id, std::int64_t bed_count) {
    check_bed_limit(bed_count);
    auto db = store::connect_db();
    SQLite::Transaction tx(db);
    SQLite::Statement q(db, "INSERT INTO room (room_number, room_type_id, number_of_beds) VALUES (?, ?, ?)");
    q.bind(1, room_number);
    q.bind(2, room_type_id);
    q.bind(3, bed_count);
    // A foreign key failure on this INSERT points to the room type, the one reference the new row
    // carries, for instance when the type was deleted while the dialog was open.
    try {
        q.exec();
    } catch (const SQLite::Exception& e) {
        if (is_foreign_key_failure(e)) throw Error("The chosen room type no longer exists.");
        throw;
    }
    // Read the id before the beds are inserted, because each of those inserts changes the
    // connection's last row id.
    const std::int64_t room_id = store::last_id(db);
    std::vector<std::int64_t> numbers;
    for (std::int64_t n = 1; n <= bed_count; ++n) numbers.push_back(n);
    insert_beds(db, room_id, numbers);
    tx.commit();
    return room_id;
}

void update_room(std::int64_t room_id, const std::string& room_number, std::int64_t room_type_id,
                 std::int64_t bed_count) {
    check_bed_limit(bed_count);
    auto db = store::connect_db();
    SQLite::Transaction tx(db);
    // Checked up front because a missing room would yield an empty bed list and pass the hold
    // checks below.
    if (!room_exists(db, room_id)) throw Error("This room no longer exists.");

    const std::vector<BedState> beds = beds_of(db, room_id);
    const Holds h = holds_of(db, beds);
    // The limit is the highest held number, not how many beds are held. With bed 5 alone occupied,
    // a count of 4 is refused and 5 is accepted.
    if (bed_count < h.highest_occupied) {
        const std::string n = std::to_string(h.highest_occupied);
        throw Refused("Edit Not Allowed", "This room has occupied beds up to bed number " + n +
                                              ".\nYou cannot reduce beds below " + n + ".");
    }
    if (bed_count < h.highest_booked) {
        const std::string n = std::to_string(h.highest_booked);
        throw Refused("Edit Not Allowed", "This room has booked beds up to bed number " + n +
                                              ".\nYou cannot reduce beds below " + n + ".");
    }

    SQLite::Statement up(
        db, "UPDATE room SET room_number = ?, room_type_id = ?, number_of_beds = ? WHERE room_id = ?");
    up.bind(1, room_number);
    up.bind(2, room_type_id);
    up.bind(3, bed_count);
    up.bind(4, room_id);
    try {
        up.exec();
    } catch (const SQLite::Exception& e) {
        if (is_foreign_key_failure(e)) throw Error("The chosen room type no longer exists.");
        throw;
    }

    // Fill the gaps in 1..count, so two beds of one room never share a number.
    std::set<std::int64_t> present;
    // This set comes from the beds as loaded before any change, and includes those numbered above
    // the new count.
    for (const auto& b : beds) present.insert(b.bed_number);
    std::vector<std::int64_t> missing;
    for (std::int64_t n = 1; n <= bed_count; ++n)
        if (!present.count(n)) missing.push_back(n);
    // Going from beds 1, 2, 4, 5 to a count of 4 inserts bed 3 here, and the DELETE below then
    // removes bed 5 if it is "Available". The two steps cannot touch the same bed, as one stays
    // within the count and the other works above it.
    insert_beds(db, room_id, missing);

    // A token-held bed can still have the status 'Available' and would match this condition. The
    // highest_booked check above is what keeps it from being deleted.
    SQLite::Statement del(db,
                          "DELETE FROM bed WHERE room_id = ? AND status = 'Available' AND bed_number > ?");
    del.bind(1, room_id);
    del.bind(2, bed_count);
    // A bed can be available now and still be named by older records. The foreign key then stops
    // the DELETE, and the rollback also undoes the room's new values and the added beds.
    try {
        del.exec();
    } catch (const SQLite::Exception& e) {
        if (is_foreign_key_failure(e))
            throw Error(
                "The room was not changed: allocations, bookings or fee rows still refer to a bed that "
                "the new bed count would remove.");
        throw;
    }
    tx.commit();
}

// Lets a page ask before it shows a confirmation. The answer can go stale, so delete_room repeats
// the test inside its transaction.
void check_room_deletable(std::int64_t room_id) {
    auto db = store::connect_db();
    refuse_if_held(db, room_id);
}

void delete_room(std::int64_t room_id) {
    auto db = store::connect_db();
    SQLite::Transaction tx(db);
    refuse_if_held(db, room_id);
    try {
        // Beds go before the room, so none of its bed rows still refers to it when the room itself
        // is deleted.
        SQLite::Statement beds(db, "DELETE FROM bed WHERE room_id = ?");
        beds.bind(1, room_id);
        beds.exec();
        SQLite::Statement room(db, "DELETE FROM room WHERE room_id = ?");
        room.bind(1, room_id);
        // This is where a missing room is noticed, since the hold check and the bed DELETE both
        // pass when there are no rows.
        if (room.exec() == 0) throw Error("This room no longer exists.");
    } catch (const SQLite::Exception& e) {
        if (is_foreign_key_failure(e))
            throw Error(
                "This room cannot be deleted: allocations, bookings or fee rows still refer to the room "
                "or its beds.");
        throw;
    }
    tx.commit();
}

}  // namespace bunkhold::catalogue

/*
 * Keeps the room types: listing, searching, adding, editing and deleting them. Dialog input
 * carries prices as text, and both writers parse the two prices before they open a connection, so
 * bad input never reaches the table. Deleting is the guarded operation: it counts the rooms that
 * use the type again inside its own transaction, whatever an earlier call to count_rooms_of_type
 * returned.
 */
#include "catalogue/room_types.h"

#include "catalogue/refused.h"
#include "store/db.h"
#include "util/clock.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::catalogue {

namespace {

// Reads columns by position, so both SELECT lists must keep this order. The search query has five
// columns and no created_date; with_created must be false there, because asking for column 5 would
// throw.
RoomTypeRow read_row(SQLite::Statement& q, bool with_created) {
    RoomTypeRow r;
    r.room_type_id = q.getColumn(0).getInt64();
    r.room_type = q.getColumn(1).getString();
    r.daily_price = q.getColumn(2).getDouble();
    r.monthly_price = q.getColumn(3).getDouble();
    r.description = q.getColumn(4).getString();
    if (with_created) r.created_date = q.getColumn(5).getString();
    return r;
}

struct Prices {
    double daily;
    double monthly;
};

// Daily is checked before monthly, so when both are bad the user is told about the daily price
// first.
Prices parse_prices(const RoomTypeInput& input) {
    auto daily = util::parse_amount(input.daily_price);
    if (!daily) throw Error("Daily price must be a number");
    auto monthly = util::parse_amount(input.monthly_price);
    if (!monthly) throw Error("Monthly price must be a number");
    return {*daily, *monthly};
}

}  // namespace

std::vector<RoomTypeRow> list_room_types() {
    auto db = store::connect_db();
    // Ids break ties between types made in the same second.
    SQLite::Statement q(
        db,
        "SELECT room_type_id, room_type, daily_price, monthly_price, description, created_date "
        "FROM room_type ORDER BY datetime(created_date) DESC, room_type_id DESC");
    std::vector<RoomTypeRow> out;
    while (q.executeStep()) out.push_back(read_row(q, true));
    return out;
}

std::vector<RoomTypeRow> search_room_types(const std::string& text) {
    auto db = store::connect_db();
    // One bind of ?1 serves four conditions. The prices are matched as text, so "50" finds both
    // 50.0 and 150.0.
    SQLite::Statement q(
        db,
        "SELECT room_type_id, room_type, daily_price, monthly_price, description FROM room_type "
        "WHERE room_type LIKE ?1 OR description LIKE ?1 OR CAST(daily_price AS TEXT) LIKE ?1 "
        "OR CAST(monthly_price AS TEXT) LIKE ?1 ORDER BY room_type_id");
    q.bind(1, util::like_pattern(text));
    std::vector<RoomTypeRow> out;
    while (q.executeStep()) out.push_back(read_row(q, false));
    return out;
}

std::int64_t add_room_type(const RoomTypeInput& input) {
    const Prices p = parse_prices(input);
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "INSERT INTO room_type (room_type, daily_price, monthly_price, description, created_date) "
        "VALUES (?, ?, ?, ?, ?)");
    q.bind(1, input.name);
    q.bind(2, p.daily);
    q.bind(3, p.monthly);
    q.bind(4, input.description);
    // The creation time is set here once; update_room_type leaves the column out, so an edit does
    // not move a type in the newest-first list.
    q.bind(5, util::now_utc());
    q.exec();
    return store::last_id(db);
}

void update_room_type(std::int64_t room_type_id, const RoomTypeInput& input) {
    const Prices p = parse_prices(input);
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "UPDATE room_type SET room_type = ?, daily_price = ?, monthly_price = ?, description = ? "
        "WHERE room_type_id = ?");
    q.bind(1, input.name);
    q.bind(2, p.daily);
    q.bind(3, p.monthly);
    q.bind(4, input.description);
    q.bind(5, room_type_id);
    // Matched rows count even if no value changed, so 0 can only mean that the id is gone.
    if (q.exec() == 0) throw Error("This room type no longer exists.");
}

std::int64_t count_rooms_of_type(std::int64_t room_type_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT COUNT(*) FROM room WHERE room_type_id = ?");
    q.bind(1, room_type_id);
    // COUNT(*) without grouping yields exactly one row, 0 for an unknown type, so the step's
    // result needs no check.
    q.executeStep();
    return q.getColumn(0).getInt64();
}

std::string delete_blocked_text(const std::string& name, std::int64_t room_count) {
    return "Cannot delete room type '" + name + "'.\n" + std::to_string(room_count) +
           " room(s) are already created using this room type.";
}

void delete_room_type(std::int64_t room_type_id, const std::string& name) {
    auto db = store::connect_db();
    // The count and the delete share one transaction, so no other connection can commit a new room
    // of this type between them. A throw before commit() rolls back when tx is destroyed.
    SQLite::Transaction tx(db);
    // Rooms cascade with their type, so a type must never go while a room still uses it.
    SQLite::Statement count(db, "SELECT COUNT(*) FROM room WHERE room_type_id = ?");
    count.bind(1, room_type_id);
    count.executeStep();
    const std::int64_t rooms = count.getColumn(0).getInt64();
    // The refusal quotes the fresh count, which may differ from the number the user saw when asked
    // to confirm.
    if (rooms > 0) throw refused("Delete Blocked", delete_blocked_text(name, rooms));
    SQLite::Statement del(db, "DELETE FROM room_type WHERE room_type_id = ?");
    del.bind(1, room_type_id);
    if (del.exec() == 0) throw Error("This room type no longer exists.");
    tx.commit();
}

}  // namespace bunkhold::catalogue

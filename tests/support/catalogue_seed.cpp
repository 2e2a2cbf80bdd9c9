/*
 * Puts rooms, beds and the rows that refer to them into the main database for tests. A room type
 * comes first, then a room with its beds, then allocations, tokens or bed states that point at
 * them. Rooms go in through the catalogue's own add_room; the other helpers write plain SQL on a
 * connection opened for that call, so callers pass ids and numbers between them and no database
 * handle.
 */
#include "support/catalogue_seed.h"

#include "catalogue/rooms.h"
#include "store/db.h"

namespace bunkhold::test {

std::int64_t seed_room_type(const std::string& name, double daily, double monthly) {
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "INSERT INTO room_type (room_type, daily_price, monthly_price, description, created_date) "
        "VALUES (?, ?, ?, '', '2026-01-01 00:00:00')");
    q.bind(1, name);
    q.bind(2, daily);
    q.bind(3, monthly);
    q.exec();
    // SQLite keeps the last inserted row id per connection, so it is read from the handle that did
    // the insert.
    return store::last_id(db);
}

std::int64_t seed_room(const std::string& number, std::int64_t room_type_id, std::int64_t beds) {
    return catalogue::add_room(number, room_type_id, beds);
}

std::int64_t bed_id_of(std::int64_t room_id, std::int64_t bed_number) {
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT bed_id FROM bed WHERE room_id = ? AND bed_number = ?");
    q.bind(1, room_id);
    q.bind(2, bed_number);
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// An UPDATE that matches no row is not an error in SQLite, so a wrong bed number passes silently
// and leaves the beds as they were.
void set_bed_status_raw(std::int64_t room_id, std::int64_t bed_number, const std::string& status) {
    auto db = store::connect_db();
    SQLite::Statement q(db, "UPDATE bed SET status = ? WHERE room_id = ? AND bed_number = ?");
    q.bind(1, status);
    q.bind(2, room_id);
    q.bind(3, bed_number);
    q.exec();
}

// Each call makes a new student and a new meal row. No statement here sets the bed's status, so a
// test that needs the bed to read "Occupied" also calls set_bed_status_raw.
std::int64_t seed_allocation(std::int64_t room_id, std::int64_t bed_number) {
    auto db = store::connect_db();
    db.exec("INSERT INTO student (full_name, father_name, gender) VALUES ('Ali', 'Raza', 'Male')");
    // Read before the meal goes in, as the next insert on this connection replaces the last id.
    const std::int64_t student = store::last_id(db);
    db.exec("INSERT INTO meal (meal_type, price) VALUES ('None', 0)");
    const std::int64_t meal = store::last_id(db);
    SQLite::Statement q(
        db,
        "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
        "expected_checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
        "payment_cycle) VALUES (?, ?, ?, ?, '2026-01-01', '2026-06-01', 'Active', 8000, 0, 0, "
        "'Monthly')");
    q.bind(1, student);
    q.bind(2, room_id);
    q.bind(3, bed_id_of(room_id, bed_number));
    q.bind(4, meal);
    q.exec();
    return store::last_id(db);
}

// The number comes from the row count: with two tokens stored the next is T3. Numbers stay
// distinct as long as a test deletes no token in between.
void seed_token(const std::string& bed_ids, const std::string& status) {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "INSERT INTO quick_booking (token_number, bed_ids, status, created_date) "
                        "VALUES ('T' || (SELECT COUNT(*) + 1 FROM quick_booking), ?, ?, '2026-01-01')");
    q.bind(1, bed_ids);
    q.bind(2, status);
    q.exec();
}

std::int64_t seed_user(const std::string& username, const std::string& role) {
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "INSERT INTO user (username, password, role, email, recovery_word, created_date) "
                        "VALUES (?, 'x', ?, 'a@b.c', 'w', '2026-01-01')");
    q.bind(1, username);
    q.bind(2, role);
    q.exec();
    return store::last_id(db);
}

}  // namespace bunkhold::test

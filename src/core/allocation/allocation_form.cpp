/*
 * Runs the queries behind the allocation forms' pick lists and builds the one-line labels shown
 * for their entries. Each loader prepares its own statement on the caller's connection, copies the
 * rows out and keeps nothing afterwards, so a result is a snapshot that later writes do not
 * change. Fields are filled by column position, which ties the order of every SELECT to the order
 * of the struct it fills. The room and bed loaders take an optional extra id, so that a form
 * editing a stay can still list a room or bed that is no longer open.
 */
#include "allocation/allocation_form.h"

#include "store/columns.h"
#include "util/money.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::allocation {

using store::text_or_empty;

namespace {

// The statement must have its parameters bound already and select id, full name and roll number in
// that order, as STUDENT_COLUMNS does.
std::vector<StudentChoice> read_students(SQLite::Statement& q) {
    std::vector<StudentChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2)});
    return out;
}

// The trailing space matters: callers append their WHERE clause directly.
constexpr const char* STUDENT_COLUMNS = "SELECT student_id, full_name, roll_number FROM student ";

}  // namespace

// ---- pick lists ----

std::string student_entry(const StudentChoice& s) {
    // An empty roll number is not left out: student 7 without one ends in "(ID: 7, Roll: )".
    return s.full_name + " (ID: " + std::to_string(s.student_id) + ", Roll: " + s.roll_number + ")";
}

std::vector<StudentChoice> load_inactive_students(SQLite::Database& db) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) + "WHERE status = 'Inactive' ORDER BY student_id");
    return read_students(q);
}

// instr compares plain text, so "%" or "_" in the term matches only itself, which LIKE would not
// do. SQLite's lower() folds ASCII letters only, and the term has to be folded as well for the two
// sides to meet.
std::vector<StudentChoice> search_inactive_students(SQLite::Database& db, const std::string& term) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) +
                                "WHERE status = 'Inactive' AND (instr(lower(full_name), ?1) > 0 "
                                "OR instr(lower(COALESCE(roll_number, '')), ?1) > 0) ORDER BY student_id");
    // ?1 stands in both conditions, so one bind serves the name and the roll number.
    q.bind(1, util::to_lower(term));
    return read_students(q);
}

std::optional<StudentChoice> load_student_choice(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(db, std::string(STUDENT_COLUMNS) + "WHERE student_id = ?");
    q.bind(1, student_id);
    auto rows = read_students(q);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// The braces below fill StudentDetails in declaration order; a column added to the SELECT must go
// in the same place in both.
std::optional<StudentDetails> load_student_details(SQLite::Database& db, std::int64_t student_id) {
    SQLite::Statement q(
        db,
        "SELECT student_id, full_name, college, roll_number, phone, email, status FROM student "
        "WHERE student_id = ?");
    q.bind(1, student_id);
    if (!q.executeStep()) return std::nullopt;
    return StudentDetails{q.getColumn(0).getInt64(), text_or_empty(q, 1), text_or_empty(q, 2),
                          text_or_empty(q, 3),       text_or_empty(q, 4), text_or_empty(q, 5),
                          text_or_empty(q, 6)};
}

std::string meal_entry(const MealChoice& m, const std::string& symbol) {
    return m.meal_type + " - " + util::money_symbol(symbol) + " " + util::real_text(m.price);
}

// A NULL price reads as 0, since SQLite converts NULL to 0.0 when a double is asked for.
std::vector<MealChoice> load_meal_choices(SQLite::Database& db) {
    SQLite::Statement q(db, "SELECT meal_id, meal_type, price FROM meal ORDER BY meal_id");
    std::vector<MealChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getDouble()});
    return out;
}

std::string room_type_entry(const RoomTypeChoice& t, const std::string& symbol) {
    return t.name + " - " + util::money_symbol(symbol) + " " + util::real_text(t.monthly_price) + "/month";
}

std::vector<RoomTypeChoice> load_room_type_choices(SQLite::Database& db) {
    SQLite::Statement q(
        db,
        "SELECT room_type_id, room_type, daily_price, monthly_price, description FROM room_type "
        "ORDER BY room_type_id");
    std::vector<RoomTypeChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getDouble(),
                       q.getColumn(3).getDouble(), text_or_empty(q, 4)});
    return out;
}

// The count is that of open beds, not the room's size: with two "Available", one "Booked" and one
// "Occupied" bed the entry says 3 beds.
std::string room_entry(const RoomChoice& r) {
    return "Room " + r.room_number + " - " + std::to_string(r.open_beds) + " beds (free or booked)";
}

// The bed status is tested in the join and not in WHERE, so a room without open beds survives as a
// group with a count of 0, and HAVING can then keep it when it is `also_room_id`. That room must
// still be of the requested type.
std::vector<RoomChoice> load_open_rooms(SQLite::Database& db, std::int64_t room_type_id,
                                        std::optional<std::int64_t> also_room_id) {
    SQLite::Statement q(
        db,
        "SELECT r.room_id, r.room_number, "
        "       COUNT(b.bed_id), r.number_of_beds "
        "FROM room r LEFT JOIN bed b ON b.room_id = r.room_id AND b.status IN ('Available', 'Booked') "
        "WHERE r.room_type_id = ?1 "
        "GROUP BY r.room_id HAVING COUNT(b.bed_id) > 0 OR r.room_id = ?2 "
        "ORDER BY r.room_id");
    q.bind(1, room_type_id);
    // Left unbound, ?2 is NULL and the comparison with it is never true, so only rooms with open
    // beds remain.
    if (also_room_id) q.bind(2, *also_room_id);
    std::vector<RoomChoice> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), text_or_empty(q, 1), q.getColumn(2).getInt64(),
                       q.getColumn(3).getInt64()});
    return out;
}

// The parentheses keep the room condition over both alternatives: `also_bed_id` is added whatever
// its status, but only when it lies in this room. As with the rooms, an unbound ?2 matches
// nothing.
std::vector<BedRow> load_open_beds(SQLite::Database& db, std::int64_t room_id,
                                   std::optional<std::int64_t> also_bed_id) {
    SQLite::Statement q(db,
                        "SELECT bed_id, bed_number, COALESCE(status, '') FROM bed "
                        "WHERE room_id = ?1 AND (status IN ('Available', 'Booked') OR bed_id = ?2) "
                        "ORDER BY bed_number, bed_id");
    q.bind(1, room_id);
    if (also_bed_id) q.bind(2, *also_bed_id);
    std::vector<BedRow> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2)});
    return out;
}

// The inner join yields no row for a bed whose room row is missing, so the caller never gets a
// location without a room.
std::optional<BedLocation> locate_bed(SQLite::Database& db, std::int64_t bed_id) {
    SQLite::Statement q(db,
                        "SELECT b.bed_id, r.room_id, r.room_number, r.room_type_id FROM bed b "
                        "JOIN room r ON r.room_id = b.room_id WHERE b.bed_id = ?");
    q.bind(1, bed_id);
    if (!q.executeStep()) return std::nullopt;
    return BedLocation{q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), text_or_empty(q, 2),
                       q.getColumn(3).getInt64()};
}

}  // namespace bunkhold::allocation

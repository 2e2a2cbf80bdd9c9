/*
 * Writes test rows through a connection the caller owns and hands back their rowids, which later
 * rows take as their links. Each single-row function prepares one INSERT, binds the struct's
 * fields by position, runs it and reads the rowid from the same connection. Parents therefore go
 * in before the rows that name them; insert_ground shows that order for a room with its beds. No
 * transaction is opened here, so grouping several inserts is up to the caller. A statement that
 * fails throws from SQLiteCpp, and no id comes back.
 */
#include "support/seed.h"

namespace bunkhold::test {

namespace {

// An empty optional is stored as NULL through the bind overload that takes only an index. An
// optional that holds an empty string is stored as empty text, so IS NULL still tells the two
// apart.
void bind_optional(SQLite::Statement& q, int index, const std::optional<std::string>& v) {
    if (v)
        q.bind(index, *v);
    else
        q.bind(index);
}

}  // namespace

Id insert_room_type(SQLite::Database& db, const RoomTypeRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO room_type (room_type, daily_price, monthly_price, description, created_date) "
        "VALUES (?, ?, ?, ?, ?)");
    // Positions count from 1 and follow the column list of the INSERT, so a column added in the
    // middle shifts each bind after it.
    q.bind(1, r.name);
    q.bind(2, r.daily_price);
    q.bind(3, r.monthly_price);
    q.bind(4, r.description);
    q.bind(5, r.created_date);
    q.exec();
    // SQLite keeps the last rowid per connection, so it has to be read from the same db before
    // another insert runs on it.
    return db.getLastInsertRowid();
}

// number_of_beds is only stored as a number. No bed rows are made for it; a test that needs them
// calls insert_bed or insert_ground.
Id insert_room(SQLite::Database& db, const RoomRow& r) {
    SQLite::Statement q(db, "INSERT INTO room (room_type_id, room_number, number_of_beds) VALUES (?, ?, ?)");
    q.bind(1, r.room_type_id);
    q.bind(2, r.room_number);
    q.bind(3, r.number_of_beds);
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_bed(SQLite::Database& db, const BedRow& r) {
    SQLite::Statement q(db, "INSERT INTO bed (room_id, bed_number, status) VALUES (?, ?, ?)");
    q.bind(1, r.room_id);
    q.bind(2, r.bed_number);
    q.bind(3, r.status);
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_meal(SQLite::Database& db, const MealRow& r) {
    SQLite::Statement q(db, "INSERT INTO meal (meal_type, price) VALUES (?, ?)");
    q.bind(1, r.meal_type);
    q.bind(2, r.price);
    q.exec();
    return db.getLastInsertRowid();
}

// Strings are bound as they are, so an empty phone becomes empty text here, while seed_student
// stores NULL for it.
Id insert_student(SQLite::Database& db, const StudentRow& r) {
    SQLite::Statement q(db,
                        "INSERT INTO student (full_name, father_name, gender, national_id, phone, status, "
                        "created_date) VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.full_name);
    q.bind(2, r.father_name);
    q.bind(3, r.gender);
    q.bind(4, r.national_id);
    q.bind(5, r.phone);
    q.bind(6, r.status);
    q.bind(7, r.created_date);
    q.exec();
    return db.getLastInsertRowid();
}

// The statement writes the allocation row alone. The bed's status and the student's status keep
// what their own rows were given, so a test about an occupied bed sets BedRow::status itself.
Id insert_allocation(SQLite::Database& db, const AllocationRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
        "expected_checkout_date, checkout_date, allocation_status, rent_amount, security_deposit, "
        "advance_paid, payment_cycle, created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.student_id);
    q.bind(2, r.room_id);
    q.bind(3, r.bed_id);
    q.bind(4, r.meal_id);
    q.bind(5, r.allocation_date);
    q.bind(6, r.expected_checkout_date);
    bind_optional(q, 7, r.checkout_date);
    q.bind(8, r.status);
    q.bind(9, r.rent_amount);
    q.bind(10, r.security_deposit);
    q.bind(11, r.advance_paid);
    q.bind(12, r.payment_cycle);
    // With allocation_date "2025-01-01" and no created_date the row gets "2025-01-01 09:00:00"; a
    // created_date that is given is stored unchanged.
    q.bind(13, r.created_date.value_or(r.allocation_date + " 09:00:00"));
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_charge_type(SQLite::Database& db, const ChargeTypeRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO charge_types (name, billing_type, default_amount, unit_label, is_active, "
        "is_mandatory, mandatory_cycle, auto_generate, created_date) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.name);
    q.bind(2, r.billing_type);
    q.bind(3, r.default_amount);
    q.bind(4, r.unit_label);
    q.bind(5, r.is_active);
    q.bind(6, r.is_mandatory);
    bind_optional(q, 7, r.mandatory_cycle);
    q.bind(8, r.auto_generate);
    q.bind(9, r.created_date);
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_student_charge(SQLite::Database& db, const StudentChargeRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO student_charges (allocation_id, charge_type_id, amount_per_unit, is_active, "
        "start_date, end_date, notes, created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.allocation_id);
    q.bind(2, r.charge_type_id);
    q.bind(3, r.amount_per_unit);
    q.bind(4, r.is_active);
    q.bind(5, r.start_date);
    // A charge without an end date is stored with NULL, not with empty text.
    bind_optional(q, 6, r.end_date);
    q.bind(7, r.notes);
    q.bind(8, r.created_date);
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_monthly_fee(SQLite::Database& db, const MonthlyFeeRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, status) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.student_id);
    q.bind(2, r.month);
    q.bind(3, r.year);
    q.bind(4, r.room_id);
    q.bind(5, r.amount);
    q.bind(6, r.type);
    q.bind(7, r.due_date);
    q.bind(8, r.status);
    q.exec();
    return db.getLastInsertRowid();
}

Id insert_daily_fee(SQLite::Database& db, const DailyFeeRow& r) {
    SQLite::Statement q(
        db,
        "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date, "
        "status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, r.student_id);
    q.bind(2, r.start_date);
    q.bind(3, r.end_date);
    q.bind(4, r.room_id);
    q.bind(5, r.amount);
    q.bind(6, r.type);
    q.bind(7, r.due_date);
    q.bind(8, r.status);
    q.exec();
    return db.getLastInsertRowid();
}

// The room needs the type's id and the beds need the room's id, which fixes the order of the first
// three steps; the meal depends on none of them.
Ground insert_ground(SQLite::Database& db, const RoomTypeRow& type, const MealRow& meal, int beds,
                     const std::string& room_number) {
    Ground g;
    g.room_type_id = insert_room_type(db, type);
    // The same count goes into number_of_beds and drives the loop below, so the stored number
    // matches the bed rows: beds = 4 gives beds numbered 1 to 4.
    g.room_id =
        insert_room(db, {.room_type_id = g.room_type_id, .room_number = room_number, .number_of_beds = beds});
    for (int i = 1; i <= beds; ++i) {
        Id bed = insert_bed(db, {.room_id = g.room_id, .bed_number = i});
        // Only the id of bed 1 is kept. A test that needs another bed looks it up by room_id and
        // bed_number.
        if (i == 1) g.first_bed_id = bed;
    }
    g.meal_id = insert_meal(db, meal);
    return g;
}

}  // namespace bunkhold::test

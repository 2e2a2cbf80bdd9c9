/*
 * Fills the meal and room type catalogues with starter rows when both are empty.
 * initialize_default_data opens the connection, asks is_first_run, and runs both inserts in one
 * transaction. The tables must exist already, because counting a missing one throws.
 */
#include "store/default_data.h"

#include <iostream>

#include "store/db.h"
#include "util/clock.h"

namespace bunkhold::store {

namespace {
struct DefaultMeal {
    const char* name;
    double price;
};
const DefaultMeal DEFAULT_MEALS[] = {
    {"None", 0.0},
    {"Breakfast - 1 Day", 5.0},
    {"Lunch - 1 Day", 10.0},
    {"Dinner - 1 Day", 10.0},
    {"Full Package - 1 Day", 25.0},
    {"Breakfast - 1 Month", 150.0},
    {"Lunch - 1 Month", 250.0},
    {"Dinner - 1 Month", 250.0},
    {"Full Package - 1 Month", 500.0},
};

struct DefaultRoomType {
    const char* name;
    double daily;
    double monthly;
    const char* description;
};
const DefaultRoomType DEFAULT_ROOM_TYPES[] = {
    {"Single Room", 500.0, 12000.0, "Private room for one person"},
    {"Double Room", 800.0, 18000.0, "Shared room for two persons"},
    {"Triple Room", 1000.0, 22000.0, "Shared room for three persons"},
    {"Dormitory", 300.0, 8000.0, "Multiple beds in one large room"},
};
}  // namespace

// Both must be empty: a catalogue emptied alone is not refilled while the other still has rows.
bool is_first_run(SQLite::Database& db) {
    return count_rows(db, "room_type") == 0 && count_rows(db, "meal") == 0;
}

void insert_default_meals(SQLite::Database& db) {
    SQLite::Statement q(db, "INSERT INTO meal (meal_type, price) VALUES (?, ?)");
    for (const auto& m : DEFAULT_MEALS) {
        q.bind(1, m.name);
        q.bind(2, m.price);
        q.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so
        // without this the second row would fail.
        q.reset();
    }
}

void insert_default_room_types(SQLite::Database& db) {
    SQLite::Statement q(db,
                        "INSERT INTO room_type (room_type, daily_price, monthly_price, description, created_date) "
                        "VALUES (?, ?, ?, ?, ?)");
    // Read once, so all the rows carry the same date even if midnight passes during the loop.
    const std::string today = util::today();
    for (const auto& t : DEFAULT_ROOM_TYPES) {
        q.bind(1, t.name);
        q.bind(2, t.daily);
        q.bind(3, t.monthly);
        q.bind(4, t.description);
        q.bind(5, today);
        q.exec();
        q.reset();
    }
}

void initialize_default_data() {
    SQLite::Database db = connect_db();
    if (is_first_run(db)) {
        std::cout << "🔹 First run detected. Inserting default data..." << std::endl;
        // Both sets are stored or neither. If the meals alone were kept after a failure, the next
        // start would no longer count as a first run and the room types would never be added.
        SQLite::Transaction tx(db);
        insert_default_meals(db);
        insert_default_room_types(db);
        tx.commit();
        std::cout << "✅ Default data inserted successfully!" << std::endl;
    } else {
        std::cout << "ℹ️ Default data already exists. Skipping..." << std::endl;
    }
}

}  // namespace bunkhold::store

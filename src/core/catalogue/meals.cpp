/*
 * Reads, searches and edits the meal plans in the meal table. Prices arrive as typed text and are
 * parsed before a connection is opened, so a bad price stops an add or an update with nothing
 * written. Update and delete learn from the affected row count whether the plan still exists, and
 * delete also turns a foreign key failure into a message for the user.
 */
#include "catalogue/meals.h"

#include "catalogue/refused.h"
#include "store/db.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::catalogue {

namespace {

std::vector<MealRow> read_meals(SQLite::Statement& q) {
    std::vector<MealRow> out;
    while (q.executeStep())
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getDouble()});
    return out;
}

// The parser reports bad text as an empty optional, which becomes the Error that both add_meal and
// update_meal pass on to their callers.
double parse_price(const std::string& price) {
    auto v = util::parse_amount(price);
    if (!v) throw Error("Price must be a number");
    return *v;
}

}  // namespace

std::vector<MealRow> list_meals() {
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT meal_id, meal_type, price FROM meal ORDER BY meal_id");
    return read_meals(q);
}

std::vector<MealRow> search_meals(const std::string& keyword) {
    auto db = store::connect_db();
    // The numbered parameter ?1 appears twice, so a single bind supplies the pattern for both the
    // name and the price.
    SQLite::Statement q(db,
                        "SELECT meal_id, meal_type, price FROM meal "
                        "WHERE meal_type LIKE ?1 OR CAST(price AS TEXT) LIKE ?1 ORDER BY meal_id");
    q.bind(1, util::like_pattern(keyword));
    return read_meals(q);
}

std::int64_t add_meal(const std::string& meal_type, const std::string& price) {
    const double value = parse_price(price);
    auto db = store::connect_db();
    SQLite::Statement q(db, "INSERT INTO meal (meal_type, price) VALUES (?, ?)");
    q.bind(1, meal_type);
    q.bind(2, value);
    q.exec();
    // SQLite tracks the last inserted row id per connection, so this must use the connection that
    // ran the INSERT.
    return store::last_id(db);
}

void update_meal(std::int64_t meal_id, const std::string& meal_type, const std::string& price) {
    const double value = parse_price(price);
    auto db = store::connect_db();
    SQLite::Statement q(db, "UPDATE meal SET meal_type = ?, price = ? WHERE meal_id = ?");
    q.bind(1, meal_type);
    q.bind(2, value);
    q.bind(3, meal_id);
    // SQLite counts matched rows even when the new values equal the old ones, so 0 means the id
    // was not found, not that nothing differed.
    if (q.exec() == 0) throw Error("This meal plan no longer exists.");
}

void delete_meal(std::int64_t meal_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db, "DELETE FROM meal WHERE meal_id = ?");
    q.bind(1, meal_id);
    try {
        if (q.exec() == 0) throw Error("This meal plan no longer exists.");
    } catch (const SQLite::Exception& e) {
        // Only a foreign key failure gets the friendly text; other database errors go on
        // unchanged.
        if (is_foreign_key_failure(e))
            throw Error("This meal plan cannot be deleted: allocations or bookings still use it.");
        throw;
    }
}

}  // namespace bunkhold::catalogue

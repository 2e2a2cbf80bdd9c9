/*
 * Stores, lists, searches, changes and deletes expense rows in the main database. Each function
 * that touches the database opens its own connection for that one call, so no state is shared
 * between calls. Both reading paths put their own clause after one common SELECT and turn the
 * result into rows with the same reader. Adding and updating check the typed price before they
 * connect, so a bad price leaves the table untouched.
 */
#include "expenses/expenses.h"

#include "store/db.h"
#include "util/date.h"
#include "util/error.h"
#include "util/money.h"
#include "util/text.h"

namespace bunkhold::expenses {

namespace {

// The column order is a contract with read_expenses, which reads by position. A NULL description
// or date comes back as empty text, and the trailing space lets callers append their clause
// directly.
const char* const EXPENSE_SELECT =
    "SELECT expense_id, expense_type, expense_category, COALESCE(expense_description, ''), price, "
    "COALESCE(created_date, '') FROM expenses ";

std::vector<ExpenseRow> read_expenses(SQLite::Statement& q) {
    std::vector<ExpenseRow> out;
    while (q.executeStep()) {
        out.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                       q.getColumn(3).getString(), q.getColumn(4).getDouble(), q.getColumn(5).getString()});
    }
    return out;
}

}  // namespace

std::optional<std::int64_t> find_user_id(const std::string& username) {
    if (username.empty()) return std::nullopt;
    auto db = store::connect_db();
    SQLite::Statement q(db, "SELECT user_id FROM user WHERE username = ?");
    q.bind(1, username);
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt64();
}

std::vector<ExpenseRow> list_expenses() {
    auto db = store::connect_db();
    // Expenses of the same date come with the highest id first, so their order is stable.
    SQLite::Statement q(db, std::string(EXPENSE_SELECT) + "ORDER BY created_date DESC, expense_id DESC");
    return read_expenses(q);
}

std::vector<ExpenseRow> search_expenses(const std::string& keyword) {
    auto db = store::connect_db();
    // ?1 stands in all five places, so one bind serves them. A NULL description matches nothing
    // but does not stop the row from matching on another column.
    SQLite::Statement q(db, std::string(EXPENSE_SELECT) +
                                "WHERE expense_type LIKE ?1 OR expense_category LIKE ?1 "
                                "OR expense_description LIKE ?1 OR CAST(price AS TEXT) LIKE ?1 "
                                "OR created_date LIKE ?1");
    q.bind(1, util::like_pattern(keyword));
    return read_expenses(q);
}

double parse_price(const std::string& price) {
    auto v = util::parse_amount(price);
    if (!v) throw Error("Price must be a number");
    return *v;
}

std::int64_t add_expense(std::optional<std::int64_t> user_id, const ExpenseInput& input) {
    const double price = parse_price(input.price);
    util::typed_date(input.created_date);
    // Checked after the price, so when both are wrong the price error is the one reported.
    if (!user_id) throw Error("The expense was not saved: no user account is linked to this page.");
    auto db = store::connect_db();
    SQLite::Statement q(db,
                        "INSERT INTO expenses (user_id, expense_type, expense_category, expense_description, "
                        "price, created_date) VALUES (?, ?, ?, ?, ?, ?)");
    q.bind(1, *user_id);
    q.bind(2, input.expense_type);
    q.bind(3, input.expense_category);
    q.bind(4, input.expense_description);
    q.bind(5, price);
    q.bind(6, input.created_date);
    q.exec();
    // Must use the connection that did the insert, as SQLite keeps the last row id per connection.
    return store::last_id(db);
}

void update_expense(std::int64_t expense_id, const ExpenseInput& input) {
    const double price = parse_price(input.price);
    util::typed_date(input.created_date);
    auto db = store::connect_db();
    SQLite::Statement q(
        db,
        "UPDATE expenses SET expense_type = ?, expense_category = ?, expense_description = ?, "
        "price = ?, created_date = ? WHERE expense_id = ?");
    q.bind(1, input.expense_type);
    q.bind(2, input.expense_category);
    q.bind(3, input.expense_description);
    q.bind(4, price);
    q.bind(5, input.created_date);
    q.bind(6, expense_id);
    // SQLite counts a matched row as changed even when its values stay the same, so 0 means that
    // no row has this id.
    if (q.exec() == 0) throw Error("This expense no longer exists.");
}

void delete_expense(std::int64_t expense_id) {
    auto db = store::connect_db();
    SQLite::Statement q(db, "DELETE FROM expenses WHERE expense_id = ?");
    q.bind(1, expense_id);
    if (q.exec() == 0) throw Error("This expense no longer exists.");
}

}  // namespace bunkhold::expenses

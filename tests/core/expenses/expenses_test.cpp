/*
 * Checks how expenses are added, listed, searched, changed and deleted, and which input is
 * refused. Each test seeds the user it books expenses to and works through the expenses functions;
 * the second one also reads the table directly to see what was stored. The input helper supplies
 * the fields that the tests have in common.
 */
#include <gtest/gtest.h>

#include "expenses/expenses.h"
#include "support/catalogue_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/error.h"

using namespace bunkhold;

namespace {

using Expenses = test::AppTest;

expenses::ExpenseInput input(const std::string& category, const std::string& price, const std::string& date,
                             const std::string& description = "") {
    // Filled by position: the fixed "Monthly" comes first, and the description goes before price
    // and date, unlike in the parameter list.
    return {"Monthly", category, description, price, date};
}

TEST_F(Expenses, ListNewestDateFirstAndSearchEveryColumn) {
    const auto user = test::seed_user("admin");
    EXPECT_EQ(expenses::find_user_id("admin"), user);
    EXPECT_FALSE(expenses::find_user_id("ghost"));
    EXPECT_FALSE(expenses::find_user_id(""));

    expenses::add_expense(user, input("Food", "200", "2026-03-01"));
    expenses::add_expense(user, input("Gas", "1500", "2025-12-31"));
    expenses::add_expense(user, input("Maintenance", "80", "2026-03-04", "Fixed the GAS heater"));
    auto list = expenses::list_expenses();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].created_date, "2026-03-04");
    EXPECT_EQ(list[2].created_date, "2025-12-31");

    // Search ignores case, so "gas" finds the Gas category and the GAS in a description. The price
    // is matched as the text of a real number: the entry given as 1500 is found by 1500.0.
    EXPECT_EQ(expenses::search_expenses("gas").size(), 2u);
    EXPECT_EQ(expenses::search_expenses("1500.0").size(), 1u);
    EXPECT_EQ(expenses::search_expenses("2026-03").size(), 2u);
    EXPECT_EQ(expenses::search_expenses("monthly").size(), 3u);
    EXPECT_EQ(expenses::search_expenses("").size(), 3u);
}

TEST_F(Expenses, BadPriceOrMissingUserSavesNothing) {
    const auto user = test::seed_user("admin");
    EXPECT_THROW(expenses::add_expense(user, input("Gas", "12,5", "2026-03-01")), Error);
    EXPECT_THROW(expenses::add_expense(std::nullopt, input("Gas", "12", "2026-03-01")), Error);
    EXPECT_THROW(expenses::add_expense(user, input("Gas", "12", "2026-02-30")), InputError);
    // Counting after the three refused calls shows that a throw leaves no row behind.
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM expenses"), 0);

    const auto id = expenses::add_expense(user, input("Gas", "12", "2026-03-01"));
    try {
        expenses::update_expense(id, input("Food", "", "2026-03-02"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Price must be a number");
    }
    EXPECT_THROW(expenses::update_expense(id, input("Gas", "12", "2026-04-31")), InputError);
    // An empty category is accepted, while the empty price above is refused.
    expenses::update_expense(id, input("", "13.5", "2026-03-02", "note"));
    EXPECT_EQ(test::rows(db, "SELECT user_id, expense_category, price, created_date FROM expenses"),
              (std::vector<std::vector<std::string>>{{std::to_string(user), "", "13.5", "2026-03-02"}}));
    expenses::delete_expense(id);
    EXPECT_THROW(expenses::delete_expense(id), Error);
    EXPECT_THROW(expenses::update_expense(id, input("Gas", "1", "2026-03-02")), Error);
}

}  // namespace

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bunkhold::expenses {

inline const std::vector<std::string> EXPENSE_TYPES = {"Daily", "Weekly", "Monthly", "Yearly"};
// The fixed categories; "Other" stands for a category typed by the user.
inline const std::vector<std::string> EXPENSE_CATEGORIES = {"Electricity", "Gas", "Food", "Maintenance"};

struct ExpenseRow {
    std::int64_t expense_id = 0;
    std::string expense_type;
    std::string expense_category;
    std::string expense_description;
    double price = 0;
    std::string created_date;  // the expense's own date, YYYY-MM-DD
};

// What the add and edit dialogs hand over; the price as typed.
struct ExpenseInput {
    std::string expense_type;
    std::string expense_category;
    std::string expense_description;
    std::string price;
    std::string created_date;
};

// The id of the user with that name; none for an empty or unknown name.
std::optional<std::int64_t> find_user_id(const std::string& username);

// Every expense, newest expense date first.
std::vector<ExpenseRow> list_expenses();
// Expenses whose type, category, description, price (as stored text) or date contains `keyword`.
std::vector<ExpenseRow> search_expenses(const std::string& keyword);

// Throws Error "Price must be a number" unless the price reads as a decimal number.
double parse_price(const std::string& price);

// Inserts an expense for the user and returns its id. Throws Error for a bad price or a missing user.
std::int64_t add_expense(std::optional<std::int64_t> user_id, const ExpenseInput& input);
// Rewrites type, category, description, price and date; the user stays. Throws Error for a bad price or
// an expense that is gone.
void update_expense(std::int64_t expense_id, const ExpenseInput& input);
// Throws Error when the expense is gone.
void delete_expense(std::int64_t expense_id);

}  // namespace bunkhold::expenses

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bunkhold::catalogue {

struct MealRow {
    std::int64_t meal_id = 0;
    std::string meal_type;
    double price = 0;
};

// Every meal plan in id order.
std::vector<MealRow> list_meals();
// Plans whose name or price (as stored text, 150 -> "150.0") contains `keyword`, in id order.
std::vector<MealRow> search_meals(const std::string& keyword);

// Inserts a plan and returns its id; throws Error "Price must be a number" when the price does not read
// as one (blanks around it allowed).
std::int64_t add_meal(const std::string& meal_type, const std::string& price);
// Rewrites a plan's name and price; throws Error for a price that is not a number or a plan that is gone.
void update_meal(std::int64_t meal_id, const std::string& meal_type, const std::string& price);
// Deletes a plan; throws Error when allocations or bookings still use it or it is gone.
void delete_meal(std::int64_t meal_id);

}  // namespace bunkhold::catalogue

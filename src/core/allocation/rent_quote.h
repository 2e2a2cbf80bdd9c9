#pragma once

#include <optional>
#include <string>

#include "util/cycle.h"

// The money of a stay as every allocation form shows and saves it: the room rent for a cycle, the days of
// a daily stay, the total with its deposit and meal plan, and the rent an allocation row stores. The forms
// ask for each figure here and never work one out themselves.
namespace bunkhold::allocation {

struct RoomPrices {
    double daily = 0;
    double monthly = 0;
};

// Days of a daily stay from its dates, at least one; nothing when a date does not read or the check-out
// comes before the start.
std::optional<long> stay_days_between(const std::string& from, const std::string& until);
// The check-out of a daily stay of `days` days from `from`; nothing when the date does not read.
std::optional<std::string> checkout_after(const std::string& from, long days);

// The room's rent for a stay: the monthly price, or the daily price for each day.
double room_rent(util::Cycle cycle, const RoomPrices& prices, long days);
// The rent an allocation row stores for these choices: the room rent with the meal plan's price once.
double stored_rent(util::Cycle cycle, const RoomPrices& prices, long days, double meal_price);

// The form's money fields as typed.
struct QuoteInput {
    util::Cycle cycle = util::Cycle::Monthly;
    std::string rent;  // the room rent of the whole stay
    std::string deposit;
    std::string stay_days;  // read on the Daily cycle only; below one counts as one
    double meal_price = 0;
    double advance = 0;  // already paid on a booking
};

struct RentQuote {
    double rent = 0;
    double deposit = 0;
    long days = 1;           // 1 on the Monthly cycle
    double meal_charge = 0;  // the meal plan's price for each day (Daily) or once (Monthly)
    double total = 0;        // rent + deposit + meal charge
    double due_now = 0;      // the total less the advance; may be below 0
    double rent_amount = 0;  // as an allocation row stores it: the rent with the meal plan's price once
};

// Nothing when a field cannot be read as a number.
std::optional<RentQuote> quote_rent(const QuoteInput& in);
// As quote_rent, but a field that cannot be read throws bunkhold::Error naming it.
RentQuote quote_rent_or_throw(const QuoteInput& in);

// A money field as typed (blanks around it allowed); throws bunkhold::Error naming the field otherwise.
double read_amount(const std::string& text, const std::string& field);

}  // namespace bunkhold::allocation

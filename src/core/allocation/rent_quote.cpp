/*
 * Does the arithmetic of a stay's price from room prices, dates and the text typed in a form,
 * without touching the database. Both public quote functions go through one internal quote, which
 * reads the fields in a fixed order and stops at the first bad one; they differ only in how they
 * report it. Day counts below one are raised to one wherever they are used.
 */
#include "allocation/rent_quote.h"

#include <algorithm>

#include "util/date.h"
#include "util/error.h"
#include "util/text.h"

namespace bunkhold::allocation {

std::optional<long> stay_days_between(const std::string& from, const std::string& until) {
    const auto a = util::Date::parse(from);
    const auto b = util::Date::parse(until);
    if (!a || !b || *b < *a) return std::nullopt;
    // From 10 March to 10 March is 0 days, raised to 1.
    return std::max(a->days_until(*b), 1L);
}

std::optional<std::string> checkout_after(const std::string& from, long days) {
    const auto a = util::Date::parse(from);
    if (!a) return std::nullopt;
    return a->add_days(std::max(days, 1L)).str();
}

double room_rent(util::Cycle cycle, const RoomPrices& prices, long days) {
    if (cycle == util::Cycle::Daily) return prices.daily * double(std::max(days, 1L));
    return prices.monthly;
}

double stored_rent(util::Cycle cycle, const RoomPrices& prices, long days, double meal_price) {
    return room_rent(cycle, prices, days) + meal_price;
}

namespace {

// The quote, or the name of the first field that does not read.
std::optional<RentQuote> quote(const QuoteInput& in, std::string* bad_field) {
    auto fail = [bad_field](const char* field) {
        if (bad_field) *bad_field = field;
        return std::nullopt;
    };
    const auto rent = util::parse_double(util::trim(in.rent));
    if (!rent) return fail("Rent Amount");
    const auto deposit = util::parse_double(util::trim(in.deposit));
    if (!deposit) return fail("Security Deposit");
    RentQuote q;
    q.rent = *rent;
    q.deposit = *deposit;
    if (in.cycle == util::Cycle::Daily) {
        const auto days = util::parse_int(util::trim(in.stay_days));
        if (!days) return fail("Stay Days");
        q.days = long(std::max<long long>(*days, 1));
    }
    // Daily, 3 days, rent 300, deposit 100, meal price 50, advance 50: the meal charge is 150, the
    // total 550 and due_now 500, while rent_amount is 350.
    q.meal_charge = in.meal_price * double(q.days);
    q.total = q.rent + q.deposit + q.meal_charge;
    q.due_now = q.total - in.advance;
    q.rent_amount = q.rent + in.meal_price;
    return q;
}

}  // namespace

std::optional<RentQuote> quote_rent(const QuoteInput& in) {
    return quote(in, nullptr);
}

RentQuote quote_rent_or_throw(const QuoteInput& in) {
    std::string field;
    auto q = quote(in, &field);
    if (q) return *q;
    // Compares with the names that quote passes to fail, so the two must change together; a name
    // not listed here would show the deposit's text.
    const std::string& typed = field == "Rent Amount" ? in.rent
                               : field == "Stay Days" ? in.stay_days
                                                      : in.deposit;
    if (field == "Stay Days") throw Error("Stay Days must be a whole number, not '" + typed + "'.");
    throw Error(field + " must be a number, not '" + typed + "'.");
}

double read_amount(const std::string& value, const std::string& field) {
    auto v = util::parse_double(util::trim(value));
    if (!v) throw Error(field + " must be a number, not '" + value + "'.");
    return *v;
}

}  // namespace bunkhold::allocation

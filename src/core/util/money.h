#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// Money is a double as stored; compare and show it rounded to cents.
double round_cents(double amount);
bool money_equal(double a, double b);

// The largest amount, either way, that a form accepts.
inline constexpr double MAX_AMOUNT = 999'999'999.99;

enum class AmountSign { NonNegative, AllowNegative };

// An amount typed in a form: plain decimal notation (see parse_double; blanks around it ignored), at most
// MAX_AMOUNT in size, with a leading "-" only when `sign` allows it. Anything else gives nullopt.
std::optional<double> parse_amount(const std::string& text, AmountSign sign = AmountSign::NonNegative);

// "1,234.50"
std::string grouped(double amount);
// "1234.50"
std::string plain(double amount);
// "1,235"
std::string whole(double amount);

// The symbol as a money text puts it before the amount. A symbol of a right-to-left script ("؋", "د.إ")
// would take the digits after it into its own run and be drawn right of them ("0.00 ؋"); it is given an
// isolate of its own behind a left-to-right mark, so that the text reads symbol, blank, amount from the
// left whatever its surroundings. Any other symbol comes back as it is.
std::string money_symbol(const std::string& symbol);

// "{symbol} 1,234.50" with the current currency symbol passed in (through money_symbol).
std::string money(const std::string& symbol, double amount);
// "{symbol} 1234.50"
std::string money_plain(const std::string& symbol, double amount);
// "{symbol} 1,235"
std::string money_whole(const std::string& symbol, double amount);

}  // namespace bunkhold::util

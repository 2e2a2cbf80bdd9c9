#pragma once

#include <string>

namespace bunkhold::util {

// Money is a double as stored; compare and show it rounded to cents.
double round_cents(double amount);
bool money_equal(double a, double b);

// "1,234.50"
std::string grouped(double amount);
// "1234.50"
std::string plain(double amount);
// "1,235"
std::string whole(double amount);

// "{symbol} 1,234.50" with the current currency symbol passed in.
std::string money(const std::string& symbol, double amount);
// "{symbol} 1234.50"
std::string money_plain(const std::string& symbol, double amount);
// "{symbol} 1,235"
std::string money_whole(const std::string& symbol, double amount);

}  // namespace bunkhold::util

#pragma once

#include <array>
#include <string>

namespace bunkhold::session {

struct CurrencyOption {
    const char* country;
    const char* code;
    const char* symbol;
};

// 193 countries sorted by name, each with its ISO 4217 currency code and usual symbol.
extern const std::array<CurrencyOption, 193> CURRENCY_OPTIONS;

// The currency state, mirrored in app_settings.
struct CurrencyState {
    std::string currency_symbol = "Rs";
    std::string currency_code = "PKR";
    std::string country = "Pakistan";
};

CurrencyState& currency_state();

// The symbol at the moment of the call.
std::string get_currency();

// Loads the three keys that are stored; a missing key leaves its value. Prints and keeps going on error.
void load_currency_from_db();

// Stores the three keys, then sets the state. Throws when nothing could be stored (state unchanged).
void save_currency_to_db(const std::string& new_country, const std::string& new_code,
                         const std::string& new_symbol);

const CurrencyOption* find_currency_option(const std::string& country);

}  // namespace bunkhold::session

#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

// The two booking settings: how many digits a new token has, and the advance the booking windows start from.
namespace bunkhold::bookings {

inline constexpr const char* TOKEN_LENGTH_KEY = "quick_booking_token_length";
inline constexpr const char* DEFAULT_ADVANCE_KEY = "quick_booking_default_advance";
inline constexpr int DEFAULT_TOKEN_LENGTH = 6;
inline constexpr int MIN_TOKEN_LENGTH = 3;
inline constexpr int MAX_TOKEN_LENGTH = 16;

// One app_settings value, creating the table when missing; the default for a missing key or any error.
// Without a connection it opens its own.
std::string get_setting(SQLite::Database& db, const std::string& key, const std::string& fallback = "");
std::string get_setting(const std::string& key, const std::string& fallback = "");

// The stored token length clamped to 3..16; 6 when missing or not a whole number ("abc", "7.0").
int get_token_length(SQLite::Database& db);
int get_token_length();
// The stored default advance; 0 when missing, empty or not a number. Not clamped: only the settings tab
// writes it, never below 0.
double get_default_advance(SQLite::Database& db);
double get_default_advance();

// A typed token length as it is saved: empty counts as 6, not a whole number becomes 6, then 3..16.
int clamp_token_length(const std::string& typed);
// A typed default advance as the stored text: "0" for a negative or unreadable amount, otherwise the
// number's decimal text ("500.0"; an empty field is 0, so "0.0").
std::string clean_default_advance(const std::string& typed);

struct SavedBookingSettings {
    int token_length = DEFAULT_TOKEN_LENGTH;
    std::string default_advance;
};
// Cleans both typed values and upserts them together on the caller's connection. Throws database errors
// with nothing saved.
SavedBookingSettings save_booking_settings(SQLite::Database& db, const std::string& token_length,
                                           const std::string& default_advance);

}  // namespace bunkhold::bookings

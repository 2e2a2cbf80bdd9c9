#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

// Booking tokens: `length` decimal digits, the first never "0", handed out once across walk-in tokens
// (quick_booking.token_number) and student bookings (booking.booking_token).
namespace bunkhold::bookings {

inline constexpr const char* TOKEN_SPACE_EXHAUSTED_TEXT =
    "Token space exhausted — raise the token length in Settings.";

// Whether any walk-in token or student booking already carries the token.
bool token_taken(SQLite::Database& db, const std::string& token);

// A token of `length` digits (clamped to 3..16) that no stored row carries. Up to 100 random draws; after
// that the free token next to a random one, so a nearly full space still yields one. Throws Refusal with
// TOKEN_SPACE_EXHAUSTED_TEXT when every token of that length is taken. Run it inside the transaction that
// stores the token, so nothing can take it in between.
std::string generate_unique_token(SQLite::Database& db, int length);

}  // namespace bunkhold::bookings

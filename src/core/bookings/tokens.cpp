#include "bookings/tokens.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "bookings/booking_settings.h"
#include "bookings/refusal.h"
#include "util/random.h"

namespace bunkhold::bookings {

bool token_taken(SQLite::Database& db, const std::string& token) {
    SQLite::Statement q(db,
                        "SELECT EXISTS (SELECT 1 FROM quick_booking WHERE token_number = ?1) "
                        "OR EXISTS (SELECT 1 FROM booking WHERE booking_token = ?1)");
    q.bind(1, token);
    q.executeStep();
    return q.getColumn(0).getInt() != 0;
}

namespace {

std::string draw(int length) {
    std::string token = util::random_digits(length);
    if (token[0] == '0') token[0] = char('0' + util::random_int(1, 9));
    return token;
}

std::uint64_t power_of_ten(int n) {
    std::uint64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Stored tokens of this length in the token form; only these can stand in a new token's way.
std::uint64_t tokens_in_space(SQLite::Database& db, int length) {
    SQLite::Statement q(db,
                        "SELECT COUNT(DISTINCT t) FROM ("
                        "SELECT token_number AS t FROM quick_booking UNION ALL "
                        "SELECT booking_token FROM booking WHERE booking_token IS NOT NULL) "
                        "WHERE length(t) = ? AND t GLOB '[1-9]*' AND t NOT GLOB '*[^0-9]*'");
    q.bind(1, length);
    q.executeStep();
    return std::uint64_t(q.getColumn(0).getInt64());
}

}  // namespace

std::string generate_unique_token(SQLite::Database& db, int length) {
    length = std::clamp(length, MIN_TOKEN_LENGTH, MAX_TOKEN_LENGTH);
    std::string candidate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        candidate = draw(length);
        if (!token_taken(db, candidate)) return candidate;
    }
    // The space is crowded. Walking up from the last draw, each step either finds a free token or passes a
    // taken one, so the walk ends within (taken tokens + 1) steps.
    const std::uint64_t low = power_of_ten(length - 1);
    const std::uint64_t size = power_of_ten(length) - low;
    const std::uint64_t taken = tokens_in_space(db, length);
    if (taken >= size) throw Refusal(Refusal::Box::Error, "Error", TOKEN_SPACE_EXHAUSTED_TEXT);
    std::uint64_t value = low;
    std::from_chars(candidate.data(), candidate.data() + candidate.size(), value);
    const std::uint64_t offset = value - low;
    for (std::uint64_t step = 0; step <= taken; ++step) {
        const std::string token = std::to_string(low + (offset + step) % size);
        if (!token_taken(db, token)) return token;
    }
    throw Refusal(Refusal::Box::Error, "Error", TOKEN_SPACE_EXHAUSTED_TEXT);
}

}  // namespace bunkhold::bookings

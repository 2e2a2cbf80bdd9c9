/*
 * Reads and saves the two booking settings as text in the application's settings table. Reads go
 * through get_setting, which turns a missing key or an exception into the fallback text, and a
 * small parser then makes a number of it, so a bad stored value does not stop a booking. Saves
 * clean the typed text first and write both values in one transaction.
 */
#include "bookings/booking_settings.h"

#include <algorithm>

#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::bookings {

// Even a read can create the table, so the connection should be writable; on one that is not, a
// failure there yields the fallback too.
std::string get_setting(SQLite::Database& db, const std::string& key, const std::string& fallback) {
    try {
        store::ensure_app_settings(db);
        return store::read_setting(db, key).value_or(fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string get_setting(const std::string& key, const std::string& fallback) {
    try {
        SQLite::Database db = store::connect_direct();
        return get_setting(db, key, fallback);
    } catch (const std::exception&) {
        return fallback;
    }
}

namespace {
// Text that does not parse gives 6, while a number out of range moves to the nearest limit: "2"
// gives 3 and "40" gives 16.
int token_length_of(const std::string& stored) {
    const auto v = util::parse_int(util::trim(stored));
    if (!v) return DEFAULT_TOKEN_LENGTH;
    return int(std::clamp<long long>(*v, MIN_TOKEN_LENGTH, MAX_TOKEN_LENGTH));
}
double advance_of(const std::string& stored) {
    const std::string t = util::trim(stored);
    if (t.empty()) return 0;
    return util::parse_double(t).value_or(0);
}
}  // namespace

int get_token_length(SQLite::Database& db) {
    return token_length_of(get_setting(db, TOKEN_LENGTH_KEY, "6"));
}
int get_token_length() {
    return token_length_of(get_setting(TOKEN_LENGTH_KEY, "6"));
}
double get_default_advance(SQLite::Database& db) {
    return advance_of(get_setting(db, DEFAULT_ADVANCE_KEY, "0"));
}
double get_default_advance() {
    return advance_of(get_setting(DEFAULT_ADVANCE_KEY, "0"));
}

int clamp_token_length(const std::string& typed) {
    const std::string t = util::trim(typed);
    return t.empty() ? DEFAULT_TOKEN_LENGTH : token_length_of(t);
}

std::string clean_default_advance(const std::string& typed) {
    const std::string t = util::trim(typed);
    const auto v = t.empty() ? std::optional<double>(0.0) : util::parse_double(t);
    if (!v || *v < 0) return "0";
    return util::real_text(*v + 0.0);  // "-0" is saved as 0
}

SavedBookingSettings save_booking_settings(SQLite::Database& db, const std::string& token_length,
                                           const std::string& default_advance) {
    SavedBookingSettings saved{clamp_token_length(token_length), clean_default_advance(default_advance)};
    // SQLite does not nest transactions, so the caller must not have one open. If the second write
    // throws, the destructor rolls back the first.
    SQLite::Transaction tx(db);
    store::write_setting(db, TOKEN_LENGTH_KEY, std::to_string(saved.token_length));
    store::write_setting(db, DEFAULT_ADVANCE_KEY, saved.default_advance);
    tx.commit();
    return saved;
}

}  // namespace bunkhold::bookings

#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/date.h"

// What holds a bed before anybody lives in it, as the allocation forms' bed choice reads it, and what an
// allocation does to a walk-in token holding its bed.
namespace bunkhold::allocation {

// The ids of a stored bed list ("12,13,20"): empty pieces and pieces that are not ids are skipped.
std::vector<std::int64_t> parse_bed_ids(const std::string& bed_ids);

// A bed an allocation took from under an "Active" token leaves the token's bed list; the token keeps its
// other beds and its advance, and only a token left with no bed becomes "Cancelled". Returns the tokens
// changed. On the caller's transaction.
int drop_bed_from_tokens(SQLite::Database& db, std::int64_t bed_id);

// The newest "Active" student booking on a bed, with its student's name.
struct ActiveBooking {
    std::int64_t booking_id = 0;
    std::int64_t student_id = 0;
    std::string student_name;
    std::string booking_type;
    std::string allocation_date;    // as stored
    std::string expected_checkout;  // as stored
};

// A reservation that holds a bed: a student booking ("booking") or a walk-in token ("quick").
struct Reservation {
    std::int64_t bed_id = 0;
    std::string booked_date;        // as stored, may be empty
    std::string expected_checkout;  // as stored, may be empty
    std::string source;
};

std::optional<ActiveBooking> fetch_active_booking_for_bed(SQLite::Database& db, std::int64_t bed_id);

// The first ten characters as yyyy-mm-dd; nothing for empty or unreadable text.
std::optional<util::Date> parse_iso_date(const std::string& text);

// Active student bookings on the bed first, then one record per matching entry of every active token.
// A failing query on either table adds nothing.
std::vector<Reservation> fetch_all_bookings_for_bed(SQLite::Database& db, std::int64_t bed_id);

// A reservation blocks once it has begun (today on or after its booked date), or when it ends on or
// after the requested allocation date. Dates that do not read count as missing.
bool is_bed_blocked(const std::string& booked_date, const std::string& expected_checkout,
                    const std::string& allocation_date);

}  // namespace bunkhold::allocation

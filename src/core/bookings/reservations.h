#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/date.h"

// What holds a bed before anybody lives in it, as the allocation forms' bed choice reads it.
namespace bunkhold::bookings {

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

}  // namespace bunkhold::bookings

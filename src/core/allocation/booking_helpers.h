#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "util/date.h"

namespace bunkhold::allocation {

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

// A bed as the forms list it.
struct BedRow {
    std::int64_t bed_id = 0;
    std::int64_t bed_number = 0;
    std::string status;
};

enum class TileKind { Blocked, Booked, Current, Available };

struct BedMeta {
    TileKind status = TileKind::Available;
    bool clickable = true;
    std::optional<Reservation> blocking;   // Blocked
    std::optional<ActiveBooking> booking;  // Booked
    bool own_booking = false;  // Available: the bed of the booking being turned into an allocation
};

struct TileOptions {
    std::optional<std::int64_t> editable_booking_bed_id;
    std::optional<std::int64_t> current_bed_id;
    std::string allocation_date;  // empty: no blocking
};

// Decides each bed's tile in the given order. Database errors other than the reservation reads propagate.
std::map<std::int64_t, BedMeta> classify_beds(SQLite::Database& db, const std::vector<BedRow>& beds,
                                              const TileOptions& options);

// The text a tile shows.
std::string tile_text(const BedRow& bed, const BedMeta& meta);

// The display name of a tile kind ("Blocked", "Booked", "Current", "Available").
const char* tile_kind_name(TileKind kind);

}  // namespace bunkhold::allocation

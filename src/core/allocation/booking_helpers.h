#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation/reservations.h"

namespace bunkhold::allocation {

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

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "util/bed_status.h"

namespace bunkhold::catalogue {

// The statuses a user may give a bed by hand, in the order offered.
inline constexpr std::array<util::BedStatus, 2> BED_STATUS_OPTIONS = {util::BedStatus::Available,
                                                                      util::BedStatus::OutOfOrder};

struct BedRow {
    std::int64_t bed_id = 0;
    std::string room_number;
    std::int64_t bed_number = 0;
    std::string status;
};

// Every bed of a room, by room number (as text) and then bed number.
std::vector<BedRow> list_beds();
// Beds whose room number, bed number (as text) or status contains `text`, in id order.
std::vector<BedRow> search_beds(const std::string& text);

// Sets a bed's status by hand, but only while it still has `expected_status` (the status the list showed).
// Returns false when the bed has changed or gone meanwhile; nothing is written then. Throws Error for an
// "Occupied" bed or a status outside BED_STATUS_OPTIONS.
bool set_bed_status(std::int64_t bed_id, const std::string& expected_status, util::BedStatus new_status);

}  // namespace bunkhold::catalogue

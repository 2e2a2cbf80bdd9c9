#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// Where a bed stands; stored in `bed.status` as "Available", "Occupied", "Booked" or "Out of Order".
enum class BedStatus { Available, Occupied, Booked, OutOfOrder };

// The stored text exactly; nothing for any other text (also for an empty or NULL status).
std::optional<BedStatus> parse_bed_status(const std::string& stored);
// The stored text.
const char* bed_status_text(BedStatus status);

}  // namespace bunkhold::util

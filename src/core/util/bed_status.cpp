/*
 * Turns bed statuses into their stored words and back, parsing by exact, case-sensitive comparison
 * with the writer's texts.
 */
#include "util/bed_status.h"

namespace bunkhold::util {

std::optional<BedStatus> parse_bed_status(const std::string& stored) {
    // A new status must be added here too, or its stored text would parse as nothing.
    for (BedStatus status :
         {BedStatus::Available, BedStatus::Occupied, BedStatus::Booked, BedStatus::OutOfOrder})
        if (stored == bed_status_text(status)) return status;
    return std::nullopt;
}

const char* bed_status_text(BedStatus status) {
    switch (status) {
        case BedStatus::Available:
            return "Available";
        case BedStatus::Occupied:
            return "Occupied";
        case BedStatus::Booked:
            return "Booked";
        case BedStatus::OutOfOrder:
            return "Out of Order";
    }
    return "";
}

}  // namespace bunkhold::util

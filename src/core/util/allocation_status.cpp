/*
 * Turns stay statuses into their stored words and back; parsing compares with the writer's own
 * texts, so both directions share one spelling.
 */
#include "util/allocation_status.h"

namespace bunkhold::util {

std::optional<AllocationStatus> parse_allocation_status(const std::string& stored) {
    for (AllocationStatus status : {AllocationStatus::Active, AllocationStatus::CheckedOut})
        if (stored == allocation_status_text(status)) return status;
    return std::nullopt;
}

const char* allocation_status_text(AllocationStatus status) {
    return status == AllocationStatus::CheckedOut ? "Checked Out" : "Active";
}

}  // namespace bunkhold::util

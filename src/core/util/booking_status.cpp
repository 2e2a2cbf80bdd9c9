/*
 * Turns booking statuses into their stored words and back. Parsing walks booking_statuses(), so a
 * status left out of that list can be written but not read.
 */
#include "util/booking_status.h"

namespace bunkhold::util {

std::optional<BookingStatus> parse_booking_status(const std::string& stored) {
    for (BookingStatus status : booking_statuses())
        if (stored == booking_status_text(status)) return status;
    return std::nullopt;
}

const char* booking_status_text(BookingStatus status) {
    switch (status) {
        case BookingStatus::Active:
            return "Active";
        case BookingStatus::Allocated:
            return "Allocated";
        case BookingStatus::Cancelled:
            return "Cancelled";
        case BookingStatus::Refunded:
            return "Refunded";
    }
    // Reached only by a value outside the four enumerators, which then reads as "Active".
    return "Active";
}

std::array<BookingStatus, 4> booking_statuses() {
    return {BookingStatus::Active, BookingStatus::Allocated, BookingStatus::Cancelled,
            BookingStatus::Refunded};
}

}  // namespace bunkhold::util

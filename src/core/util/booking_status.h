#pragma once

#include <array>
#include <optional>
#include <string>

namespace bunkhold::util {

// Where a booking stands. Student bookings (`booking.booking_status`) and walk-in tokens
// (`quick_booking.status`) share these words: "Active", "Allocated", "Cancelled", "Refunded".
enum class BookingStatus { Active, Allocated, Cancelled, Refunded };

// The stored text exactly; nothing for any other text.
std::optional<BookingStatus> parse_booking_status(const std::string& stored);
// "Active", "Allocated", "Cancelled" or "Refunded".
const char* booking_status_text(BookingStatus status);
// Every status, in the order the bookings page's filter lists them.
std::array<BookingStatus, 4> booking_statuses();

}  // namespace bunkhold::util

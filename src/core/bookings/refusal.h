#pragma once

#include <string>

#include "util/refusal.h"

namespace bunkhold::bookings {

// Cancelling and refunding are for "Admin" alone; an empty or unknown role is refused.
inline constexpr const char* ADMIN_ONLY_TEXT = "Only an Admin can cancel or refund bookings.";
void require_admin(const std::string& role);

}  // namespace bunkhold::bookings

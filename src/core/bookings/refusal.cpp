/*
 * Lets only a role exactly equal to session::ROLE_ADMIN through and throws a warning otherwise.
 */
#include "bookings/refusal.h"

#include "session/state.h"

namespace bunkhold::bookings {

void require_admin(const std::string& role) {
    if (role != session::ROLE_ADMIN) throw Refusal(Refusal::Box::Warning, "Not allowed", ADMIN_ONLY_TEXT);
}

}  // namespace bunkhold::bookings

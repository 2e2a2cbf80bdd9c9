#pragma once

namespace bunkhold::session {

// Copies the first hostel row's name and city into every user account. Database errors reach the caller.
void sync_user_hostel_info();

}  // namespace bunkhold::session

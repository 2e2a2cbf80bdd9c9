#pragma once

#include <optional>
#include <string>

namespace bunkhold::session {

inline constexpr const char* ROLE_ADMIN = "Admin";
inline constexpr const char* ROLE_MANAGER = "Manager";
inline constexpr const char* ROLE_STAFF = "Staff";

// The login state, one per process. An empty string means "no value".
struct LoginState {
    std::string current_user;
    std::string current_role;
    std::optional<long long> current_user_id;
};

LoginState& login_state();

inline const std::string& current_user() { return login_state().current_user; }
inline const std::string& current_role() { return login_state().current_role; }

// A successful login sets all three.
void set_logged_in(const std::string& username, const std::string& role, long long user_id);
// Logout empties user and role and keeps the user id.
void clear_login();
// Resets everything; for tests.
void reset_login_state();

}  // namespace bunkhold::session

/*
 * Keeps the login in one function-local static, created on the first call of login_state(), so all
 * readers and writers share the same object without any locking.
 */
#include "session/state.h"

namespace bunkhold::session {

LoginState& login_state() {
    static LoginState s;
    return s;
}

void set_logged_in(const std::string& username, const std::string& role, long long user_id) {
    auto& s = login_state();
    s.current_user = username;
    s.current_role = role;
    s.current_user_id = user_id;
}

void clear_login() {
    auto& s = login_state();
    s.current_user.clear();
    s.current_role.clear();
}

void reset_login_state() { login_state() = LoginState{}; }

}  // namespace bunkhold::session

#pragma once

#include <string>

namespace bunkhold::session {

// What the first-administrator form collects.
struct AdminAccount {
    std::string username;
    std::string password;
    std::string email;
    std::string recovery_word;
};

// Inserts an "Admin" user with the password and recovery word hashed. Database errors (a duplicate
// username among them) reach the caller.
void register_user_db(const std::string& username, const std::string& password, const std::string& email,
                      const std::string& recovery_word, int policy_accepted);

// Trims every field. False, with the refusal logged, when any of them is then empty. Throws
// SecretTooLong, also logged, when the password or the recovery word is longer than bcrypt reads.
bool check_registration_fields(AdminAccount& account);

enum class RegisterResult { Registered, DuplicateUsername };

// Stores the first administrator (policies already accepted), logs it and makes the new name the
// current user. A duplicate name is logged and reported; other database errors are logged and rethrown.
RegisterResult register_admin(const AdminAccount& account);

enum class LoginStatus { MissingFields, UnknownUser, WrongPassword, LoggedIn };

struct LoginResult {
    LoginStatus status = LoginStatus::MissingFields;
    std::string username;  // as stored, when found
    std::string role;
    bool policy_accepted = false;  // read once logged in
};

// Checks the typed credentials (trimmed; the username matched exactly, letter case included) and, on
// success, sets the login state. Every outcome is logged; database errors are logged and rethrown.
LoginResult attempt_login(const std::string& typed_username, const std::string& typed_password);

// Whether the user's row exists and has accepted the policies.
bool is_policy_accepted(const std::string& username);

// Marks the user's acceptance (no row changes while the account is not stored yet) and logs it.
void accept_policy(const std::string& username);

}  // namespace bunkhold::session

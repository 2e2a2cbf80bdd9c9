#pragma once

#include <string>
#include <vector>

#include "settings/validation.h"

namespace bunkhold::settings {

inline constexpr const char* ROLES[] = {"Admin", "Manager", "Staff"};

struct UserAccount {
    long long user_id = 0;
    std::string username;
    std::string role;
    std::string email;
    std::string created_date;
};

// Adding an account whose name is taken.
class DuplicateUsername : public Error {
public:
    DuplicateUsername() : Error("Username already exists!") {}
};

// An account change the rules do not allow (the own account, the last "Admin").
class Refused : public Error {
public:
    using Error::Error;
};

// Every account in id order.
std::vector<UserAccount> list_users();

// Whether the account of that name holds the role "admin" in any letter case (false when missing).
bool is_admin(const std::string& username);

// Adds an account with both secrets stored as bcrypt hashes. Trims the username, password, e-mail and
// recovery word; throws ValidationError when a value is empty, session::SecretTooLong when the password or
// recovery word is longer than bcrypt reads, and DuplicateUsername when the name is taken.
void add_user(const std::string& username, const std::string& password, const std::string& email,
              const std::string& role, const std::string& recovery_word);

// Updates the e-mail and role, and the password hash when a new password is typed (trimmed; empty keeps
// the stored one). Throws ValidationError when the e-mail or role is empty, session::SecretTooLong for a
// password longer than bcrypt reads, and Refused when the last "Admin" account would lose that role.
void edit_user(long long user_id, const std::string& email, const std::string& role,
               const std::string& new_password);

// Throws Refused when the account may not be deleted: the page user's own account, or the last "Admin".
void check_can_delete_user(long long user_id, const std::string& page_username);

// Deletes one account (its expenses and reports stay), after the same checks.
void delete_user(long long user_id, const std::string& page_username);

enum class PasswordChange { Changed, MissingFields, Mismatch, Weak, TooLong, WrongCurrent };

// The own-password change: the checks run in this order; the new hash is stored only on Changed.
// Throws when the account cannot be read or written (also when it no longer exists).
PasswordChange change_own_password(const std::string& username, const std::string& current,
                                   const std::string& new_password, const std::string& confirm);

// At least 8 characters with a letter and a digit.
bool is_strong_password(const std::string& password);

}  // namespace bunkhold::settings

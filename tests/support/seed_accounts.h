#pragma once

#include <string>

namespace bunkhold::test {

// A stored user account (password and recovery word hashed as the program does).
void seed_user(const std::string& username, const std::string& password, const std::string& role = "Admin",
               const std::string& recovery_word = "blue", int policy_accepted = 1);

// A minimal hostel record, so the program starts at the login screen.
void seed_hostel(const std::string& name = "Maple House", const std::string& city = "Lahore");

}  // namespace bunkhold::test

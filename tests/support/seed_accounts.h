#pragma once

#include <string>

#include "support/seed_hostel.h"

namespace bunkhold::test {

// A stored user account (password and recovery word hashed as the program does).
void seed_user(const std::string& username, const std::string& password, const std::string& role = "Admin",
               const std::string& recovery_word = "blue", int policy_accepted = 1);


}  // namespace bunkhold::test

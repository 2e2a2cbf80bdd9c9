#pragma once

#include <string>

#include "support/seed_hostel.h"
#include "support/seed_log.h"

namespace bunkhold::test {

// One account with a known password ("secret123") and recovery word ("blue"); returns its id.
// The hashes are made once per process, as bcrypt is slow.
long long seed_user(const std::string& username, const std::string& role, const std::string& email = "a@b.c");
std::string seeded_password();

// One row in every business table and in the tables that point at them (a student with a document,
// a room type with a room and bed, a meal, an allocation with fee rows, a payment with a receipt,
// an expense, a report, a booking, a walk-in booking, a history event, a charge with a bill and
// pending units).
void seed_business_rows(long long user_id);

}  // namespace bunkhold::test

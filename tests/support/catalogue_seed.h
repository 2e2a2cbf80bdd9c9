#pragma once

#include <cstdint>
#include <string>

namespace bunkhold::test {

// Small seeding helpers for tests that need rooms, beds and the records that refer to them.
std::int64_t seed_room_type(const std::string& name = "Dorm", double daily = 300, double monthly = 8000);
// A room with beds 1..beds, all "Available".
std::int64_t seed_room(const std::string& number, std::int64_t room_type_id, std::int64_t beds);
// The bed id of a room's bed by number (0 when missing).
std::int64_t bed_id_of(std::int64_t room_id, std::int64_t bed_number);
void set_bed_status_raw(std::int64_t room_id, std::int64_t bed_number, const std::string& status);
// A student and an "Active" allocation of that bed (the meal plan is made when needed).
std::int64_t seed_allocation(std::int64_t room_id, std::int64_t bed_number);
// An "Active" walk-in token holding the listed bed ids (comma-separated text as stored).
void seed_token(const std::string& bed_ids, const std::string& status = "Active");
// A user account; returns its id.
std::int64_t seed_user(const std::string& username, const std::string& role = "Admin");

}  // namespace bunkhold::test

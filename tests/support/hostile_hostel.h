#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

#include "support/seed.h"

namespace bunkhold::test {

// A hostel that strains every screen's layout, dated around 2026-03-15 (pin the clock there): a 64-character
// hostel name in a 52-character city; two dozen rooms numbered S-101, B-12, "Annex-Floor3-Room7",
// "104-Dormitory-East" and the like; students named in seven scripts (Devanagari, pointed Hebrew, Greek,
// Thai, stacked Vietnamese accents, vowelled Arabic, Latin), some of 62 to 80 characters and one of a single
// 120-character word; and rows in every list: stays with monthly fees, payments, extra charges with bills and
// pending units, expenses, student bookings, a walk-in token on three beds, a checked-out student with a fee
// history, history events and log entries. Its users: "warden" (Admin, id 1), "clerk" (Staff, id 2) and
// "keeper" (Manager, id 3).
inline constexpr const char* HOSTILE_TODAY = "2026-03-15 10:00:00";

struct HostileHostel {
    std::vector<Id> students;  // the active students, in the order of their names
    Id checked_out = 0;        // the checked-out student
    Id booked = 0;             // a student with an active booking and no stay
    Id booking = 0;            // that booking
    Id quick_booking = 0;      // the walk-in token's row
    std::string token;         // the walk-in token on three beds
    Id meal = 0;
};

// The names the hostel's students have, active ones first.
const std::vector<std::string>& hostile_names();

HostileHostel seed_hostile_hostel(SQLite::Database& db);

}  // namespace bunkhold::test

#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>

namespace bunkhold::test {

// A small hostel that shows every case of the rooms-and-beds map, seeded with foreign keys off:
//   room "10" (Single): bed 1 occupied by "Hamza Qureshi" (13 characters) with an unpaid fee in the room;
//     bed 2 booked by "Sara Ahmed" under the student token "775533"; bed 3 booked by "Zainab Noor" without a
//     token (advance 1500);
//   room "2" (Dorm): bed 1 free (a checked-out stay and a cancelled token "111111" on it); bed 2 occupied by
//     "Bilal Hassan" (12 characters), whose unpaid fee is for another room; bed 3 booked by the walk-in token
//     "482913" (guest "Walk Guest", advance 3000, bed list "{2/3}, {B1/2},x"); bed 4 out of order;
//   room "7" (its type gone): no beds;
//   room "B1" (Dorm): bed 1 "Occupied" with no stay; bed 2 booked by the same walk-in token.
// The student booking token "999000" is "Allocated". Rooms in map order: 10, 2, 7, B1.
struct MapHostel {
    std::int64_t room10 = 0, room2 = 0, room7 = 0, roomB1 = 0;
    std::int64_t r10b1 = 0, r10b2 = 0, r10b3 = 0;
    std::int64_t r2b1 = 0, r2b2 = 0, r2b3 = 0, r2b4 = 0;
    std::int64_t b1b1 = 0, b1b2 = 0;
    std::int64_t hamza = 0, sara = 0, zainab = 0, bilal = 0;
    std::int64_t hamza_allocation = 0;
    std::int64_t meal = 0;
};
MapHostel seed_map_hostel(SQLite::Database& db);

}  // namespace bunkhold::test

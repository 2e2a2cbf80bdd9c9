#pragma once

#include <cstdint>

namespace bunkhold::bench {

struct HostelSummary {
    int rooms = 0;
    int beds = 0;
    int students = 0;
    int stays = 0;
    int active = 0;
    long long rent_rows = 0;
    long long payments = 0;
};

// Replaces the databases under $HOME with a large hostel: 250 rooms, 1,200 beds, 6,000 students
// (1,100 staying), three years of stays, fees, payments, charges and expenses, and 150,000 log entries,
// each multiplied by `scale`. The fees are up to date for the current day.
HostelSummary make_hostel(int scale, std::uint64_t seed = 20261216);

}  // namespace bunkhold::bench

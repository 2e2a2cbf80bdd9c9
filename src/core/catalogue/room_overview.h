#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bunkhold::catalogue {

struct OverviewBed {
    std::int64_t bed_id = 0;
    std::int64_t bed_number = 0;
    std::string status;
};

struct OverviewRoom {
    std::int64_t room_id = 0;
    std::string room_number;
    std::string room_type;
    std::vector<OverviewBed> beds;  // by bed number
};

// Every room (by room number as text) with its beds, read in one query.
std::vector<OverviewRoom> room_overview();

}  // namespace bunkhold::catalogue

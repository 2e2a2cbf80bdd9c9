/*
 * Maps a cycle's stored text to the enum and back, with three readers of growing leniency; only
 * the strict one can report an unknown text.
 */
#include "util/cycle.h"

#include "util/text.h"

namespace bunkhold::util {

std::optional<Cycle> parse_cycle(const std::string& stored) {
    if (stored == "Monthly") return Cycle::Monthly;
    if (stored == "Daily") return Cycle::Daily;
    return std::nullopt;
}

Cycle read_cycle(const std::string& stored) {
    return iequals(trim(stored), "daily") ? Cycle::Daily : Cycle::Monthly;
}

Cycle find_cycle(const std::string& stored) {
    // "daily rate" is Daily here but Monthly in read_cycle.
    return to_lower(stored).find("daily") != std::string::npos ? Cycle::Daily : Cycle::Monthly;
}

const char* cycle_text(Cycle cycle) {
    return cycle == Cycle::Daily ? "Daily" : "Monthly";
}

}  // namespace bunkhold::util

#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// How a stay pays its rent; stored as the text "Monthly" or "Daily".
enum class Cycle { Monthly, Daily };

// The stored text exactly as the forms write it; nothing for any other text.
std::optional<Cycle> parse_cycle(const std::string& stored);
// A stored cycle read leniently (blanks and letter case ignored); anything but "daily" is Monthly.
Cycle read_cycle(const std::string& stored);
// A stored cycle read more loosely still, as the fee history of a checked-out student picks its table: any
// text that holds "daily" in any letter case is Daily, every other is Monthly.
Cycle find_cycle(const std::string& stored);
// "Monthly" or "Daily".
const char* cycle_text(Cycle cycle);

}  // namespace bunkhold::util

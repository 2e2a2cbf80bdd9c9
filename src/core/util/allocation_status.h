#pragma once

#include <optional>
#include <string>

namespace bunkhold::util {

// Where a stay stands; stored in `allocation.allocation_status` as "Active" or "Checked Out".
enum class AllocationStatus { Active, CheckedOut };

// The stored text exactly; nothing for any other text.
std::optional<AllocationStatus> parse_allocation_status(const std::string& stored);
// "Active" or "Checked Out".
const char* allocation_status_text(AllocationStatus status);

}  // namespace bunkhold::util

// The comma-separated bed ids a walk-in token stores: whatever the text, only positive ids come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bookings/quick_bookings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (std::int64_t id : bunkhold::bookings::parse_bed_ids(text))
        if (id <= 0) __builtin_trap();
    return 0;
}

/*
 * Walks a UTF-8 text one code point at a time and names the invisible direction controls it meets.
 */
#include "support/direction_marks.h"

#include <algorithm>
#include <cstdio>

#include "util/text.h"

namespace bunkhold::test {

std::vector<std::string> direction_marks_in(const std::string& text) {
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size();) {
        const auto [cp, length] = util::decode_utf8(text, i);
        if (cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069)) {
            char name[12];
            std::snprintf(name, sizeof name, "U+%04X", unsigned(cp));
            found.push_back(name);
        }
        // Moves on by at least one byte, so a decoded length of 0 cannot stall the loop.
        i += std::max<std::size_t>(length, 1);
    }
    return found;
}

}  // namespace bunkhold::test

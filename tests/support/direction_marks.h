#pragma once

#include <string>
#include <vector>

namespace bunkhold::test {

// The direction marks, embeddings, overrides and isolates in a UTF-8 text (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), in order, as "U+200E" and the like: what no data file should hold.
std::vector<std::string> direction_marks_in(const std::string& text);

}  // namespace bunkhold::test

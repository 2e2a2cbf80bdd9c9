#pragma once

#include <string>

namespace bunkhold::util {

// A stored real as the lists show it: the shortest text that reads back as the same number, a whole
// number with one zero decimal (150 -> "150.0", 0.1 -> "0.1", 1e16 -> "1e+16").
std::string real_text(double value);

}  // namespace bunkhold::util

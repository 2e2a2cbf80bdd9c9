#pragma once

#include <string>

namespace bunkhold::util {

// A stored real as the lists show it: the shortest text that reads back as the same number, a whole
// number with one zero decimal (150 -> "150.0", 0.1 -> "0.1", 1e16 -> "1e+16").
std::string real_text(double value);

// The value with exactly `decimals` decimals, rounded ("%.2f" without the C library's locale).
std::string fixed_text(double value, int decimals);
// At most `digits` significant digits, trailing zeros dropped ("%g" without the locale).
std::string general_text(double value, int digits = 6);

}  // namespace bunkhold::util

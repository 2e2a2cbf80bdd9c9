#include "util/real_text.h"

#include <charconv>
#include <cmath>

namespace bunkhold::util {

std::string real_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    const double magnitude = std::fabs(value);
    // Plain digits for everyday sizes, an exponent for very large or very small ones.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    auto res = std::to_chars(buf, buf + sizeof buf, value,
                             plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buf, res.ptr);
    if (plain && text.find('.') == std::string::npos) text += ".0";
    return text;
}

}  // namespace bunkhold::util

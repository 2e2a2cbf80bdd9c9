#include "util/real_text.h"

#include <algorithm>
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

namespace {

template <class... Format>
std::string to_text(double value, Format... format) {
    // Large enough for any double in fixed notation (309 digits) with the decimals asked for.
    std::string buf(512, '\0');
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, format...);
    if (res.ec != std::errc()) return real_text(value);
    buf.resize(std::size_t(res.ptr - buf.data()));
    return buf;
}

}  // namespace

std::string fixed_text(double value, int decimals) {
    return to_text(value, std::chars_format::fixed, std::clamp(decimals, 0, 100));
}

std::string general_text(double value, int digits) {
    return to_text(value, std::chars_format::general, std::clamp(digits, 1, 17));
}

}  // namespace bunkhold::util

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bunkhold::util {

std::string trim(const std::string& s);
std::string to_lower(const std::string& s);
// Text to compare without regard to case, in any script: each character of the UTF-8 text is upper-cased
// and then lower-cased by the Unicode tables of the C library's "C.UTF-8" locale. Going through the capital
// joins forms that lower-casing alone keeps apart: Turkish dotless "ı" and "i" both meet "I", final "ς"
// meets "σ". Bytes that are not UTF-8 stay as they are; without that locale only ASCII letters fold.
std::string fold_case(const std::string& s);
// The code point of the UTF-8 sequence that starts at byte `i` of `s`, and its length in bytes; a length of
// 0 for a byte that starts no well-formed sequence (a stray continuation byte, an overlong form, a
// surrogate, beyond U+10FFFF).
std::pair<char32_t, std::size_t> decode_utf8(std::string_view s, std::size_t i);
// The text without the invisible characters that only steer the direction of drawn text: the marks
// U+200E, U+200F and U+061C, the embeddings and overrides U+202A to U+202E and the isolates U+2066 to U+2069.
// What a data file stores has no use for them; every other character, joiners included, stays.
std::string without_direction_marks(std::string_view s);
bool iequals(const std::string& a, const std::string& b);
std::vector<std::string> split(const std::string& s, char sep);
std::string join(const std::vector<std::string>& parts, const std::string& sep);
bool starts_with(const std::string& s, const std::string& prefix);
bool ends_with(const std::string& s, const std::string& suffix);

// "%text%" for an SQL LIKE that keeps rows containing the text as typed.
std::string like_pattern(const std::string& text);

// A whole number written only with digits (and an optional sign), else nullopt.
std::optional<long long> parse_int(const std::string& s);
// A decimal number in plain notation (an optional "-", digits and at most one "."; blanks around it
// ignored), else nullopt. Never reads exponents, hexadecimal, "inf" or "nan", and never the locale's
// decimal sign.
std::optional<double> parse_double(const std::string& s);

// An SQL identifier in double quotes, inner quotes doubled; for names read from the database.
std::string quote_identifier(const std::string& name);

}  // namespace bunkhold::util

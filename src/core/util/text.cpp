/*
 * Text helpers in three groups: plain byte strings, UTF-8, and strict number reading. The UTF-8
 * functions walk the text by calling decode_utf8 and moving on by the length it returns; a length
 * of 0 marks a bad byte, which they must step over themselves. The number readers check the whole
 * text before std::from_chars sees it and return nullopt instead of throwing. The functions share
 * no state except a locale built once for fold_case.
 */
#include "util/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <locale>
#include <stdexcept>
#include <utility>

namespace bunkhold::util {

std::string trim(const std::string& s) {
    // The unsigned char parameter matters: std::isspace is undefined for the negative values that
    // bytes above 0x7F have in a signed char.
    auto is_space = [](unsigned char c) { return std::isspace(c) != 0; };
    auto b = std::find_if_not(s.begin(), s.end(), is_space);
    auto e = std::find_if_not(s.rbegin(), s.rend(), is_space).base();
    // In text of blanks only, b reaches the end and e the beginning, so the test fails and the
    // result is empty.
    return b < e ? std::string(b, e) : std::string();
}

std::string to_lower(const std::string& s) {
    std::string out = s;
    for (auto& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

const std::ctype<wchar_t>& unicode_ctype() {
    // Built once, on first use. std::locale throws runtime_error when the system has no such
    // locale, and the classic one then stands in.
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

// Expects a valid code point. U+00E9 takes the second branch: 0xE9 >> 6 is 3, giving C3, and the
// low six bits, 0x29, give A9.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// The index must lie inside s, as the lead byte is read unchecked.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0, lowest = 0;
    // C0 and C1 are left out because they could begin only overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1Fu, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, lowest = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > s.size()) return {0, 0};
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) return {0, 0};
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // The lead byte alone does not rule out every overlong form: E0 80 80 decodes to 0, below the
    // 0x800 that three bytes need.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, length};
}

std::string without_direction_marks(std::string_view s) {
    const auto steers_direction = [](char32_t c) {
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
               (c >= 0x2066 && c <= 0x2069);
    };
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto [cp, length] = decode_utf8(s, i);
        // A byte that starts no character is kept as it is.
        const std::size_t n = std::max<std::size_t>(length, 1);
        if (length == 0 || !steers_direction(cp)) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string fold_case(const std::string& s) {
    const std::ctype<wchar_t>& ctype = unicode_ctype();
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto [cp, length] = decode_utf8(s, i);
        if (length == 0) {
            // Moving one byte only lets the next round find a character that starts right after
            // the bad byte.
            out += s[i++];
            continue;
        }
        i += length;
        // Where wchar_t is 16 bits wide, the cast below would cut such a character short, so it
        // passes unfolded.
        if (cp > char32_t(WCHAR_MAX)) {
            append_utf8(out, cp);
            continue;
        }
        const wchar_t folded = ctype.tolower(ctype.toupper(wchar_t(cp)));
        // A mapping outside the well-formed range is not a character: keep the one read.
        const auto result = char32_t(folded);
        append_utf8(out, result > 0x10FFFF || (result >= 0xD800 && result <= 0xDFFF) ? cp : result);
    }
    return out;
}

bool iequals(const std::string& a, const std::string& b) { return to_lower(a) == to_lower(b); }

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so "a," gives "a" and "", and empty text gives one
    // empty piece.
    out.push_back(cur);
    return out;
}

std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += sep;
        out += parts[i];
    }
    return out;
}

// Searching backwards from position 0 can match only there, so the rest of s is not scanned.
bool starts_with(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }
bool ends_with(const std::string& s, const std::string& x) {
    // The size test comes first because the unsigned subtraction would wrap for a longer x.
    return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}

std::string like_pattern(const std::string& text) { return "%" + text + "%"; }

std::optional<long long> parse_int(const std::string& s) {
    const std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // Covers both empty text and a sign alone, and makes s[0] below valid.
    if (i == s.size()) return std::nullopt;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return std::nullopt;
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);  // from_chars takes a minus only
    const char* last = s.data() + s.size();
    long long v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // Digits too large for long long pass the loop above but fail here with an out-of-range error.
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

std::optional<double> parse_double(const std::string& s) {
    const std::string t = trim(s);
    // Plain notation only: an optional minus, digits and at most one point. from_chars would also take
    // "inf", "nan" and exponents, which a typed amount never means.
    std::size_t digits = 0, points = 0;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else if (!(c == '-' && k == 0))
            return std::nullopt;
    }
    // Refuses "-" and "." for want of a digit, while "5." and ".5" pass.
    if (digits == 0 || points > 1) return std::nullopt;
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string quote_identifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // The name a"b comes out as "a""b", so a quote inside it cannot end the identifier.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace bunkhold::util

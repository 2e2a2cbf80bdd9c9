#include "util/money.h"

#include <algorithm>
#include <cmath>

#include "util/real_text.h"
#include "util/text.h"

namespace bunkhold::util {

double round_cents(double amount) { return std::round(amount * 100.0) / 100.0; }

bool money_equal(double a, double b) { return std::llround(a * 100.0) == std::llround(b * 100.0); }

std::optional<double> parse_amount(const std::string& text, AmountSign sign) {
    const std::string t = trim(text);
    if (sign == AmountSign::NonNegative && !t.empty() && t[0] == '-') return std::nullopt;
    auto v = parse_double(t);
    if (!v || std::fabs(*v) > MAX_AMOUNT) return std::nullopt;
    return v;
}

namespace {
std::string group_digits(const std::string& digits) {
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        int left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string format(double amount, int decimals, bool group) {
    // Rounded as round_cents rounds, so that a figure shows the cents it is compared and added by: the
    // decimal printer alone would show 30.005 (stored as 30.00499...) as 30.00 where round_cents gives 30.01.
    // Past 1e15 a double holds no cents to round.
    const double shown =
        std::fabs(amount) >= 1e15 ? amount : (decimals == 2 ? round_cents(amount) : std::round(amount));
    std::string s = fixed_text(std::fabs(amount) < 0.005 && decimals == 2 ? 0.0 : shown, decimals);
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    if (s == "0" || s == "0.00") negative = false;
    std::string whole_part = s, fraction;
    if (auto dot = s.find('.'); dot != std::string::npos) {
        whole_part = s.substr(0, dot);
        fraction = s.substr(dot);
    }
    std::string out = group ? group_digits(whole_part) : whole_part;
    return (negative ? "-" : "") + out + fraction;
}

// Whether the UTF-8 text holds a character of the right-to-left scripts a currency symbol is written in:
// Hebrew, Arabic, Syriac and Thaana (U+0590 to U+08FF) and the Hebrew and Arabic presentation forms
// (U+FB1D to U+FDFF, U+FE70 to U+FEFC).
bool right_to_left(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [code, length] = decode_utf8(text, i);
        if ((code >= 0x0590 && code <= 0x08FF) || (code >= 0xFB1D && code <= 0xFDFF) ||
            (code >= 0xFE70 && code <= 0xFEFC))
            return true;
        i += std::max<std::size_t>(length, 1);
    }
    return false;
}

}  // namespace

std::string grouped(double amount) { return format(amount, 2, true); }
std::string plain(double amount) { return format(amount, 2, false); }
std::string whole(double amount) { return format(amount, 0, true); }

std::string money_symbol(const std::string& symbol) {
    // U+200E LEFT-TO-RIGHT MARK, U+2067 RIGHT-TO-LEFT ISOLATE, U+2069 POP DIRECTIONAL ISOLATE: the mark
    // makes the text left-to-right also where its direction is read from its first letter; the isolate
    // keeps the symbol drawn as it is on its own and away from the digits.
    return right_to_left(symbol) ? "\u200E\u2067" + symbol + "\u2069" : symbol;
}

std::string money(const std::string& symbol, double amount) {
    return money_symbol(symbol) + " " + grouped(amount);
}
std::string money_plain(const std::string& symbol, double amount) {
    return money_symbol(symbol) + " " + plain(amount);
}
std::string money_whole(const std::string& symbol, double amount) {
    return money_symbol(symbol) + " " + whole(amount);
}

}  // namespace bunkhold::util

// Amounts typed in forms: a value that reads is finite and within the forms' limit, a non-negative read is
// never below 0, and the value's own plain text reads back as the same cents.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/money.h"
#include "util/text.h"

using namespace bunkhold::util;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (AmountSign sign : {AmountSign::NonNegative, AmountSign::AllowNegative}) {
        const auto v = parse_amount(text, sign);
        if (!v) continue;
        if (!std::isfinite(*v) || std::fabs(*v) > MAX_AMOUNT) __builtin_trap();
        if (sign == AmountSign::NonNegative && *v < 0) __builtin_trap();
        const auto back = parse_amount(plain(*v), AmountSign::AllowNegative);
        if (!back || !money_equal(*back, round_cents(*v))) __builtin_trap();
        (void)grouped(*v);
        (void)whole(*v);
        (void)money("Rs", *v);
    }
    if (const auto d = parse_double(text); d && !std::isfinite(*d)) __builtin_trap();
    (void)parse_int(text);
    return 0;
}

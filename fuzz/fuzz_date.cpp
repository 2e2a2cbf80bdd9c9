// Dates as the database stores them and as forms pass them on: parsing never fails but by nullopt, and a
// date read back from its own text is the same date.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/date.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto d = bunkhold::util::Date::parse(text);
    if (!d) return 0;
    const std::string shown = d->str();
    const auto again = bunkhold::util::Date::parse(shown);
    if (!again || !(*again == *d) || again->str() != shown) __builtin_trap();
    // The arithmetic the fee generator runs on stored dates.
    const auto next = d->add_months(1);
    if (next < *d) __builtin_trap();
    if (d->add_days(1).days_until(*d) != -1) __builtin_trap();
    if (d->last_of_month().day() != bunkhold::util::Date::last_day(d->year(), d->month())) __builtin_trap();
    (void)bunkhold::util::monthly_steps(*d, d->add_days(400));
    return 0;
}

/*
 * Checks, converts and steps calendar dates held as a chrono year_month_day. Text comes in through
 * parse, on which from_string, typed_date and today build, and goes out through str in the form
 * that parse reads back for years 0 to 9999. Day arithmetic goes through sys_days, a plain count
 * of days, while month arithmetic moves the year and month and then fits the day.
 */
#include "util/date.h"

#include <charconv>
#include <stdexcept>

#include "util/clock.h"
#include "util/error.h"

namespace bunkhold::util {

namespace chr = std::chrono;

namespace {

// The digits at text[pos, pos + n), already checked to be digits.
int digits_at(const std::string& text, std::size_t pos, std::size_t n) {
    int v = 0;
    std::from_chars(text.data() + pos, text.data() + pos + n, v);
    return v;
}

void append_padded(std::string& out, unsigned value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

}  // namespace

// Throws for a day the calendar lacks; the constructor from a year_month_day leaves that check to
// its caller.
Date::Date(int y, unsigned m, unsigned d) : ymd_(chr::year(y), chr::month(m), chr::day(d)) {
    if (!ymd_.ok()) throw std::invalid_argument("invalid date");
}

std::optional<Date> Date::parse(const std::string& text) {
    if (text.size() < 10) return std::nullopt;
    // These positions must be proved digits before digits_at converts them, since it ignores the
    // result of from_chars.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    const int y = digits_at(text, 0, 4);
    const auto m = unsigned(digits_at(text, 5, 2));
    const auto d = unsigned(digits_at(text, 8, 2));
    chr::year_month_day ymd{chr::year(y), chr::month(m), chr::day(d)};
    // 2023-02-30 passes the digit tests and is refused here.
    if (!ymd.ok()) return std::nullopt;
    return Date(ymd);
}

Date Date::from_string(const std::string& text) {
    auto d = parse(text);
    if (!d) throw std::invalid_argument("not a date: '" + text + "'");
    return *d;
}

std::string not_a_date_text(const std::string& text) {
    return "\"" + text + "\" is not a date. Type the date as yyyy-MM-dd, for example 2004-05-10.";
}

Date earliest_typed_date() {
    return Date(1752, 9, 14);
}
Date latest_typed_date() {
    return Date(9999, 12, 31);
}

bool is_typed_date(const std::string& text) {
    // parse also accepts a date followed by a time, so the length test limits typed text to the
    // bare ten characters.
    if (text.size() != 10) return false;
    const auto d = Date::parse(text);
    return d && *d >= earliest_typed_date() && *d <= latest_typed_date();
}

Date typed_date(const std::string& text) {
    if (!is_typed_date(text)) throw InputError(not_a_date_text(text));
    return *Date::parse(text);
}

Date Date::today() { return from_string(util::today()); }

std::string Date::str() const {
    std::string out;
    out.reserve(10);
    if (year() < 0) out += '-';
    // The sign is written apart, so the padding counts digits alone: year 987 gives 0987.
    append_padded(out, unsigned(year() < 0 ? -year() : year()), 4);
    out += '-';
    append_padded(out, month(), 2);
    out += '-';
    append_padded(out, day(), 2);
    return out;
}

Date Date::add_days(long n) const { return Date(chr::year_month_day(chr::sys_days(ymd_) + chr::days(n))); }

Date Date::add_months(int n) const {
    chr::year_month ym = chr::year_month(ymd_.year(), ymd_.month()) + chr::months(n);
    // 31 January 2023 plus one month lands in February 2023, whose last day is 28, so the result
    // is 28 February; without the cut the constructor would throw.
    unsigned last = last_day(int(ym.year()), unsigned(ym.month()));
    unsigned d = std::min(day(), last);
    return Date(int(ym.year()), unsigned(ym.month()), d);
}

long Date::days_until(const Date& other) const {
    return long((chr::sys_days(other.ymd_) - chr::sys_days(ymd_)).count());
}

Date Date::first_of_month() const { return Date(year(), month(), 1); }
Date Date::last_of_month() const { return Date(year(), month(), last_day(year(), month())); }

unsigned Date::last_day(int y, unsigned m) {
    return unsigned(chr::year_month_day_last(chr::year(y), chr::month_day_last(chr::month(m))).day());
}

std::vector<Date> monthly_steps(const Date& first, const Date& last) {
    std::vector<Date> steps;
    for (Date d = first; d <= last; d = d.add_months(1)) steps.push_back(d);
    return steps;
}

}  // namespace bunkhold::util

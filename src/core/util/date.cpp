#include "util/date.h"

#include <cstdio>
#include <stdexcept>

#include "util/clock.h"

namespace bunkhold::util {

namespace chr = std::chrono;

Date::Date(int y, unsigned m, unsigned d) : ymd_(chr::year(y), chr::month(m), chr::day(d)) {
    if (!ymd_.ok()) throw std::invalid_argument("invalid date");
}

std::optional<Date> Date::parse(const std::string& text) {
    if (text.size() < 10) return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    if (text.size() > 10 && text[10] != ' ' && text[10] != 'T') return std::nullopt;
    int y = std::stoi(text.substr(0, 4));
    unsigned m = unsigned(std::stoi(text.substr(5, 2)));
    unsigned d = unsigned(std::stoi(text.substr(8, 2)));
    chr::year_month_day ymd{chr::year(y), chr::month(m), chr::day(d)};
    if (!ymd.ok()) return std::nullopt;
    return Date(ymd);
}

Date Date::from_string(const std::string& text) {
    auto d = parse(text);
    if (!d) throw std::invalid_argument("not a date: '" + text + "'");
    return *d;
}

Date Date::today() { return from_string(util::today()); }

std::string Date::str() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", year(), month(), day());
    return buf;
}

Date Date::add_days(long n) const { return Date(chr::year_month_day(chr::sys_days(ymd_) + chr::days(n))); }

Date Date::add_months(int n) const {
    chr::year_month ym = chr::year_month(ymd_.year(), ymd_.month()) + chr::months(n);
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

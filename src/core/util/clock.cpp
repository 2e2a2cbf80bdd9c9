#include "util/clock.h"

#include <ctime>
#include <stdexcept>

namespace bunkhold::util {

namespace {
std::function<TimePoint()>& source() {
    static std::function<TimePoint()> s;
    return s;
}
}  // namespace

TimePoint now() {
    auto& s = source();
    return s ? s() : std::chrono::system_clock::now();
}

std::string format_local(TimePoint t, const char* pattern) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

std::string format_utc(TimePoint t, const char* pattern) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[64];
    std::size_t n = std::strftime(buf, sizeof buf, pattern, &tm);
    return std::string(buf, n);
}

std::string today() { return format_local(now(), "%Y-%m-%d"); }
std::string now_local() { return format_local(now(), "%Y-%m-%d %H:%M:%S"); }
std::string now_utc() { return format_utc(now(), "%Y-%m-%d %H:%M:%S"); }

TimePoint parse_local(const std::string& text) {
    std::tm tm{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    if (n != 3 && n != 6) throw std::invalid_argument("not a local time: " + text);
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

ScopedClock::ScopedClock(std::function<TimePoint()> s) : previous_(source()) { source() = std::move(s); }
ScopedClock::~ScopedClock() { source() = previous_; }

ScopedFixedClock::ScopedFixedClock(const std::string& local_time)
    : current_(parse_local(local_time)), scope_([this] { return current_; }) {}

void ScopedFixedClock::set(const std::string& local_time) { current_ = parse_local(local_time); }
void ScopedFixedClock::advance(std::chrono::seconds by) { current_ += by; }

}  // namespace bunkhold::util

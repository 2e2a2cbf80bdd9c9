/*
 * Supplies the current time, formats it and parses local times. The text helpers for today and now
 * go through now(), so a replaced source changes them all together. The scoped classes swap that
 * source and put the earlier one back when destroyed.
 */
#include "util/clock.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <stdexcept>

namespace bunkhold::util {

namespace {
// Holds the replacement clock; while it is empty, now() reads the system clock. Being a local
// static, it is built on first use.
std::function<TimePoint()>& source() {
    static std::function<TimePoint()> s;
    return s;
}

// Reads up to six numbers laid out as "Y-M-D H:M:S" into `out`; returns how many were read.
int read_time_fields(const std::string& text, int (&out)[6]) {
    static constexpr char AFTER[] = {'-', '-', ' ', ':', ':'};
    const char* p = text.data();
    const char* end = p + text.size();
    int count = 0;
    while (count < 6) {
        while (p != end && std::isspace(static_cast<unsigned char>(*p))) ++p;
        auto [next, ec] = std::from_chars(p, end, out[count]);
        // Stops at the first thing that is not a number, keeping the count so far: a bare date
        // gives 3.
        if (ec != std::errc()) break;
        p = next;
        if (++count == 6) break;
        const char sep = AFTER[count - 1];
        if (sep == ' ') continue;  // the blank before the time may be any run of blanks
        if (p == end || *p != sep) break;
        ++p;
    }
    return count;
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
    // strftime returns 0 when the text does not fit the 64 bytes, which gives an empty string.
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
    int f[6] = {0, 0, 0, 0, 0, 0};
    const int n = read_time_fields(text, f);
    // Only a date or a full date and time passes; "2026-03-05 10:00" reads five numbers and
    // throws.
    if (n != 3 && n != 6) throw std::invalid_argument("not a local time: " + text);
    tm.tm_year = f[0] - 1900;
    tm.tm_mon = f[1] - 1;
    tm.tm_mday = f[2];
    tm.tm_hour = f[3];
    tm.tm_min = f[4];
    tm.tm_sec = f[5];
    // Lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The old source is saved before it is replaced, so nested clocks must be destroyed in reverse
// order to restore properly.
ScopedClock::ScopedClock(std::function<TimePoint()> s) : previous_(source()) { source() = std::move(s); }
ScopedClock::~ScopedClock() { source() = previous_; }

// The lambda reads current_ through this, so set and advance take effect at once. current_ is
// declared before scope_, so it is ready before the clock is installed and outlives it.
ScopedFixedClock::ScopedFixedClock(const std::string& local_time)
    : current_(parse_local(local_time)), scope_([this] { return current_; }) {}

void ScopedFixedClock::set(const std::string& local_time) { current_ = parse_local(local_time); }
void ScopedFixedClock::advance(std::chrono::seconds by) { current_ += by; }

}  // namespace bunkhold::util

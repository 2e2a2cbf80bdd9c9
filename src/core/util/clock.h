#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace bunkhold::util {

using TimePoint = std::chrono::system_clock::time_point;

// The one source of "now" for the whole program, so tests can pin it.
TimePoint now();

// Local date as YYYY-MM-DD.
std::string today();
// Local timestamp as YYYY-MM-DD HH:MM:SS.
std::string now_local();
// UTC timestamp as YYYY-MM-DD HH:MM:SS (what SQLite's CURRENT_TIMESTAMP writes).
std::string now_utc();

// Formats a time point in local time with a strftime pattern.
std::string format_local(TimePoint t, const char* pattern);
std::string format_utc(TimePoint t, const char* pattern);

// Parses "YYYY-MM-DD HH:MM:SS" (or a bare date) as local time.
TimePoint parse_local(const std::string& text);

// Replaces the clock until destroyed. Used by tests; nests.
class ScopedClock {
public:
    explicit ScopedClock(std::function<TimePoint()> source);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::function<TimePoint()> previous_;
};

// Pins the clock to a local date and time ("2026-03-05 10:00:00" or "2026-03-05").
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const std::string& local_time);
    void set(const std::string& local_time);
    void advance(std::chrono::seconds by);

private:
    TimePoint current_;
    ScopedClock scope_;
};

}  // namespace bunkhold::util

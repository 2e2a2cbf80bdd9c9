#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace bunkhold::bench {

// The large hostel every benchmark runs on: made once under a temporary HOME, kept as a pristine copy so
// a benchmark that writes can start each iteration from the same data. The growth run keeps one hostel a
// scale and switches between them.
class BenchHostel {
public:
    static BenchHostel& instance();
    // Makes the hostel of that scale under a HOME of its own and makes it the current one.
    void create(int scale);
    // Makes the hostel of that scale (made before) the current one: HOME points at it.
    void use(int scale);
    // Puts the current hostel's pristine databases back (call with the timer paused). The copies are written
    // through to the disk, so a timed commit afterwards flushes only its own pages, as it would on a hostel's
    // own machine.
    void restore() const;
    int scale() const { return scale_; }
    // Counts the switches between hostels, so that data read once from a hostel is read again when another
    // one becomes current.
    int generation() const { return generation_; }
    // Deletes every hostel's temporary HOME and everything in it.
    void remove();

private:
    struct Home {
        std::filesystem::path home, pristine_main, pristine_log;
    };
    std::map<int, Home> homes_;
    int scale_ = 0;
    int generation_ = 0;
};

// Growth limits: a figure at scale 2 and at scale 4 may be at most this many times its scale-1 value.
struct Growth {
    double at2 = 2.2;
    double at4 = 4.4;
};

// Every page is built within this many milliseconds on the large hostel.
constexpr double PAGE_BUILD_MS = 60;

struct Target {
    double max_ms;
    std::string note;
    Growth growth;
};
// The target of a benchmark in milliseconds (median), printed beside its figure, and its growth limits.
void set_target(const std::string& name, double max_ms, const std::string& note = "", Growth growth = {});
const std::map<std::string, Target>& targets();

}  // namespace bunkhold::bench

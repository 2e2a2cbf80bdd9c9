#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace bunkhold::bench {

// The large hostel every benchmark runs on: made once under a temporary HOME, kept as a pristine copy so
// a benchmark that writes can start each iteration from the same data.
class BenchHostel {
public:
    static BenchHostel& instance();
    void create(int scale);
    // Puts the pristine databases back (call with the timer paused).
    void restore() const;
    const std::filesystem::path& home() const { return home_; }
    // Deletes the temporary HOME and everything in it.
    void remove();

private:
    std::filesystem::path home_, pristine_main_, pristine_log_;
};

// The target of a benchmark in milliseconds (median), printed beside its figure.
void set_target(const std::string& name, double max_ms, const std::string& note = "");

struct Target {
    double max_ms;
    std::string note;
};
const std::map<std::string, Target>& targets();

}  // namespace bunkhold::bench

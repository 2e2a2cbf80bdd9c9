// Runs every benchmark on one large hostel and prints each figure beside its target.
//
//   bunkhold_bench [--scale N] [benchmark flags]

#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <vector>

#include "bench_support.h"

namespace {

// Keeps the median of each benchmark's repetitions (or its single run) in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string name = r.run_name.function_name;
            double ms = r.GetAdjustedRealTime();
            switch (r.time_unit) {
                case benchmark::kNanosecond: ms /= 1e6; break;
                case benchmark::kMicrosecond: ms /= 1e3; break;
                case benchmark::kSecond: ms *= 1e3; break;
                default: break;
            }
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians[name] = ms;
            } else {
                samples[name].push_back(ms);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double median(const std::string& name) const {
        if (auto it = medians.find(name); it != medians.end()) return it->second;
        auto it = samples.find(name);
        if (it == samples.end() || it->second.empty()) return -1;
        auto v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::map<std::string, double> medians;
    std::map<std::string, std::vector<double>> samples;
};

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        args.push_back(argv[i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);

    std::cout << "Making the large hostel (scale " << scale << ")..." << std::endl;
    bunkhold::bench::BenchHostel::instance().create(scale);

    int bargc = int(args.size());
    benchmark::Initialize(&bargc, args.data());
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bunkhold::bench::BenchHostel::instance().remove();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak_mb = double(usage.ru_maxrss) / 1024.0;

    std::printf("\n%-52s %12s %12s  %s\n", "figure", "median ms", "target ms", "result");
    bool all_met = true;
    for (const auto& [name, target] : bunkhold::bench::targets()) {
        double ms = reporter.median(name);
        if (ms < 0) continue;
        bool met = ms <= target.max_ms;
        all_met &= met;
        std::printf("%-52s %12.2f %12.0f  %s  %s\n", name.c_str(), ms, target.max_ms, met ? "ok" : "MISSED",
                    target.note.c_str());
    }
    double gen = reporter.median("BM_FeeGenerators_MonthDue");
    double floor = reporter.median("BM_FeeGenerators_MonthDue_LowerBound");
    if (gen > 0 && floor > 0) {
        double ratio = gen / floor;
        all_met &= ratio <= 3.0;
        std::printf("%-52s %12.2fx %11s  %s\n", "fee generators / lower bound", ratio, "3x", ratio <= 3.0 ? "ok" : "MISSED");
    }
    all_met &= peak_mb <= 200;
    std::printf("%-52s %10.1f MB %9s MB  %s\n", "peak resident memory", peak_mb, "200", peak_mb <= 200 ? "ok" : "MISSED");
    std::printf("\n%s\n", all_met ? "Every target met." : "Some targets missed.");
    return 0;
}

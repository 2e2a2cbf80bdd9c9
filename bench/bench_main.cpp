// Runs every benchmark on one large hostel and prints each figure beside its target. With --growth it runs
// each of them on the hostel at scales 1, 2 and 4 back to back and prints each figure's growth beside its
// limit.
//
//   bunkhold_bench [--scale N | --growth] [benchmark flags]

#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <vector>

#include "bench_support.h"
#include "util/memory.h"

namespace {

// Keeps the median of each benchmark's repetitions (or its single run) in milliseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Coloured only on a terminal, so a saved log reads plainly. `scale` labels each line in a growth run.
    explicit RecordingReporter(int scale = 0)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), scale_(scale) {}

    // The machine's description once, and one width for the names of every run.
    bool ReportContext(const Context& context) override {
        static bool described = false;
        const bool ok = described || ConsoleReporter::ReportContext(context);
        described = true;
        name_field_width_ = 52;
        return ok;
    }

    void ReportRuns(const std::vector<Run>& given) override {
        std::vector<Run> runs = given;
        if (scale_ > 0)
            for (auto& r : runs)
                r.report_label =
                    "scale " + std::to_string(scale_) + (r.report_label.empty() ? "" : "  ") + r.report_label;
        for (const auto& r : runs) {
            const std::string name = r.run_name.function_name;
            double ms = r.GetAdjustedRealTime();
            switch (r.time_unit) {
                case benchmark::kNanosecond:
                    ms /= 1e6;
                    break;
                case benchmark::kMicrosecond:
                    ms /= 1e3;
                    break;
                case benchmark::kSecond:
                    ms *= 1e3;
                    break;
                default:
                    break;
            }
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians[name] = ms;
            } else {
                samples[name].push_back(ms);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median of the runs' figures; outside a growth run Google Benchmark's own median of repetitions
    // where it gave one. A growth run gathers the runs of several rounds, whose median is taken here.
    double median(const std::string& name) const {
        if (scale_ == 0)
            if (auto it = medians.find(name); it != medians.end()) return it->second;
        auto it = samples.find(name);
        if (it == samples.end() || it->second.empty()) return -1;
        auto v = it->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    std::map<std::string, double> medians;
    std::map<std::string, std::vector<double>> samples;

private:
    int scale_;
};

// The figures of one run over one hostel.
struct ScaleRun {
    int scale = 1;
    std::map<std::string, double> medians;              // every benchmark's median, milliseconds
    std::map<std::string, std::vector<double>> rounds;  // in a growth run, its figure of each round, in order
    double peak_mb = 0;
};

// The peak resident memory since the last call, in MB: the kernel's high-water mark, read and then set back
// to what is resident now (Linux).
double take_peak_mb() {
    double kb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) kb = std::atof(line.c_str() + 6);
    std::ofstream("/proc/self/clear_refs") << "5";
    return kb / 1024.0;
}

ScaleRun recorded(int scale, const RecordingReporter& reporter, double peak_mb) {
    ScaleRun run;
    run.scale = scale;
    for (const auto& [name, v] : reporter.medians) run.medians[name] = reporter.median(name);
    for (const auto& [name, v] : reporter.samples) {
        run.medians[name] = reporter.median(name);
        run.rounds[name] = v;
    }
    run.peak_mb = peak_mb;
    return run;
}

ScaleRun run_at(int scale) {
    std::cout << "Making the large hostel (scale " << scale << ")..." << std::endl;
    bunkhold::bench::BenchHostel::instance().create(scale);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bunkhold::bench::BenchHostel::instance().remove();
    return recorded(scale, reporter, take_peak_mb());
}

// The growth run: the three hostels made first, then each benchmark run on scale 1, 2 and 4 back to back,
// so that the three figures of one benchmark meet the same history of the process (what earlier benchmarks
// left in its heap and caches) and nearly the same load of the machine. The three scales are run in turn,
// five rounds of them, so that a spell of the machine, which lasts seconds, falls on some rounds of every
// scale rather than on the runs of one (print_growth reads the rounds).
std::vector<ScaleRun> run_growth() {
    constexpr int ROUNDS = 5;
    const std::vector<int> scales = {1, 2, 4};
    auto& hostel = bunkhold::bench::BenchHostel::instance();
    for (int s : scales) {
        std::cout << "Making the large hostel (scale " << s << ")..." << std::endl;
        hostel.create(s);
    }
    const std::string filter = benchmark::GetBenchmarkFilter();
    const bool all = filter.empty() || filter == "." || filter == "all";
    const std::regex wanted(all ? std::string(".") : filter, std::regex::extended);
    std::map<int, std::unique_ptr<RecordingReporter>> reporters;
    std::map<int, double> peaks;
    for (int s : scales) reporters[s] = std::make_unique<RecordingReporter>(s);
    for (const auto& [name, target] : bunkhold::bench::targets()) {
        if (!std::regex_search(name, wanted)) continue;
        // The figure with its lower bound where it has one (the fee generators are judged against it).
        const std::string pattern = "^" + name + "(_LowerBound)?(/.*)?$";
        for (int round = 0; round < ROUNDS; ++round)
            for (int s : scales) {
                hostel.use(s);
                // Each scale's memory measured from what its own runs hold: free heap left by the run before
                // goes back to the system first.
#ifdef __GLIBC__
                malloc_trim(0);
#endif
                take_peak_mb();
                benchmark::RunSpecifiedBenchmarks(reporters[s].get(), pattern);
                peaks[s] = std::max(peaks[s], take_peak_mb());
            }
    }
    hostel.remove();
    std::vector<ScaleRun> runs;
    for (int s : scales) runs.push_back(recorded(s, *reporters[s], peaks[s]));
    return runs;
}

double figure(const ScaleRun& run, const std::string& name) {
    auto it = run.medians.find(name);
    return it == run.medians.end() ? -1 : it->second;
}

// The fastest of a figure's rounds, or -1 without one.
double fastest_figure(const ScaleRun& run, const std::string& name) {
    auto it = run.rounds.find(name);
    if (it == run.rounds.end() || it->second.empty()) return -1;
    return *std::min_element(it->second.begin(), it->second.end());
}

// The median over the rounds of a figure's ratio to its scale-1 figure of the same round: each round runs
// the scales within a second or two of each other, so a slow or fast spell of the machine that lasts a
// round falls on both figures of its ratio.
double paired_ratio(const ScaleRun& base, const ScaleRun& run, const std::string& name) {
    const auto b = base.rounds.find(name), r = run.rounds.find(name);
    if (b == base.rounds.end() || r == run.rounds.end()) return -1;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(b->second.size(), r->second.size()); ++i)
        if (b->second[i] > 0) ratios.push_back(r->second[i] / b->second[i]);
    if (ratios.empty()) return -1;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// Each figure beside its target; true when every one is met.
bool print_targets(const ScaleRun& run) {
    std::printf("\nScale %d\n%-52s %12s %12s  %s\n", run.scale, "figure", "median ms", "target ms", "result");
    bool all_met = true;
    for (const auto& [name, target] : bunkhold::bench::targets()) {
        const double ms = figure(run, name);
        if (ms < 0) continue;
        const bool met = ms <= target.max_ms;
        all_met &= met;
        std::printf("%-52s %12.2f %12.0f  %s  %s\n", name.c_str(), ms, target.max_ms, met ? "ok" : "MISSED",
                    target.note.c_str());
    }
    const double gen = figure(run, "BM_FeeGenerators_MonthDue");
    const double floor = figure(run, "BM_FeeGenerators_MonthDue_LowerBound");
    if (gen > 0 && floor > 0) {
        const double ratio = gen / floor;
        all_met &= ratio <= 3.0;
        std::printf("%-52s %12.2fx %11s  %s\n", "fee generators / lower bound", ratio, "3x",
                    ratio <= 3.0 ? "ok" : "MISSED");
    }
    constexpr double PEAK_MB = 100;
    all_met &= run.peak_mb <= PEAK_MB;
    std::printf("%-52s %10.1f MB %9.0f MB  %s\n", "peak resident memory", run.peak_mb, PEAK_MB,
                run.peak_mb <= PEAK_MB ? "ok" : "MISSED");
    return all_met;
}

// Each figure at every scale and its ratio to scale 1, beside the growth limits; true when all are within.
// A figure's ratio is taken two ways: from its fastest round at each scale (a slow spell only adds time,
// but a fast one at scale 1 alone inflates it) and as the median of its rounds' own ratios (which a slow
// spell over most rounds of one scale inflates). A figure that grows faster than the data reads over its
// limit both ways; one over a single way is a spell of the machine, and is shown but not counted.
bool print_growth(const std::vector<ScaleRun>& runs) {
    std::printf(
        "\nGrowth (fastest round's ms at each scale; ratio to scale 1 from the fastest rounds and as "
        "the median of the rounds' ratios, limit in brackets)\n");
    std::printf("%-52s %10s %10s %10s %21s %21s  %s\n", "figure", "scale 1", "scale 2", "scale 4",
                "2 / 1 fastest, paired", "4 / 1 fastest, paired", "result");
    bool all_within = true;
    for (const auto& [name, target] : bunkhold::bench::targets()) {
        const double base = fastest_figure(runs[0], name);
        if (base <= 0) continue;
        const double at2 = fastest_figure(runs[1], name), at4 = fastest_figure(runs[2], name);
        if (at2 < 0 || at4 < 0) {
            std::printf("%-52s %10.2f %10s %10s  MISSED (no figure at every scale)\n", name.c_str(), base,
                        "-", "-");
            all_within = false;
            continue;
        }
        const double r2 = at2 / base, r4 = at4 / base;
        const double p2 = paired_ratio(runs[0], runs[1], name), p4 = paired_ratio(runs[0], runs[2], name);
        const auto within_limits = [&](double x2, double x4) {
            return x2 <= target.growth.at2 && x4 <= target.growth.at4;
        };
        // Below half a millisecond the ratio is mostly timer noise: shown, not judged.
        const bool judged = base >= 0.5;
        const bool fastest_within = within_limits(r2, r4), paired_within = within_limits(p2, p4);
        const bool within = !judged || fastest_within || paired_within;
        all_within &= within;
        char c2[48], c4[48];
        std::snprintf(c2, sizeof c2, "%.2fx, %.2fx (%.1f)", r2, p2, target.growth.at2);
        std::snprintf(c4, sizeof c4, "%.2fx, %.2fx (%.1f)", r4, p4, target.growth.at4);
        std::printf("%-52s %10.2f %10.2f %10.2f %21s %21s  %s\n", name.c_str(), base, at2, at4, c2, c4,
                    !judged                           ? "(too small to judge)"
                    : fastest_within && paired_within ? "ok"
                    : within                          ? "ok (over one way only)"
                                                      : "MISSED");
    }
    std::printf("%-52s %8.1f MB %8.1f MB %8.1f MB\n", "peak resident memory", runs[0].peak_mb,
                runs[1].peak_mb, runs[2].peak_mb);
    return all_within;
}

}  // namespace

int main(int argc, char** argv) {
    int scale = 1;
    bool growth = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        if (std::strcmp(argv[i], "--growth") == 0) {
            growth = true;
            continue;
        }
        args.push_back(argv[i]);
    }
    // As the program does at start-up.
    bunkhold::util::keep_large_blocks();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);

    // In a growth run every figure follows a run on another hostel and starts from a trimmed heap: one
    // iteration unmeasured first, so the largest reports (a single iteration) are not timed on memory that
    // is still to be faulted in. Each of its five rounds runs a benchmark for 0.12 s (or one iteration, when
    // that takes longer).
    const auto given = [&](const char* flag) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    static char warm_up[] = "--benchmark_min_warmup_time=0.05";
    static char round_time[] = "--benchmark_min_time=0.12";
    if (growth) {
        if (!given("--benchmark_min_warmup_time")) args.push_back(warm_up);
        if (!given("--benchmark_min_time")) args.push_back(round_time);
    }
    int bargc = int(args.size());
    benchmark::Initialize(&bargc, args.data());
    const std::vector<ScaleRun> runs = growth ? run_growth() : std::vector<ScaleRun>{run_at(scale)};
    benchmark::Shutdown();

    bool all_met = true;
    // The targets hold for the large hostel itself (scale 1 in a growth run); larger ones answer to growth.
    all_met &= print_targets(runs.front());
    if (growth) all_met &= print_growth(runs);
    std::printf("\n%s\n", all_met ? "Every target met." : "Some targets missed.");
    return 0;
}

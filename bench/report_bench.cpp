// The data of every report type over the last twelve months at the "Detailed" level, as the reports page
// asks for it before writing a file. One benchmark a type, named after it.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>

#include "bench_support.h"
#include "core/reports/report_data.h"
#include "store/db.h"
#include "util/date.h"

namespace bunkhold::bench {
namespace {

// "Check-in/Check-out Report" -> "CheckInCheckOutReport": the type's words, each capitalised, joined.
std::string bench_word(const std::string& type) {
    std::string out;
    bool upper = true;
    for (unsigned char c : type) {
        if (!std::isalnum(c)) {
            upper = true;
            continue;
        }
        out += upper ? char(std::toupper(c)) : char(c);
        upper = false;
    }
    return out;
}

void report_data(benchmark::State& state, const std::string& type) {
    // Reports only read: the hostel is put back once, before the first of them.
    static int restored_for = 0;
    if (restored_for != BenchHostel::instance().generation()) {
        BenchHostel::instance().restore();
        restored_for = BenchHostel::instance().generation();
    }
    const util::Date today = util::Date::today();
    const std::string start = today.add_months(-12).add_days(1).str(), end = today.str();
    auto db = store::connect_direct();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto data = reports::generate_report_data(db, type, start, end, "Detailed");
        rows = data.rows.size();
        benchmark::DoNotOptimize(data.rows.data());
    }
    state.counters["rows"] = double(rows);
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) {
            const std::string name = "BM_Report_" + bench_word(type) + "_Data";
            benchmark::RegisterBenchmark(name.c_str(), [type](benchmark::State& s) {
                report_data(s, type);
            })->Unit(benchmark::kMillisecond);
            set_target(name, 300, "report data: " + type);
        }
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

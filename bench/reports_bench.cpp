// Every report type on the large hostel over the last twelve months, at the level with the largest table.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "reports/report_data.h"
#include "store/db.h"
#include "util/date.h"

namespace bunkhold::bench {
namespace {

// Registers one benchmark per catalogue type while static objects are initialised, before main,
// and gives each a 300 target under the same name. Each run restores the hostel and opens one
// connection outside the timed loop, so an iteration times only the report's computation.
void BM_Report(benchmark::State& state, const std::string& type) {
    BenchHostel::instance().restore();
    auto db = store::connect_direct();
    const util::Date today = util::Date::today();
    const std::string start = today.add_months(-12).str(), end = today.str();
    std::size_t rows = 0;
    for (auto _ : state) {
        auto data = reports::generate_report_data(db, type, start, end, "Detailed");
        // Kept from the last iteration, since data dies with each pass and the counter is set
        // after the loop.
        rows = data.rows.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["rows"] = double(rows);
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) {
            const std::string name = "BM_Report/" + type;
            benchmark::RegisterBenchmark(name.c_str(), BM_Report, type)->Unit(benchmark::kMillisecond);
            set_target(name, 300, "one report computed");
        }
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

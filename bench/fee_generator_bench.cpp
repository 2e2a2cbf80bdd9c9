// The fee generators as the login screen runs them, and the floor they are measured against: the same
// rows written by one prepared insert each table in one transaction.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <vector>

#include "bench_support.h"
#include "fees/fee_generator.h"
#include "store/db.h"
#include "util/clock.h"
#include "util/date.h"

namespace bunkhold::bench {
namespace {

void run_generators() {
    fees::generate_monthly_fees();
    fees::generate_daily_fee();
    fees::generate_auto_charge_bills();
}

// One month on: every active monthly allocation has one due date more.
std::string month_later() { return util::Date::today().add_months(1).str() + " 09:00:00"; }

// The library may call this function several times while it settles the iteration count, so each
// call restores and settles the hostel afresh. What stands before the loop is not timed.
void BM_FeeGenerators_NothingDue(benchmark::State& state) {
    BenchHostel::instance().restore();
    run_generators();  // settles anything due today, so the timed runs find nothing
    for (auto _ : state) run_generators();
}
BENCHMARK(BM_FeeGenerators_NothingDue)->Unit(benchmark::kMillisecond);

// Each run alone, to see where the time goes.
template <void (*Run)()>
void BM_FeeGenerator_NothingDue(benchmark::State& state) {
    BenchHostel::instance().restore();
    run_generators();
    for (auto _ : state) Run();
}
// Name() replaces the template's own name in the report. These three have no target, so they
// appear in the ordinary console output but not in the target or growth tables.
BENCHMARK(BM_FeeGenerator_NothingDue<fees::generate_monthly_fees>)->Name("BM_MonthlyFees_NothingDue")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeeGenerator_NothingDue<fees::generate_daily_fee>)->Name("BM_DailyFee_NothingDue")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeeGenerator_NothingDue<fees::generate_auto_charge_bills>)->Name("BM_AutoChargeBills_NothingDue")->Unit(benchmark::kMillisecond);

// Every iteration restores first: once the month's rows are written, a second run on the same data
// would find nothing due.
void BM_FeeGenerators_MonthDue(benchmark::State& state) {
    long long written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchHostel::instance().restore();
        // Set after the restore and held to the end of the iteration, so the generators see a day
        // one month ahead while the stored data still ends today.
        util::ScopedFixedClock clock(month_later());
        long long before = 0;
        {
            // The block closes this connection before the timer resumes, so the generators do not
            // run beside it.
            auto db = store::connect_db();
            before = store::count_rows(db, "monthly_fees") + store::count_rows(db, "daily_fees");
        }
        state.ResumeTiming();
        run_generators();
        state.PauseTiming();
        auto db = store::connect_db();
        written = store::count_rows(db, "monthly_fees") + store::count_rows(db, "daily_fees") - before;
        state.ResumeTiming();
    }
    // The count of the last iteration. It covers the two fee tables and leaves out charge bills,
    // as the lower bound's counter does, so the two can be compared.
    state.counters["fee_rows"] = double(written);
}
// A fixed count keeps the library from repeating the slow untimed restore until enough timed
// milliseconds have gathered.
BENCHMARK(BM_FeeGenerators_MonthDue)->Unit(benchmark::kMillisecond)->Iterations(5);

// The rows the month-due run writes, read back once so the floor can write exactly them.
struct WrittenRows {
    // One inner vector a row, its values as text in the order of the SELECT that read them.
    std::vector<std::vector<std::string>> monthly, daily, bills;
};

// Notes the highest id of each table, runs the generators a month ahead and reads back the rows
// with higher ids. With a highest fee_id of 100, rows from 101 on are taken. It leaves the hostel
// a month on, so whoever needs the original data must restore it afterwards.
WrittenRows capture_written_rows() {
    BenchHostel::instance().restore();
    long long max_m = 0, max_d = 0, max_b = 0;
    {
        auto db = store::connect_db();
        // MAX over an empty table is NULL; 0 in its place makes the later "greater than" take
        // every row.
        max_m = db.execAndGet("SELECT IFNULL(MAX(fee_id), 0) FROM monthly_fees").getInt64();
        max_d = db.execAndGet("SELECT IFNULL(MAX(fee_id), 0) FROM daily_fees").getInt64();
        max_b = db.execAndGet("SELECT IFNULL(MAX(charge_bill_id), 0) FROM charge_bills").getInt64();
    }
    {
        // The clock and its block end before the rows are read back.
        util::ScopedFixedClock clock(month_later());
        run_generators();
    }
    WrittenRows rows;
    auto db = store::connect_db();
    auto read = [&](const std::string& sql, long long after, std::vector<std::vector<std::string>>& out) {
        SQLite::Statement q(db, sql);
        q.bind(1, static_cast<int64_t>(after));
        while (q.executeStep()) {
            std::vector<std::string> r;
            for (int i = 0; i < q.getColumnCount(); ++i) r.push_back(q.getColumn(i).getString());
            out.push_back(r);
        }
    };
    // The column order of these three queries must match the INSERT lists in the lower bound,
    // since values are bound by position alone.
    read("SELECT student_id, month, year, room_id, amount, type, due_date, status FROM monthly_fees WHERE fee_id > ?",
         max_m, rows.monthly);
    read("SELECT student_id, start_date, end_date, room_id, amount, type, due_date, status FROM daily_fees "
         "WHERE fee_id > ?", max_d, rows.daily);
    read("SELECT student_charge_id, allocation_id, month, year, units_used, amount, status, due_date, created_date "
         "FROM charge_bills WHERE charge_bill_id > ?", max_b, rows.bills);
    return rows;
}

// Prepares the statement once and reuses it for every row. Parameters count from 1 while the
// vector counts from 0, and the statement must be reset before the next row can be bound.
void insert_all(SQLite::Database& db, const char* sql, const std::vector<std::vector<std::string>>& rows) {
    SQLite::Statement ins(db, sql);
    for (const auto& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) ins.bind(int(i) + 1, r[i]);
        ins.exec();
        ins.reset();
    }
}

void BM_FeeGenerators_MonthDue_LowerBound(benchmark::State& state) {
    // Captured once per hostel: the growth run makes three.
    static int captured_from = 0;
    // Static, so that repeated calls on the same hostel reuse the rows instead of running the
    // generators again.
    static WrittenRows rows;
    // The first hostel made already has generation 1, so the starting 0 forces a capture. Each
    // later switch changes the generation and captures again, before the loop and so untimed.
    if (captured_from != BenchHostel::instance().generation()) {
        rows = capture_written_rows();
        captured_from = BenchHostel::instance().generation();
    }
    for (auto _ : state) {
        state.PauseTiming();
        BenchHostel::instance().restore();
        state.ResumeTiming();
        auto db = store::connect_db();
        // All three tables share one commit; without the transaction each insert would commit by
        // itself and the floor would be far too high.
        SQLite::Transaction tx(db);
        insert_all(db, "INSERT INTO monthly_fees (student_id, month, year, room_id, amount, type, due_date, status) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows.monthly);
        insert_all(db, "INSERT INTO daily_fees (student_id, start_date, end_date, room_id, amount, type, due_date, "
                       "status) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", rows.daily);
        insert_all(db, "INSERT INTO charge_bills (student_charge_id, allocation_id, month, year, units_used, amount, "
                       "status, due_date, created_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", rows.bills);
        tx.commit();
    }
    state.counters["fee_rows"] = double(rows.monthly.size() + rows.daily.size());
}
BENCHMARK(BM_FeeGenerators_MonthDue_LowerBound)->Unit(benchmark::kMillisecond)->Iterations(5);

// The lower bound has no target of its own; print_targets divides by it. A month-due run of 120 ms
// over a floor of 50 ms is 2.4x and passes, while over a floor of 30 ms it is 4x and misses,
// though 120 is under 150.
[[maybe_unused]] const bool registered = [] {
    set_target("BM_FeeGenerators_NothingDue", 20, "all three generators, nothing due");
    set_target("BM_FeeGenerators_MonthDue", 150, "one month due; also within 3x of the lower bound");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

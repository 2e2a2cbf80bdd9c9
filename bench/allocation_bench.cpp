// The allocation form's lists, drawing one room's beds, and building the form offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "allocation/allocation_form.h"
#include "allocation/booking_helpers.h"
#include "bench_support.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/allocation/allocation_page.h"
#include "util/clock.h"

namespace bunkhold::bench {
namespace {

// The connection is opened inside the timed loop, so the figure covers connecting as well as the
// query. DoNotOptimize on the result keeps the compiler from dropping a load whose rows nobody
// reads.
void BM_List_AllocationStudents(benchmark::State& state) {
    for (auto _ : state) {
        auto db = store::connect_db();
        benchmark::DoNotOptimize(allocation::load_inactive_students(db).data());
    }
}
BENCHMARK(BM_List_AllocationStudents)->Unit(benchmark::kMillisecond);

void BM_List_AllocationRooms(benchmark::State& state) {
    for (auto _ : state) {
        auto db = store::connect_db();
        // One iteration loads the open rooms of every room type in turn, so the figure is the sum
        // over the types, not the cost of one choice.
        for (const auto& t : allocation::load_room_type_choices(db))
            benchmark::DoNotOptimize(allocation::load_open_rooms(db, t.room_type_id).data());
    }
}
BENCHMARK(BM_List_AllocationRooms)->Unit(benchmark::kMillisecond);

void BM_List_AllocationBedsOfARoom(benchmark::State& state) {
    for (auto _ : state) {
        auto db = store::connect_db();
        // The generator makes 250 rooms a scale, so room 250 exists in a hostel of any scale. It
        // was made at index 249, and 249 % 5 == 4 gives it four beds.
        auto beds = allocation::load_open_beds(db, 250);
        auto meta = allocation::classify_beds(db, beds, {std::nullopt, std::nullopt, util::today()});
        benchmark::DoNotOptimize(meta.size());
    }
}
BENCHMARK(BM_List_AllocationBedsOfARoom)->Unit(benchmark::kMillisecond);

void BM_Page_Allocation(benchmark::State& state) {
    session::set_logged_in("bench_Admin", "Admin", 1);
    QWidget host;
    host.resize(1400, 850);
    for (auto _ : state) {
        auto* page = new ui::AllocationPage(&host, QStringLiteral("bench_Admin"));
        page->resize(host.size());
        page->show();
        QApplication::processEvents();
        // Deleted inside the loop, so teardown is timed too and each iteration starts with an
        // empty host.
        delete page;
    }
}
BENCHMARK(BM_Page_Allocation)->Unit(benchmark::kMillisecond);

// Runs during static initialisation, so the targets stand before main reads them. Each name must
// equal the benchmark's function name, because figures are looked up by it.
[[maybe_unused]] const bool registered = [] {
    for (const char* list : {"BM_List_AllocationStudents", "BM_List_AllocationRooms", "BM_List_AllocationBedsOfARoom"})
        set_target(list, 50, "list load");
    set_target("BM_Page_Allocation", PAGE_BUILD_MS, "page build");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

// The list loads of the student and catalogue pages, and building those pages offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "bench_support.h"
#include "catalogue/beds.h"
#include "catalogue/meals.h"
#include "catalogue/room_types.h"
#include "catalogue/rooms.h"
#include "session/state.h"
#include "students/student_list.h"
#include "ui/catalogue/bed_management_page.h"
#include "ui/catalogue/meal_page.h"
#include "ui/catalogue/room_page.h"
#include "ui/students/student_management_page.h"

namespace bunkhold::bench {
namespace {

// Reads the rows again in every iteration, so the figure is the load plus the in-memory filter and
// sort with default options.
void BM_List_Students(benchmark::State& state) {
    for (auto _ : state) {
        auto rows = students::apply_filter_sort(students::load_student_rows(), students::FilterSort{});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_List_Students)->Unit(benchmark::kMillisecond);

void BM_List_StudentsFilteredByName(benchmark::State& state) {
    // The options are set up before the loop and stay out of the figure; each iteration still
    // loads all rows first and only then narrows and sorts them.
    students::FilterSort options;
    options.status_filter = "Active";
    options.sort_field = "Full Name";
    for (auto _ : state) {
        auto rows = students::apply_filter_sort(students::load_student_rows(), options);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_List_StudentsFilteredByName)->Unit(benchmark::kMillisecond);

// The returned list is a temporary that dies at the end of the statement, so freeing it is part of
// the figure, here and in the three list benchmarks below.
void BM_List_Rooms(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::list_rooms().data());
}
BENCHMARK(BM_List_Rooms)->Unit(benchmark::kMillisecond);

void BM_List_Beds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::list_beds().data());
}
BENCHMARK(BM_List_Beds)->Unit(benchmark::kMillisecond);

void BM_List_MealPlans(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::list_meals().data());
}
BENCHMARK(BM_List_MealPlans)->Unit(benchmark::kMillisecond);

void BM_List_RoomTypes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(catalogue::list_room_types().data());
}
BENCHMARK(BM_List_RoomTypes)->Unit(benchmark::kMillisecond);

// Builds a page in a parent as the main window does, lays it out, and removes it again.
template <class Page>
void build_page_bench(benchmark::State& state) {
    // Set once before any page is built, with the same user name the pages are given.
    session::set_logged_in("bench_Admin", "Admin", 1);
    QWidget host;
    host.resize(1400, 850);
    for (auto _ : state) {
        auto* page = new Page(&host, QStringLiteral("bench_Admin"));
        page->resize(host.size());
        page->show();
        // Handles the events that building and showing the page posted, such as deferred layout,
        // so that this work counts in the page's own iteration.
        QApplication::processEvents();
        // A deleted widget takes itself out of its parent, so the host neither keeps it nor
        // deletes it a second time.
        delete page;
    }
}

// Named wrappers round the template, so the figures are recorded under plain names such as
// BM_Page_Students, which the targets below are matched by.
void BM_Page_Students(benchmark::State& s) { build_page_bench<ui::StudentManagementPage>(s); }
void BM_Page_Rooms(benchmark::State& s) { build_page_bench<ui::RoomPage>(s); }
void BM_Page_Beds(benchmark::State& s) { build_page_bench<ui::BedManagementPage>(s); }
void BM_Page_MealPlans(benchmark::State& s) { build_page_bench<ui::MealPage>(s); }
BENCHMARK(BM_Page_Students)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Rooms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_Beds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Page_MealPlans)->Unit(benchmark::kMillisecond);

// Filled in before main starts. The growth run goes through the targets and runs only what they
// name, so a benchmark left out here would be missing from it and from the target table.
[[maybe_unused]] const bool registered = [] {
    for (const char* list : {"BM_List_Students", "BM_List_StudentsFilteredByName", "BM_List_Rooms", "BM_List_Beds",
                             "BM_List_MealPlans", "BM_List_RoomTypes"})
        set_target(list, 50, "list load");
    for (const char* page : {"BM_Page_Students", "BM_Page_Rooms", "BM_Page_Beds", "BM_Page_MealPlans"})
        set_target(page, PAGE_BUILD_MS, "page build");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

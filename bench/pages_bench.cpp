// The pages, measured through their constructors: the dashboard for each role, the room map and its redraw
// after a filter, and the student window with every tab shown.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QWidget>

#include "bench_support.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/dashboard/dashboard_ui.h"
#include "ui/room_map/room_visualization_page.h"
#include "ui/student_window/student_detail_window.h"

namespace bunkhold::bench {
namespace {

// Runs the timed loop shared by the dashboard and room map build figures. One iteration constructs
// a Page, sizes it, shows it, handles the pending events and deletes it, so destruction is timed
// along with construction and drawing. The restore, the login and the host widget come before the
// loop and stay out of the figure.
template <class Page>
void build_in_host(benchmark::State& state, const char* user, const char* role, long long user_id) {
    BenchHostel::instance().restore();
    // The page constructor gets only the host and the user name, so the role and id have to be in
    // the session before the first page is built.
    session::set_logged_in(user, role, user_id);
    QWidget host;
    host.resize(1400, 850);
    // A child widget is visible only while its parent is, so without this the pages would be built
    // but never painted.
    host.show();
    for (auto _ : state) {
        auto* page = new Page(&host, QString::fromUtf8(user));
        // No layout manages the page, so it gets the host's size by hand. A child added to a host
        // already on screen also stays hidden until its own show().
        page->resize(host.size());
        page->show();
        QApplication::processEvents();
        // Deleting the page takes it out of the host's children, so each iteration starts with an
        // empty host.
        delete page;
    }
}

void BM_Dashboard_Admin(benchmark::State& s) {
    build_in_host<ui::DashboardUI>(s, "bench_Admin", "Admin", 1);
}
void BM_Dashboard_Staff(benchmark::State& s) {
    build_in_host<ui::DashboardUI>(s, "bench_Staff", "Staff", 3);
}
BENCHMARK(BM_Dashboard_Admin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dashboard_Staff)->Unit(benchmark::kMillisecond);

void BM_RoomMap_Build(benchmark::State& s) {
    build_in_host<ui::RoomVisualizationPage>(s, "bench_Admin", "Admin", 1);
}
BENCHMARK(BM_RoomMap_Build)->Unit(benchmark::kMillisecond);

// A filter chip pressed: the map read again and the grid drawn, alternating "Available only" and
// "All rooms".
void BM_RoomMap_Redraw(benchmark::State& state) {
    BenchHostel::instance().restore();
    session::set_logged_in("bench_Admin", "Admin", 1);
    QWidget host;
    host.resize(1400, 850);
    host.show();
    auto* page = new ui::RoomVisualizationPage(&host, QStringLiteral("bench_Admin"));
    page->resize(host.size());
    page->show();
    // Handles the first layout and paint before the loop, so the first timed redraw doesn't pay
    // for them.
    QApplication::processEvents();
    bool available = false;
    for (auto _ : state) {
        // Flipping before use makes the first iteration apply Available, the second All, the third
        // Available, so no iteration repeats the filter of the one before.
        available = !available;
        page->_set_filter(available ? room_map::Filter::Available : room_map::Filter::All);
        QApplication::processEvents();
    }
    delete page;
}
BENCHMARK(BM_RoomMap_Redraw)->Unit(benchmark::kMillisecond);

// The staying student with the most payments: the fullest window.
QString busiest_student() {
    auto db = store::connect_direct();
    SQLite::Statement q(
        db,
        "SELECT a.student_id FROM allocation a JOIN payment p ON p.allocation_id = a.allocation_id "
        "WHERE a.allocation_status = 'Active' GROUP BY a.student_id ORDER BY COUNT(*) DESC, "
        "a.student_id LIMIT 1");
    // Payments are counted over all of a student's active stays, and a tie goes to the lowest id,
    // which keeps the choice repeatable. With no matching row the result is an empty string, which
    // student_window checks for.
    if (!q.executeStep()) return {};
    return QString::number(q.getColumn(0).getInt64());
}

const char* const TABS[] = {
    ui::StudentDetailWindow::DETAILS_TAB,    ui::StudentDetailWindow::PAYMENTS_TAB,
    ui::StudentDetailWindow::CHARGES_TAB,    ui::StudentDetailWindow::DOCUMENTS_TAB,
    ui::StudentDetailWindow::ALLOCATION_TAB, ui::StudentDetailWindow::EDIT_ALLOCATION_TAB,
    ui::StudentDetailWindow::CHECKOUT_TAB,   ui::StudentDetailWindow::HISTORY_TAB,
};

// Opens the window on its first tab and shows it; with `all_tabs`, then selects every visible tab in turn.
void student_window(benchmark::State& state, bool all_tabs) {
    BenchHostel::instance().restore();
    session::set_logged_in("bench_Admin", "Admin", 1);
    const QString student = busiest_student();
    if (student.isEmpty()) {
        state.SkipWithError("no staying student has a payment");
        return;
    }
    for (auto _ : state) {
        // The window has no parent, so nothing else deletes it and the loop must do so itself.
        auto* window = new ui::StudentDetailWindow(nullptr, student, QStringLiteral("bench_Admin"));
        window->show();
        QApplication::processEvents();
        if (all_tabs)
            for (const char* key : TABS)
                if (window->show_tab(QString::fromLatin1(key))) QApplication::processEvents();
        delete window;
    }
}

void BM_StudentWindow_Open(benchmark::State& s) {
    student_window(s, false);
}
void BM_StudentWindow_AllTabs(benchmark::State& s) {
    student_window(s, true);
}
BENCHMARK(BM_StudentWindow_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudentWindow_AllTabs)->Unit(benchmark::kMillisecond);

// Initialising this constant runs the lambda before main, so the targets are set by the time
// benchmarks run. Each name repeats the function name given to BENCHMARK and has to change with
// it.
[[maybe_unused]] const bool registered = [] {
    set_target("BM_Dashboard_Admin", PAGE_BUILD_MS, "dashboard build, Admin");
    set_target("BM_Dashboard_Staff", PAGE_BUILD_MS, "dashboard build, Staff");
    set_target("BM_RoomMap_Build", PAGE_BUILD_MS, "room map build");
    set_target("BM_RoomMap_Redraw", 50, "room map redraw");
    set_target("BM_StudentWindow_Open", PAGE_BUILD_MS, "student window on its first tab");
    set_target("BM_StudentWindow_AllTabs", PAGE_BUILD_MS, "student window, every tab shown");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

// Every report type over the last twelve months at the "Detailed" level: its data, as the reports page asks
// for it before writing a file, and the data written as a CSV and as a PDF file. Three benchmarks a type,
// named after it; then the analytics page built and recomputed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "core/reports/report_data.h"
#include "documents/report_file.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/reports/report_page.h"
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

// QtPdf is the PDF drawn by Qt's engine, which the report page uses only for texts the standard fonts
// cannot draw; it is timed only with BUNKHOLD_BENCH_QT_PDF=1 set, to compare the two engines.
enum class Output { Data, Csv, Pdf, QtPdf };

void report(benchmark::State& state, const std::string& type, Output output) {
    // Reports only read: the hostel is put back once, before the first of them.
    static int restored_for = 0;
    if (restored_for != BenchHostel::instance().generation()) {
        BenchHostel::instance().restore();
        restored_for = BenchHostel::instance().generation();
    }
    const util::Date today = util::Date::today();
    const std::string start = today.add_months(-12).add_days(1).str(), end = today.str();
    QTemporaryDir folder;
    const documents::ReportFileInfo info{
        type, 1, start, end, "Detailed", "Bench Hostel", "bench_Admin", today.str() + " 10:00"};
    const std::filesystem::path file =
        std::filesystem::path(folder.path().toStdString()) /
        documents::report_file_name(type, 1, start, end, output == Output::Csv ? "CSV" : "PDF");
    std::size_t rows = 0;
    for (auto _ : state) {
        // A connection of its own, as the report page opens one for each report it makes.
        auto db = store::connect_db();
        auto data = reports::generate_report_data(db, type, start, end, "Detailed");
        rows = data.rows.size();
        if (output == Output::Csv) documents::write_report_csv(file, info, data);
        if (output == Output::Pdf) documents::write_report_pdf(file, info, data);
        if (output == Output::QtPdf) documents::write_report_pdf(file, info, data, documents::PdfEngine::Qt);
        benchmark::DoNotOptimize(data.rows.data());
    }
    state.counters["rows"] = double(rows);
}

// The analytics page of the reports section: built with every tab computed, and "Apply Date Range".
void analytics(benchmark::State& state, bool refresh_only) {
    BenchHostel::instance().restore();
    session::set_logged_in("bench_Admin", "Admin", 1);
    QWidget host;
    host.resize(1400, 850);
    host.show();
    if (refresh_only) {
        ui::ReportPage page(&host, QStringLiteral("bench_Admin"));
        page.resize(host.size());
        page.show();
        QApplication::processEvents();
        for (auto _ : state) {
            page.refresh_all_reports();
            QApplication::processEvents();
        }
        return;
    }
    for (auto _ : state) {
        auto* page = new ui::ReportPage(&host, QStringLiteral("bench_Admin"));
        page->resize(host.size());
        page->show();
        QApplication::processEvents();
        delete page;
    }
}

void BM_Analytics_Build(benchmark::State& s) {
    analytics(s, false);
}
void BM_Analytics_Refresh(benchmark::State& s) {
    analytics(s, true);
}
BENCHMARK(BM_Analytics_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analytics_Refresh)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool registered = [] {
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) {
            const std::string stem = "BM_Report_" + bench_word(type);
            const std::pair<Output, const char*> outputs[] = {
                {Output::Data, "_Data"}, {Output::Csv, "_CSV"}, {Output::Pdf, "_PDF"}};
            for (const auto& [output, suffix] : outputs) {
                const std::string name = stem + suffix;
                benchmark::RegisterBenchmark(name.c_str(), [type, output = output](benchmark::State& s) {
                    report(s, type, output);
                })->Unit(benchmark::kMillisecond);
                set_target(name, output == Output::Pdf ? 1000 : 300,
                           std::string(output == Output::Data  ? "report data: "
                                       : output == Output::Csv ? "report as CSV: "
                                                               : "report as PDF: ") +
                               type);
            }
            if (std::getenv("BUNKHOLD_BENCH_QT_PDF")) {
                const std::string name = stem + "_QtPDF";
                benchmark::RegisterBenchmark(name.c_str(), [type](benchmark::State& s) {
                    report(s, type, Output::QtPdf);
                })->Unit(benchmark::kMillisecond);
            }
        }
    set_target("BM_Analytics_Build", PAGE_BUILD_MS, "analytics page built");
    set_target("BM_Analytics_Refresh", 150, "analytics page recomputed");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

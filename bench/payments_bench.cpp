// The payment pages on the large hostel: opening each page (its lists and the first student), choosing a
// student, and the invoice list of a long stay.
#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QComboBox>
#include <QTreeWidget>

#include <chrono>

#include "bench_support.h"
#include "documents/receipt.h"
#include "payments/invoices.h"
#include "payments/receipt_files.h"
#include "payments/rent_payments.h"
#include "session/state.h"
#include "store/db.h"
#include "ui/payments/invoices_page.h"
#include "ui/payments/payment_page.h"

namespace bunkhold::bench {
namespace {

// Builds and destroys the page on the stack in each iteration. The page is never shown, so the
// figure covers construction and its loading, not painting.
void BM_PaymentPage_Open(benchmark::State& state) {
    BenchHostel::instance().restore();
    for (auto _ : state) {
        ui::PaymentPage page(nullptr, "bench");
        benchmark::DoNotOptimize(&page);
    }
}
BENCHMARK(BM_PaymentPage_Open)->Unit(benchmark::kMillisecond);

void BM_PaymentPage_ChooseStudent(benchmark::State& state) {
    BenchHostel::instance().restore();
    ui::PaymentPage page(nullptr, "bench");
    // The combo box is found by its object name, so renaming it in the page would make this lookup
    // return null.
    auto* choice = page.findChild<QComboBox*>("studentChoice");
    int i = 0;
    // The index moves on before it is used: with three entries the sequence is 1, 2, 0, 1. Each
    // step therefore selects a different entry and triggers the change signal; with a single entry
    // the index would stay at 0 and nothing would be reloaded.
    for (auto _ : state) choice->setCurrentIndex(++i % choice->count());
    state.counters["students"] = choice->count();
}
BENCHMARK(BM_PaymentPage_ChooseStudent)->Unit(benchmark::kMillisecond);

void BM_InvoicesPage_OpenAndChooseStudent(benchmark::State& state) {
    BenchHostel::instance().restore();
    for (auto _ : state) {
        ui::InvoicesPage page(nullptr, "bench");
        auto* students = page.findChild<QTreeWidget*>("studentsTable");
        // Selecting the row from code stands in for the user's click. The count is checked first
        // because topLevelItem(0) returns null on an empty tree.
        if (students->topLevelItemCount() > 0) students->topLevelItem(0)->setSelected(true);
        benchmark::DoNotOptimize(&page);
    }
}
BENCHMARK(BM_InvoicesPage_OpenAndChooseStudent)->Unit(benchmark::kMillisecond);

// Times six list queries together on one connection opened before the loop, so the figure is their
// sum and leaves out the cost of connecting.
void BM_Payments_Lists(benchmark::State& state) {
    BenchHostel::instance().restore();
    auto db = store::connect_direct();
    // The stay with the most payments.
    SQLite::Statement q(
        db,
        "SELECT a.allocation_id, a.student_id FROM payment p JOIN allocation a ON "
        "a.allocation_id = p.allocation_id GROUP BY a.allocation_id ORDER BY COUNT(*) DESC LIMIT 1");
    // The stay may have any status, since the query doesn't filter on it. The step has to run
    // before the columns can be read.
    q.executeStep();
    const std::int64_t allocation = q.getColumn(0).getInt64(), student = q.getColumn(1).getInt64();
    for (auto _ : state) {
        benchmark::DoNotOptimize(payments::list_owing_students(db, "a"));
        // The last argument is the flag that the payment benchmark below fills from the stay's
        // monthly(), so here the fees are listed as for a monthly stay.
        benchmark::DoNotOptimize(payments::list_pending_fees(db, student, true));
        benchmark::DoNotOptimize(payments::list_allocation_payments(db, allocation));
        benchmark::DoNotOptimize(payments::latest_payment(db, allocation));
        benchmark::DoNotOptimize(payments::list_invoice_students(db, "", "Has Unpaid Fees"));
        benchmark::DoNotOptimize(payments::list_student_invoices(db, student, {.status = "Paid"}));
    }
}
BENCHMARK(BM_Payments_Lists)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool registered = [] {
    set_target("BM_PaymentPage_Open", PAGE_BUILD_MS,
               "students who owe, the first one's details, fees and receipts");
    set_target("BM_PaymentPage_ChooseStudent", 20, "details, pending fees and receipts of one student");
    set_target("BM_InvoicesPage_OpenAndChooseStudent", PAGE_BUILD_MS,
               "students of active stays, one student's invoices");
    set_target("BM_Payments_Lists", 60, "every list of both pages once");
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

namespace bunkhold::bench {
namespace {

// One rent payment of three fee rows, then its receipt drawn and recorded, as "Process Payment" and
// "Generate Receipt" do with the page's reloads after each. The student is chosen before the clock runs (the
// page-open figures above time that): this is the same work in any hostel, and its figure should not grow.
void BM_Payment_ThreeRowsWithReceipt(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    session::set_logged_in("bench_Admin", "Admin", 1);
    // Milliseconds per step, summed over all iterations. The slots follow the order of the names
    // array at the end of the function.
    double steps[5] = {};
    for (auto _ : state) {
        // Each iteration pays fees and so changes the database. The restore and the search for a
        // student are therefore repeated every time, with the clock stopped.
        state.PauseTiming();
        BenchHostel::instance().restore();
        std::optional<payments::AllocationDetails> details;
        std::vector<payments::PendingFee> fees;
        {
            // The inner block closes this connection before timing resumes; the timed part opens
            // its own.
            auto db = store::connect_direct();
            for (const auto& s : payments::list_owing_students(db)) {
                details = payments::load_allocation_details(db, s.student_id);
                // A student without stay details is passed over. The search stops at the first one
                // with at least three pending rows, so candidates with 1, 2 and 4 rows end it at
                // the third.
                if (!details) continue;
                fees = payments::list_pending_fees(db, s.student_id, details->monthly());
                if (fees.size() >= 3) break;
            }
        }
        // The loop can also end by running out of students, leaving values from the last ones
        // tried, so both conditions are tested again here.
        if (!details || fees.size() < 3) {
            state.SkipWithError("no student owes three rows");
            return;
        }
        state.ResumeTiming();
        Clock::time_point t = Clock::now();
        // Adds the time since the previous step to that step's total.
        auto step = [&](double& total) {
            // The clock is read once and the same reading starts the next step, so no time falls
            // between steps. Readings at 0, 4 and 10 ms give steps of 4 and 6 ms.
            const Clock::time_point now = Clock::now();
            total += std::chrono::duration<double, std::milli>(now - t).count();
            t = now;
        };
        auto db = store::connect_direct();
        payments::PaymentForm form;
        form.allocation_id = details->allocation_id;
        form.payment_cycle = details->payment_cycle;
        form.bill_month = payments::generate_bill_months().front();
        form.invoice_number = payments::generate_invoice_number(db);
        form.discount_percentage = 10;
        std::vector<std::int64_t> ids;
        // Takes the first three rows and leaves any others unpaid. The total is the plain sum:
        // amounts of 100, 200 and 300 give 600, with the 10 percent discount passed separately in
        // the form.
        for (int i = 0; i < 3; ++i) {
            ids.push_back(fees[std::size_t(i)].fee_id);
            form.total_amount += fees[std::size_t(i)].amount;
        }
        // The first step includes opening the connection as well as filling in the form.
        step(steps[0]);
        payments::process_payment(db, form, ids);
        step(steps[1]);
        benchmark::DoNotOptimize(payments::list_pending_fees(db, details->student_id, details->monthly()));
        benchmark::DoNotOptimize(payments::list_allocation_payments(db, details->allocation_id));
        // Has to follow process_payment, because the receipt steps take their payment id from this
        // row.
        auto latest = payments::latest_payment(db, details->allocation_id);
        step(steps[2]);
        auto path = documents::generate_unified_receipt(latest->payment_id);
        step(steps[3]);
        // The receipt is recorded after it is drawn because the record needs the path that drawing
        // returns.
        payments::record_receipt(db, latest->payment_id, path->toStdString());
        benchmark::DoNotOptimize(payments::list_allocation_payments(db, details->allocation_id));
        step(steps[4]);
    }
    // Where the time goes, milliseconds a payment.
    const char* const names[] = {"open_invoice_ms", "pay_ms", "reload_ms", "receipt_ms", "record_ms"};
    // Turns the totals into averages: 45 ms over 10 iterations is reported as 4.5.
    for (int i = 0; i < 5; ++i) state.counters[names[i]] = steps[i] / double(state.iterations());
}
// The count is fixed because the library picks iterations from measured time, which excludes the
// paused restore. Left to itself it could run many more restores than the figure needs.
BENCHMARK(BM_Payment_ThreeRowsWithReceipt)->Unit(benchmark::kMillisecond)->Iterations(10);

// Needs a name other than registered, which the earlier block already defines in the same unnamed
// namespace.
[[maybe_unused]] const bool registered_payment = [] {
    set_target("BM_Payment_ThreeRowsWithReceipt", 150, "pay three rows, draw and record the receipt",
               {1.3, 1.3});
    return true;
}();

}  // namespace
}  // namespace bunkhold::bench

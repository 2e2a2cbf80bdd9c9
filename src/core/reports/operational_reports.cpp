// Operational reports: meal plans, walk-in tokens, expenses, the activity log and the charge catalogue.
#include <algorithm>
#include <exception>

#include "activity/log_store.h"
#include "reports/report_kit.h"

namespace bunkhold::reports::kit {

namespace {

using std::string;

// Counts subscribers over all allocations, regardless of the period. The LEFT JOIN keeps meals
// nobody has chosen, and COUNT(a.allocation_id) gives 0 for them because it skips the joined null.
void meal_plan_distribution(const Request& rq, ReportData& d) {
    table(
        rq, d,
        "SELECT m.meal_type, m.price, COUNT(a.allocation_id), COUNT(CASE WHEN a.allocation_status = 'Active' "
        "THEN 1 END) AS active FROM meal m LEFT JOIN allocation a ON a.meal_id = m.meal_id GROUP BY m.meal_id"
        " ORDER BY active DESC, m.meal_type, m.meal_id",
        {{"Meal Plan", Form::Stored},
         {"Price", Form::Money},
         {"Total Subscribers", Form::Count},
         {"Active", Form::Count}});
    // Columns 2 and 3 are the two Form::Count columns above; column_total needs whole-number
    // cells, so the indexes and forms must change together.
    add_summary(d, {{"Meal Plans", std::int64_t(d.rows.size())},
                    {"Total Subscribers", column_total(d, 2)},
                    {"Active Subscribers", column_total(d, 3)}});
}

// The walk-in tokens of the period; each token's advance is counted once, from the token itself (the
// per-bed advance rows a fulfilment writes carry the same money).
const string TOKENS_OF_PERIOD = " FROM quick_booking q WHERE " + in_period("q.created_date");

// The shared token text ends inside a WHERE clause and names the table q, so callers add
// conditions with AND and must put ORDER BY or GROUP BY after it. TOTAL gives 0.0 when there are
// no tokens, where SUM would give null.
void booking_activity(const Request& rq, ReportData& d) {
    auto t = single_row(rq,
                        "SELECT COUNT(*), COUNT(CASE WHEN q.status = 'Active' THEN 1 END), "
                        "COUNT(CASE WHEN q.status = 'Allocated' THEN 1 END), TOTAL(q.advance_amount)" +
                            TOKENS_OF_PERIOD);
    const std::int64_t total = t.getColumn(0).getInt64();
    const string advance = rq.money(t.getColumn(3).getDouble());
    // The figures come from the aggregate query at all levels, so the summary is the same whether
    // or not the individual tokens are listed.
    if (rq.executive()) {
        metric_table(d, {{"Total Bookings", total},
                         {"Active Bookings", std::int64_t(t.getColumn(1).getInt64())},
                         {"Converted Bookings", std::int64_t(t.getColumn(2).getInt64())},
                         {"Advance Collected", advance}});
    } else {
        // Form::Text turns a null guest, phone or date into empty text, while Form::Stored keeps a
        // null as an empty cell.
        table(
            rq, d,
            "SELECT q.quick_booking_id, q.token_number, q.guest_name, q.guest_phone, q.bed_count, q.status, "
            "q.advance_amount, q.allocation_date, q.checkout_date, q.created_date" +
                TOKENS_OF_PERIOD + " ORDER BY q.created_date DESC, q.quick_booking_id DESC",
            {{"ID", Form::Stored},
             {"Token", Form::Stored},
             {"Guest", Form::Text},
             {"Phone", Form::Text},
             {"Beds", Form::Stored},
             {"Status", Form::Stored},
             {"Advance", Form::Money},
             {"Allocation", Form::Text},
             {"Checkout", Form::Text},
             {"Created", Form::Stored}});
    }
    add_summary(d, {{"Bookings", total}, {"Advance Collected", advance}});
}

// Lists only tokens whose status is Cancelled, chosen by the date they were created, not the date
// they were cancelled.
void cancelled_bookings(const Request& rq, ReportData& d) {
    table(rq, d,
          "SELECT q.quick_booking_id, q.token_number, q.guest_name, q.guest_phone, q.bed_count, "
          "q.advance_amount, "
          "q.created_date" +
              TOKENS_OF_PERIOD +
              " AND q.status = 'Cancelled' ORDER BY q.created_date DESC, q.quick_booking_id DESC",
          {{"ID", Form::Stored},
           {"Token", Form::Stored},
           {"Guest", Form::Text},
           {"Phone", Form::Text},
           {"Beds", Form::Stored},
           {"Advance", Form::Money},
           {"Booked On", Form::Stored}});
    // The sum needs its own query because the Advance cells are already formatted text and cannot
    // be added up. Its filter must stay the same as that of the list, or the amount and the number
    // of cancellations would cover different tokens.
    auto t =
        single_row(rq, "SELECT TOTAL(q.advance_amount)" + TOKENS_OF_PERIOD + " AND q.status = 'Cancelled'");
    add_summary(d, {{"Cancellations", std::int64_t(d.rows.size())},
                    {"Lost Advance", rq.money(t.getColumn(0).getDouble())}});
}

// One row per month and category with expenses, months in ascending order and the largest category
// first within each month. Expenses without a category form a group of their own, with an empty
// cell.
void expense_trend(const Request& rq, ReportData& d) {
    double total = 0;
    d.headers = {"Month", "Category", "Count", "Total"};
    each_row(
        rq,
        "SELECT substr(e.created_date, 1, 7) AS month, e.expense_category, COUNT(*), TOTAL(e.price) AS total"
        " FROM expenses e WHERE " +
            in_period("e.created_date") +
            " GROUP BY month, e.expense_category ORDER BY month, total DESC, e.expense_category",
        [&](SQLite::Statement& q) {
            // Adds the unformatted amounts; the text made by money is for display only.
            total += q.getColumn(3).getDouble();
            d.rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)),
                              std::int64_t(q.getColumn(2).getInt64()), rq.money(q.getColumn(3).getDouble())});
        });
    add_summary(d, {{"Records", std::int64_t(d.rows.size())}, {"Total Expenses", rq.money(total)}});
}

// Reads the activity-log file on a connection of its own; a log that cannot be read ends this report
// alone, with the reason as its one summary entry.
void activity_audit(const Request& rq, ReportData& d) {
    const string period = " FROM logs WHERE " + in_period_indexed("timestamp");
    try {
        // The connection lives only inside this block, so the queries that use it must finish
        // here. An error from opening the file or from a query goes to the handler below.
        SQLite::Database logs = activity::connect_log_db_read_only();
        // The same request with the log connection in place of the main one. The helpers run their
        // SQL on the connection held by the request, so passing rq here would look for the logs
        // table in the main database.
        const Request log_rq{logs, rq.type, rq.start, rq.end, rq.level, rq.symbol, rq.today, rq.now};
        std::int64_t entries = 0;
        // The executive level counts entries per action and adds those counts up for the total;
        // the other levels list each entry and take the number of rows. Both ways give the number
        // of entries in the period.
        if (rq.executive()) {
            d.headers = {"Action", "Count"};
            each_row(log_rq,
                     "SELECT action, COUNT(*) AS n" + period + " GROUP BY action ORDER BY n DESC, action",
                     [&](SQLite::Statement& q) {
                         entries += q.getColumn(1).getInt64();
                         d.rows.push_back({stored(q.getColumn(0)), std::int64_t(q.getColumn(1).getInt64())});
                     });
        } else {
            table(log_rq, d,
                  "SELECT log_id, user, action, details, timestamp" + period +
                      " ORDER BY timestamp DESC, log_id DESC",
                  {{"ID", Form::Stored},
                   {"User", Form::Stored},
                   {"Action", Form::Stored},
                   {"Details", Form::Stored},
                   {"Timestamp", Form::Stored}});
            entries = std::int64_t(d.rows.size());
        }
        add_summary(d, {{"Log Entries", entries}});
    } catch (const std::exception& e) {
        // Rows read before the error are dropped so that a partial list is not taken for a full
        // one. The summary entry keeps ReportData::empty() false, which sets this case apart from
        // an unknown report type.
        d.rows.clear();
        d.summary = {{"Error", "Could not read logs: " + string(e.what())}};
    }
}

// Reads the tokens once, newest first, and gathers the rows, the advance total and a count per
// status together. The detail level only decides which of them fill the table.
void quick_booking_tokens(const Request& rq, ReportData& d) {
    std::vector<std::pair<string, std::int64_t>> statuses;  // in order of first appearance
    std::vector<Row> rows;
    double advance = 0;
    each_row(rq,
             "SELECT q.token_number, q.guest_name, q.guest_phone, q.bed_count, q.advance_amount, q.status, "
             "q.created_by, q.created_date" +
                 TOKENS_OF_PERIOD + " ORDER BY q.created_date DESC, q.quick_booking_id DESC",
             [&](SQLite::Statement& q) {
                 advance += q.getColumn(4).getDouble();
                 const string status = text_or_empty(q.getColumn(5));
                 // A plain search through a vector keeps the statuses in the order they were met,
                 // which a sorted map would not. Reading Allocated, Active, Allocated gives
                 // Allocated 2 and then Active 1. A null status is counted under an empty label.
                 auto seen = std::find_if(statuses.begin(), statuses.end(),
                                          [&](const auto& s) { return s.first == status; });
                 if (seen == statuses.end())
                     statuses.emplace_back(status, 1);
                 else
                     ++seen->second;
                 // The cells must follow the order of the headings set below, since nothing but
                 // position ties them together.
                 rows.push_back({stored(q.getColumn(0)), text_or_empty(q.getColumn(1)),
                                 text_or_empty(q.getColumn(2)), stored(q.getColumn(3)),
                                 rq.money(q.getColumn(4).getDouble()), stored(q.getColumn(5)),
                                 text_or_empty(q.getColumn(6)), stored(q.getColumn(7))});
             });
    const auto tokens = std::int64_t(rows.size());
    if (rq.executive()) {
        Entries figures = {{"Total Tokens", tokens}, {"Total Advance", rq.money(advance)}};
        // The statuses found in the data become extra lines after the two fixed ones, so the
        // length of this table varies.
        for (const auto& [status, n] : statuses) figures.emplace_back("Status: " + status, n);
        metric_table(d, figures);
    } else {
        d.headers = {"Token", "Guest", "Phone", "Beds", "Advance", "Status", "Created By", "Created"};
        d.rows = std::move(rows);
    }
    add_summary(d, {{"Tokens", tokens}, {"Advance Collected", rq.money(advance)}});
    // The counts per status go into the summary at all levels, after the two fixed entries.
    for (const auto& [status, n] : statuses) d.summary.emplace_back(status, n);
}

// A refunded token counts neither as cancelled nor as converted.
void booking_conversion(const Request& rq, ReportData& d) {
    // One row holds all the figures, even for a period without tokens. Converted means status
    // Allocated.
    auto t = single_row(rq,
                        "SELECT COUNT(*), COUNT(CASE WHEN q.status = 'Active' THEN 1 END), "
                        "COUNT(CASE WHEN q.status = 'Cancelled' THEN 1 END), "
                        "COUNT(CASE WHEN q.status = 'Allocated' THEN 1 END), TOTAL(q.advance_amount), "
                        "TOTAL(q.bed_count)" +
                            TOKENS_OF_PERIOD);
    const std::int64_t total = t.getColumn(0).getInt64(), cancelled = t.getColumn(2).getInt64(),
                       converted = t.getColumn(3).getInt64();
    // Both rates are shares of all tokens in the period: with 40 tokens, 10 allocated and 4
    // cancelled they are 25.0% and 10.0%. Without tokens both are 0.0%.
    const string conversion = percent(ratio(double(converted), double(total)));
    const string cancellation = percent(ratio(double(cancelled), double(total)));
    const string advance = rq.money(t.getColumn(4).getDouble());
    // TOTAL returns a real number, so the number of beds is read as a double and then cast back to
    // a whole number.
    if (rq.executive()) {
        metric_table(d, {{"Total Bookings", total},
                         {"Active", std::int64_t(t.getColumn(1).getInt64())},
                         {"Converted", converted},
                         {"Cancelled", cancelled},
                         {"Conversion Rate", conversion},
                         {"Cancellation Rate", cancellation},
                         {"Advance Collected", advance},
                         {"Total Beds Booked", std::int64_t(t.getColumn(5).getDouble())}});
    } else {
        d.headers = {"Status", "Count", "Advance", "Share %"};
        // Gives one row per status present, including those that have no figure of their own
        // above. Each share divides by the total of the first query, so the shares add up to 100%
        // apart from rounding.
        each_row(rq,
                 "SELECT q.status, COUNT(*) AS n, TOTAL(q.advance_amount)" + TOKENS_OF_PERIOD +
                     " GROUP BY q.status ORDER BY n DESC, q.status",
                 [&](SQLite::Statement& q) {
                     const std::int64_t n = q.getColumn(1).getInt64();
                     d.rows.push_back({stored(q.getColumn(0)), n, rq.money(q.getColumn(2).getDouble()),
                                       percent(ratio(double(n), double(total)))});
                 });
    }
    add_summary(d, {{"Total Bookings", total},
                    {"Conversion Rate", conversion},
                    {"Cancellation Rate", cancellation},
                    {"Advance Collected", advance}});
}

// The LEFT JOIN keeps charge types without subscribers, with counts of 0. Each flag becomes Yes
// only when it equals 1; null and other values fall to the ELSE and become No, so these cells
// always hold text. The period is not used.
void charge_types_catalog(const Request& rq, ReportData& d) {
    table(rq, d,
          "SELECT ct.name, ct.billing_type, ct.default_amount, ct.unit_label, "
          "CASE WHEN ct.is_active = 1 THEN 'Yes' ELSE 'No' END, CASE WHEN ct.is_mandatory = 1 THEN 'Yes' "
          "ELSE 'No' END, "
          "COALESCE(ct.mandatory_cycle, '-'), CASE WHEN ct.auto_generate = 1 THEN 'Yes' ELSE 'No' END, "
          "COUNT(sc.student_charge_id), COUNT(CASE WHEN sc.is_active = 1 THEN 1 END) FROM charge_types ct"
          " LEFT JOIN student_charges sc ON sc.charge_type_id = ct.charge_type_id GROUP BY ct.charge_type_id"
          " ORDER BY ct.name",
          {{"Charge", Form::Stored},
           {"Billing", Form::Stored},
           {"Default", Form::Money},
           {"Unit", Form::Stored},
           {"Active", Form::Stored},
           {"Mandatory", Form::Stored},
           {"Cycle", Form::Stored},
           {"Auto-Gen", Form::Stored},
           {"Subscribers", Form::Count},
           {"Active Subs", Form::Count}});
    // Columns are counted from 0: 4 is Active and 5 is Mandatory. std::get throws if the cell is
    // not text, so this works only for columns that the query fills with Yes or No.
    auto yes = [&](std::size_t column) {
        return std::int64_t(std::count_if(d.rows.begin(), d.rows.end(), [&](const Row& row) {
            return std::get<string>(row[column]) == "Yes";
        }));
    };
    add_summary(d,
                {{"Charge Types", std::int64_t(d.rows.size())}, {"Active", yes(4)}, {"Mandatory", yes(5)}});
}

// The table has internal linkage, so the same name can be used in another source file without a
// clash.
const ReportEntry REPORTS[] = {
    {"Meal Plan Distribution", meal_plan_distribution}, {"Booking Activity Report", booking_activity},
    {"Cancelled Bookings Report", cancelled_bookings},  {"Expense Trend Analysis", expense_trend},
    {"Activity Audit Log Report", activity_audit},      {"Quick Booking Token Report", quick_booking_tokens},
    {"Booking Conversion Report", booking_conversion},  {"Charge Types Catalog Report", charge_types_catalog},
};

}  // namespace

// Returns a view of the static table, which lives as long as the program.
std::span<const ReportEntry> operational_reports() {
    return REPORTS;
}

}  // namespace bunkhold::reports::kit

// Analytics and trend reports: defaulters, growth, revenue by room type and meal plan, the forecast.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "reports/report_kit.h"
#include "util/date.h"
#include "util/text.h"

namespace bunkhold::reports::kit {

namespace {

using std::string;

constexpr int TOP_DEFAULTERS = 25;

// Ranks students with an active allocation by what they owe. OWED_BY_STUDENT has to define `owed`
// with the columns monthly, daily and bills. The allocation is tested with EXISTS instead of a
// join, so a student with two active stays is not listed or added up twice. The student_id at the
// end of the ordering keeps the cut at the limit stable when amounts and names are equal.
void top_defaulters(const Request& rq, ReportData& d) {
    table(
        rq, d,
        "WITH " + OWED_BY_STUDENT +
            " SELECT s.full_name, s.phone, s.college, o.monthly + o.daily AS due, o.bills FROM student s"
            " JOIN owed o ON o.student_id = s.student_id WHERE o.monthly + o.daily > 0 AND EXISTS ("
            "SELECT 1 FROM allocation a WHERE a.student_id = s.student_id AND a.allocation_status = 'Active')"
            " ORDER BY due DESC, s.full_name, s.student_id LIMIT " +
            std::to_string(TOP_DEFAULTERS),
        {{"Student", Form::Stored},
         {"Phone", Form::Stored},
         {"College", Form::Stored},
         {"Total Due", Form::Plain},
         {"Unpaid Bills", Form::Count}});
    // The sum covers only the listed rows: with 40 students owing, it is the debt of the first 25.
    // Total Due is requested as Plain so that the cell still holds a double here; std::get throws
    // on any other type, so the cell is read before money() replaces it.
    double outstanding = 0;
    for (auto& row : d.rows) {
        const double due = std::get<double>(row[3]);
        outstanding += due;
        row[3] = rq.money(due);
    }
    add_summary(d, {{"Top Defaulters", std::int64_t(d.rows.size())},
                    {"Combined Outstanding", rq.money(outstanding)}});
}

// Both queries give a month key such as "2026-03" and an amount, and in_out_by_key brings them
// together per month. The totals add the raw sums, not the formatted cells. Margin is profit over
// revenue: 1000 in and 400 out leave 600, a margin of 60%.
void revenue_vs_expense(const Request& rq, ReportData& d) {
    double revenue = 0, expenses = 0;
    d.headers = {"Month", "Revenue", "Expenses", "Profit", "Margin"};
    const InOutByKey months = in_out_by_key(
        rq,
        "SELECT substr(p.created_date, 1, 7), " + TAKEN + " FROM payment p WHERE " +
            in_period("p.created_date"),
        "SELECT substr(e.created_date, 1, 7), e.price FROM expenses e WHERE " + in_period("e.created_date"));
    for (const auto& [month, sum] : months) {
        const double r = sum.in, e = sum.out;
        revenue += r;
        expenses += e;
        d.rows.push_back({month, rq.money(r), rq.money(e), rq.money(r - e), percent(ratio(r - e, r))});
    }
    add_summary(d, {{"Months", std::int64_t(d.rows.size())},
                    {"Total Revenue", rq.money(revenue)},
                    {"Total Expenses", rq.money(expenses)},
                    {"Net Profit", rq.money(revenue - expenses)}});
}

// "+50.0%", "-33.3%", or "—" where there is no earlier revenue to compare with.
string growth(std::optional<double> previous, double revenue) {
    // A zero is treated like a missing year, because it would be the divisor below.
    if (!previous || *previous == 0) return "—";
    const double change = (revenue - *previous) / *previous * 100.0;
    // Going from 300 to 200 is -100 / 300, so "-33.3%". The sign is read from the formatted text,
    // which already carries its minus; everything else gets a plus, so no change reads "+0.0%".
    const string text = one_decimal(change);
    return (text[0] == '-' ? "" : "+") + text + "%";
}

// Covers the whole history, without the request's period. Payments, expenses and allocations are
// each grouped by year before they are joined, so no row of one multiplies the sums of another.
// The years come from the payments; a year with no expenses or allocations shows 0 for them.
// Ascending order is required, since each row's growth is worked out from the row before it.
void year_over_year(const Request& rq, ReportData& d) {
    std::optional<double> previous;
    d.headers = {"Year", "Transactions", "Revenue", "Expenses", "Allocations", "YoY Growth"};
    each_row(rq,
             "WITH years AS (SELECT substr(p.created_date, 1, 4) AS year, COUNT(*) AS n, TOTAL(" + TAKEN +
                 ") AS revenue FROM payment p WHERE COALESCE(p.created_date, '') <> '' GROUP BY year),"
                 " spent AS (SELECT substr(created_date, 1, 4) AS year, TOTAL(price) AS total FROM expenses"
                 " GROUP BY year), stays AS (SELECT substr(allocation_date, 1, 4) AS year, COUNT(*) AS n"
                 " FROM allocation GROUP BY year)"
                 " SELECT y.year, y.n, y.revenue, COALESCE(e.total, 0), COALESCE(s.n, 0) FROM years y"
                 " LEFT JOIN spent e ON e.year = y.year LEFT JOIN stays s ON s.year = y.year ORDER BY y.year",
             [&](SQLite::Statement& q) {
                 const double revenue = q.getColumn(2).getDouble();
                 d.rows.push_back({stored(q.getColumn(0)), std::int64_t(q.getColumn(1).getInt64()),
                                   rq.money(revenue), rq.money(q.getColumn(3).getDouble()),
                                   std::int64_t(q.getColumn(4).getInt64()), growth(previous, revenue)});
                 // Updated only after the row is built, because growth() needs the earlier revenue
                 // there.
                 previous = revenue;
             });
    add_summary(d, {{"Years Tracked", std::int64_t(d.rows.size())}});
}

constexpr std::array<const char*, 12> SHORT_MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Pools the bookings of the period by calendar month, so March of two years makes one row.
// Characters 6 and 7 of "2026-03-05" give 3. Text without a month there casts to 0 and is dropped
// by HAVING, which also keeps the index into SHORT_MONTHS between 0 and 11.
void peak_booking_period(const Request& rq, ReportData& d) {
    d.headers = {"Month", "Bookings"};
    std::int64_t total = 0;
    std::optional<std::pair<string, std::int64_t>> peak, lowest;
    each_row(rq,
             "SELECT CAST(substr(q.created_date, 6, 2) AS INTEGER) AS month, COUNT(*) FROM quick_booking q "
             "WHERE " +
                 in_period("q.created_date") + " GROUP BY month HAVING month BETWEEN 1 AND 12 ORDER BY month",
             [&](SQLite::Statement& q) {
                 const string name = SHORT_MONTHS[std::size_t(q.getColumn(0).getInt() - 1)];
                 const std::int64_t n = q.getColumn(1).getInt64();
                 total += n;
                 // The comparisons are strict, so on a tie the earlier month stays. A month
                 // without bookings yields no row, so the lowest is the lowest among months that
                 // had some.
                 if (!peak || n > peak->second) peak = {name, n};
                 if (!lowest || n < lowest->second) lowest = {name, n};
                 d.rows.push_back({name, n});
             });
    add_summary(d, {{"Total Bookings", total}});
    // The first row sets both peak and lowest, so testing one is enough; without rows the summary
    // has just the total of 0.
    if (peak) {
        add_summary(d, {{"Peak Month", peak->first + " (" + std::to_string(peak->second) + ")"},
                        {"Lowest Month", lowest->first + " (" + std::to_string(lowest->second) + ")"}});
    }
}

// Each stay's payments of the period are summed first (in one pass of the payment index by stay), so that
// each stay meets its room type once and is counted without a set of the ones seen.
void revenue_per_room_type(const Request& rq, ReportData& d) {
    double collected = 0;
    d.headers = {"Room Type", "Monthly Price", "Allocations", "Billed", "Collected"};
    // The left joins keep a room type that has no rooms, stays or payments: COUNT skips the NULL
    // allocation and TOTAL gives 0. The period limits only the money, inside the subquery;
    // Allocations counts the stays of any date. A period test in an outer WHERE would drop the
    // types without payments.
    each_row(
        rq,
        "SELECT rt.room_type, rt.monthly_price, COUNT(a.allocation_id), TOTAL(pa.billed) AS billed,"
        " TOTAL(pa.collected) FROM room_type rt LEFT JOIN room r ON r.room_type_id = rt.room_type_id"
        " LEFT JOIN allocation a ON a.room_id = r.room_id LEFT JOIN ("
        "  SELECT p.allocation_id, TOTAL(p.total_amount) AS billed, TOTAL(CASE WHEN " +
            PAID + " THEN " + TAKEN + " END) AS collected FROM payment p WHERE " +
            in_period("p.created_date") +
            "  GROUP BY p.allocation_id) pa ON pa.allocation_id = a.allocation_id"
            " GROUP BY rt.room_type_id ORDER BY billed DESC, rt.room_type, rt.room_type_id",
        [&](SQLite::Statement& q) {
            collected += q.getColumn(4).getDouble();
            d.rows.push_back({stored(q.getColumn(0)), rq.money(q.getColumn(1).getDouble()),
                              std::int64_t(q.getColumn(2).getInt64()), rq.money(q.getColumn(3).getDouble()),
                              rq.money(q.getColumn(4).getDouble())});
        });
    add_summary(d, {{"Room Types", std::int64_t(d.rows.size())}, {"Total Collected", rq.money(collected)}});
}

void occupancy_forecast(const Request& rq, ReportData& d) {
    // The average is taken over the months that had an allocation, so 10 allocations spread over 4
    // months give 2.5. It is rounded down for the projection, to 2 new stays a month, while the
    // summary shows the unrounded average to one decimal.
    auto recent = single_row(rq,
                             "SELECT COUNT(*), COUNT(DISTINCT substr(allocation_date, 1, 7)) FROM allocation"
                             " WHERE allocation_date >= date(:today, '-6 months')");
    const std::int64_t months = recent.getColumn(1).getInt64();
    const double average = months ? double(recent.getColumn(0).getInt64()) / double(months) : 0.0;
    const auto projected_new = std::int64_t(std::floor(average));

    // Keyed by "yyyy-mm", the same seven characters the loop below cuts from its date. Months
    // without checkouts have no entry and are read as 0.
    std::map<string, std::int64_t> checkouts;
    each_row(
        rq,
        "SELECT substr(expected_checkout_date, 1, 7) AS month, COUNT(*) FROM allocation"
        " WHERE allocation_status = 'Active' AND expected_checkout_date >= :today"
        " AND expected_checkout_date < date(:today, '+3 months') GROUP BY month",
        [&](SQLite::Statement& q) { checkouts[q.getColumn(0).getString()] = q.getColumn(1).getInt64(); });

    auto beds = single_row(rq, "SELECT COUNT(*), COUNT(CASE WHEN status = 'Occupied' THEN 1 END) FROM bed");
    const std::int64_t total_beds = beds.getColumn(0).getInt64(), occupied = beds.getColumn(1).getInt64();

    d.headers = {"Month", "Projected New", "Expected Checkouts", "Projected Occupied", "Occupancy %"};
    const util::Date today = util::Date::from_string(rq.today);
    std::int64_t projected = occupied;
    for (int step = 1; step <= 3; ++step) {
        const string month = today.add_days(30L * step).str().substr(0, 7);
        const auto found = checkouts.find(month);
        const std::int64_t out = found == checkouts.end() ? 0 : found->second;
        // Each step starts from the previous step's clamped result. With 50 beds, 48 occupied, 4
        // new and 1 leaving, 51 becomes 50, and the next month starts from 50. The upper bound is
        // a count and never negative, as clamp needs; without beds the result is 0.
        projected = std::clamp<std::int64_t>(projected + projected_new - out, 0, total_beds);
        d.rows.push_back(
            {month, projected_new, out, projected, percent(ratio(double(projected), double(total_beds)))});
    }
    add_summary(d, {{"Total Beds", total_beds},
                    {"Current Occupancy", occupied},
                    {"Avg New / Month (last 6)", one_decimal(average)},
                    {"Forecast Method", string("Moving average (6-month)")}});
}

// Students are counted through their allocations with DISTINCT, so one with two stays divides the
// revenue once: 9000 from 3 students over 4 stays is 3000 each. With no students the average is
// set to 0 instead of dividing by zero.
void average_revenue_per_student(const Request& rq, ReportData& d) {
    auto t = single_row(rq, "SELECT TOTAL(CASE WHEN " + PAID + " THEN " + TAKEN +
                                " END), COUNT(DISTINCT a.student_id) FROM payment p"
                                " JOIN allocation a ON a.allocation_id = p.allocation_id WHERE " +
                                in_period("p.created_date"));
    const double revenue = t.getColumn(0).getDouble();
    const std::int64_t students = t.getColumn(1).getInt64();
    Entries figures = {{"Paying Students", students},
                       {"Total Revenue", rq.money(revenue)},
                       {"ARPU", rq.money(students ? revenue / double(students) : 0.0)}};
    // An executive report shows the three figures as its table, the others one row per student;
    // the summary is the same for both.
    if (rq.executive()) {
        metric_table(d, figures);
    } else {
        // PAYMENTS_WITH_STUDENT supplies the FROM and its joins, and has to begin and end with a
        // space, as the text on either side has none.
        table(rq, d,
              "SELECT s.full_name, COUNT(*), TOTAL(CASE WHEN " + PAID + " THEN " + TAKEN + " END) AS paid" +
                  PAYMENTS_WITH_STUDENT + "WHERE " + in_period("p.created_date") +
                  " GROUP BY s.student_id ORDER BY paid DESC, s.full_name, s.student_id",
              {{"Student", Form::Stored}, {"Payments", Form::Count}, {"Total Paid", Form::Money}});
    }
    add_summary(d, figures);
}

void meal_plan_revenue(const Request& rq, ReportData& d) {
    // A plan's share needs the revenue of all plans, known only after the last row, so rows wait
    // here with their unformatted revenue.
    struct Plan {
        Row row;
        double revenue;
    };
    std::vector<Plan> plans;
    double revenue = 0;
    std::int64_t active = 0;
    // A stay with several payments appears once per payment, hence the DISTINCT in both counts;
    // revenue needs none, as each payment joins its one stay. The period test belongs in the ON
    // clause, so that a plan without payments in the period remains, with 0.
    each_row(rq,
             "SELECT m.meal_type, m.price, COUNT(DISTINCT a.allocation_id), COUNT(DISTINCT CASE WHEN "
             "a.allocation_status = 'Active' THEN a.allocation_id END), TOTAL(CASE WHEN " +
                 PAID + " THEN " + TAKEN +
                 " END) AS revenue FROM meal m LEFT JOIN allocation a ON a.meal_id = m.meal_id"
                 " LEFT JOIN payment p ON p.allocation_id = a.allocation_id AND " +
                 in_period("p.created_date") +
                 " GROUP BY m.meal_id ORDER BY revenue DESC, m.meal_type, m.meal_id",
             [&](SQLite::Statement& q) {
                 const double r = q.getColumn(4).getDouble();
                 const std::int64_t n = q.getColumn(3).getInt64();
                 revenue += r;
                 active += n;
                 plans.push_back({{stored(q.getColumn(0)), rq.money(q.getColumn(1).getDouble()),
                                   std::int64_t(q.getColumn(2).getInt64()), n, rq.money(r)},
                                  r});
             });
    d.headers = {"Meal Plan", "Price", "Allocations", "Active", "Revenue (Paid)", "Share %"};
    for (auto& plan : plans) {
        // Adds the sixth cell, under "Share %": 3000 of 12000 is 25%.
        plan.row.push_back(percent(ratio(plan.revenue, revenue)));
        d.rows.push_back(std::move(plan.row));
    }
    add_summary(d, {{"Meal Plans", std::int64_t(d.rows.size())},
                    {"Total Revenue (Paid)", rq.money(revenue)},
                    {"Active Subscribers", active}});
}

const ReportEntry REPORTS[] = {
    {"Top Defaulters Report", top_defaulters},
    {"Revenue vs Expense Comparison", revenue_vs_expense},
    {"Year-over-Year Growth Report", year_over_year},
    {"Peak Booking Period Analysis", peak_booking_period},
    {"Revenue per Room Type", revenue_per_room_type},
    {"Occupancy Forecast (3-Month)", occupancy_forecast},
    {"Average Revenue per Student (ARPU)", average_revenue_per_student},
    {"Meal Plan Revenue Contribution", meal_plan_revenue},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the life of the
// program and its length follows the entries.
std::span<const ReportEntry> analytics_reports() {
    return REPORTS;
}

}  // namespace bunkhold::reports::kit

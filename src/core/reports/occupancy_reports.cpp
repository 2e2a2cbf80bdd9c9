// Occupancy reports: rooms, beds and stays.
#include <algorithm>
#include <cmath>

#include "reports/report_kit.h"
#include "util/allocation_status.h"
#include "util/bed_status.h"

namespace bunkhold::reports::kit {

namespace {

using std::string;

// CASE has no ELSE, so a row that does not match yields null and COUNT skips it. The result is 0,
// not null, when nothing matches. Queries that use this text must name the bed table b.
const string OCCUPIED = "COUNT(CASE WHEN b.status = 'Occupied' THEN 1 END)";
const string AVAILABLE = "COUNT(CASE WHEN b.status = 'Available' THEN 1 END)";
// Needs the allocation table under the alias a. The null row that a LEFT JOIN makes for a room
// without allocations does not match, so it adds nothing.
const string ACTIVE_STAY = "COUNT(CASE WHEN a.allocation_status = 'Active' THEN 1 END)";

void room_occupancy_summary(const Request& rq, ReportData& d) {
    std::int64_t beds = 0, occupied = 0;
    d.headers = {"Room", "Type", "Total Beds", "Occupied", "Available", "Occupancy %"};
    each_row(rq,
             "SELECT r.room_number, rt.room_type, COUNT(*) AS beds, " + OCCUPIED + " AS occupied, " +
                 AVAILABLE +
                 " FROM room r JOIN bed b ON b.room_id = r.room_id"
                 " LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id GROUP BY r.room_id"
                 " ORDER BY occupied * 1.0 / beds DESC, r.room_number, r.room_id",
             [&](SQLite::Statement& q) {
                 // The totals for the summary are gathered in the same pass as the rows, so the
                 // two come from one reading of the table.
                 const std::int64_t total = q.getColumn(2).getInt64(), occ = q.getColumn(3).getInt64();
                 beds += total;
                 occupied += occ;
                 // Rounds to one decimal but keeps a number in the cell. With 1 of 3 beds
                 // occupied, 33.33 becomes 333.3, rounds to 333 and is stored as 33.3. The total
                 // cannot be zero here because the group has at least one bed.
                 d.rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)), total, occ,
                                   std::int64_t(q.getColumn(4).getInt64()),
                                   std::round(double(occ) * 100.0 / double(total) * 10.0) / 10.0});
             });
    // With no rows the bed total is 0, and ratio turns that into 0 instead of dividing by it.
    add_summary(d, {{"Rooms", std::int64_t(d.rows.size())},
                    {"Total Beds", beds},
                    {"Occupied", occupied},
                    {"Available", beds - occupied},
                    {"Occupancy", percent(ratio(double(occupied), double(beds)))}});
}

// Lists one row per bed, whatever the period, and then derives the figures from the finished rows
// instead of running a second query.
void bed_utilization(const Request& rq, ReportData& d) {
    table(rq, d,
          "SELECT r.room_number, rt.room_type, b.bed_number, b.status FROM bed b JOIN room r ON r.room_id = "
          "b.room_id"
          " LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id ORDER BY r.room_number, b.bed_number, "
          "b.bed_id",
          {{"Room", Form::Stored},
           {"Type", Form::Stored},
           {"Bed No.", Form::Stored},
           {"Status", Form::Stored}});
    const auto total = std::int64_t(d.rows.size());
    // Index 3 is the Status column of the list above and must move with it. A null status is held
    // as an empty cell, so get_if returns a null pointer and the bed counts towards the total but
    // not as occupied.
    const auto occupied = std::count_if(d.rows.begin(), d.rows.end(), [](const Row& row) {
        const string* status = std::get_if<string>(&row[3]);
        return status && util::parse_bed_status(*status) == util::BedStatus::Occupied;
    });
    add_summary(d, {{"Total Beds", total},
                    {"Occupied", std::int64_t(occupied)},
                    {"Available", total - occupied},
                    {"Utilization", percent(ratio(double(occupied), double(total)))}});
}

// HAVING works on the groups, after the beds of a room are counted, so full rooms drop out while
// Total Beds still covers every bed of the rooms that remain. The period is not used.
void vacancy_analysis(const Request& rq, ReportData& d) {
    table(rq, d,
          "SELECT r.room_number, rt.room_type, COUNT(*), " + AVAILABLE +
              " AS available, rt.monthly_price FROM room r JOIN bed b ON b.room_id = r.room_id"
              " LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id GROUP BY r.room_id HAVING "
              "available > 0"
              " ORDER BY available DESC, r.room_number, r.room_id",
          {{"Room", Form::Stored},
           {"Type", Form::Stored},
           {"Total Beds", Form::Count},
           {"Available", Form::Count},
           {"Monthly Price", Form::Plain}});
    // Column 3 is Available. It has to stay Form::Count, because column_total reads whole-number
    // cells and throws on other kinds.
    add_summary(
        d, {{"Rooms with Vacancies", std::int64_t(d.rows.size())}, {"Total Available", column_total(d, 3)}});
}

// Groups stays by the month they began: the first seven characters of 2024-03-15 give 2024-03.
// Active and Checkouts describe those same stays, so a stay that began in March and ended in May
// is a checkout in the March row. A month in which no stay began has no row.
void occupancy_trend(const Request& rq, ReportData& d) {
    table(rq, d,
          "SELECT substr(a.allocation_date, 1, 7) AS month, COUNT(*), " + ACTIVE_STAY +
              ", COUNT(a.checkout_date) FROM allocation a WHERE " + in_period("a.allocation_date") +
              " GROUP BY month ORDER BY month",
          {{"Month", Form::Stored},
           {"New Allocations", Form::Count},
           {"Active", Form::Count},
           {"Checkouts", Form::Count}});
    add_summary(d, {{"Period", rq.start + " to " + rq.end}, {"Months", std::int64_t(d.rows.size())}});
}

// The inner joins leave out room types that have no beds, so COUNT(*) is at least 1 when it
// divides. The factor 100.0 makes the division a real one: 3 occupied of 8 gives 37.5. Sorting
// uses the unrounded rate; rounding happens only when the cell is made.
void room_type_performance(const Request& rq, ReportData& d) {
    table(
        rq, d,
        "SELECT rt.room_type, rt.monthly_price, COUNT(*) AS beds, " + OCCUPIED + " AS occupied, " + OCCUPIED +
            " * 100.0 / COUNT(*) AS rate FROM room_type rt JOIN room r ON r.room_type_id = rt.room_type_id"
            " JOIN bed b ON b.room_id = r.room_id GROUP BY rt.room_type_id ORDER BY rate DESC, rt.room_type",
        {{"Room Type", Form::Stored},
         {"Monthly Price", Form::Plain},
         {"Total Beds", Form::Count},
         {"Occupied", Form::Count},
         {"Occupancy %", Form::Round1}});
    add_summary(d, {{"Room Types", std::int64_t(d.rows.size())}});
}

// A stay is listed when either its start or its checkout falls in the period, so one that begins
// in January and ends in February appears in the reports of both months. For an open stay the
// checkout test is null, which leaves the decision to the start date. The LEFT JOINs keep stays
// whose room or bed row is not found.
void check_in_check_out(const Request& rq, ReportData& d) {
    table(
        rq, d,
        "SELECT s.full_name, r.room_number, b.bed_number, a.allocation_date, a.expected_checkout_date, "
        "a.checkout_date, a.allocation_status FROM allocation a JOIN student s ON s.student_id = a.student_id"
        " LEFT JOIN room r ON r.room_id = a.room_id LEFT JOIN bed b ON b.bed_id = a.bed_id WHERE " +
            in_period("a.allocation_date") + " OR " + in_period("a.checkout_date") +
            " ORDER BY a.allocation_date DESC, a.allocation_id DESC",
        {{"Student", Form::Stored},
         {"Room", Form::Stored},
         {"Bed", Form::Stored},
         {"Check-in", Form::Stored},
         {"Expected Out", Form::Stored},
         {"Actual Out", Form::Stored},
         {"Status", Form::Stored}});
    // The two counts are independent tests on different columns and need not add up to the total.
    // Index 6 is Status and index 5 is Actual Out.
    std::int64_t active = 0, checked_out = 0;
    for (const auto& row : d.rows) {
        if (const string* status = std::get_if<string>(&row[6]);
            status && util::parse_allocation_status(*status) == util::AllocationStatus::Active)
            ++active;
        // A null checkout date arrives as an empty cell; a cell with a value in it counts as
        // checked out.
        if (!std::holds_alternative<std::monostate>(row[5])) ++checked_out;
    }
    add_summary(d,
                {{"Total", std::int64_t(d.rows.size())}, {"Active", active}, {"Checked Out", checked_out}});
}

// Whole days between the calendar dates two stored texts begin with.
string days_between(const string& from, const string& to) {
    // Both arguments are SQL expressions, pasted in as they stand. Cutting off the time makes the
    // difference a count of midnights: from 23:00 on the 1st to 06:00 on the 2nd is 1 day, not 0.
    return "CAST(julianday(substr(" + to + ", 1, 10)) - julianday(substr(" + from + ", 1, 10)) AS INTEGER)";
}

// Covers stays that began in the period. An open stay is measured up to :today, which also fills
// its end column. One query serves all detail levels; the level decides only whether the rows or
// the figures are shown.
void average_stay_duration(const Request& rq, ReportData& d) {
    std::vector<Row> rows;
    std::int64_t longest = 0, shortest = 0, total_days = 0;
    each_row(
        rq,
        "SELECT s.full_name, a.allocation_date, COALESCE(a.checkout_date, :today) AS ending, " +
            days_between("a.allocation_date", "COALESCE(a.checkout_date, :today)") +
            " AS days, a.allocation_status FROM allocation a JOIN student s ON s.student_id = a.student_id"
            " WHERE " +
            in_period("a.allocation_date") + " ORDER BY days DESC, a.allocation_id",
        [&](SQLite::Statement& q) {
            const std::int64_t days = q.getColumn(3).getInt64();
            // The first stay sets both extremes. Starting from 0 would leave the shortest stay at
            // 0 for ordinary data. These two lines rely on rows being empty for the first stay, so
            // they must come before the push_back.
            longest = rows.empty() ? days : std::max(longest, days);
            shortest = rows.empty() ? days : std::min(shortest, days);
            total_days += days;
            rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)), stored(q.getColumn(2)), days,
                            stored(q.getColumn(4))});
        });
    const auto stays = std::int64_t(rows.size());
    // Stays of 30, 12 and 5 days give 47 / 3, shown with one decimal. Without stays the average is
    // 0, which avoids dividing by zero.
    const string average = one_decimal(stays ? double(total_days) / double(stays) : 0.0);
    if (rq.executive()) {
        metric_table(d, {{"Total Stays", stays},
                         {"Average Stay (days)", average},
                         {"Longest Stay (days)", longest},
                         {"Shortest Stay (days)", shortest}});
    } else {
        d.headers = {"Student", "Check-in", "Check-out / Today", "Days Stayed", "Status"};
        d.rows = std::move(rows);
    }
    add_summary(d, {{"Stays", stays}, {"Avg Days", average}, {"Longest", longest}});
}

// The period test sits in the join condition, not in a WHERE, so rooms without allocations in the
// period stay in the list. For such a room COUNT(a.allocation_id) gives 0, where COUNT(*) would
// count the joined null row as 1.
void room_turnover(const Request& rq, ReportData& d) {
    std::int64_t allocations = 0, checkouts = 0;
    d.headers = {"Room", "Type", "Allocations", "Checkouts", "Active", "Turnover Rate"};
    each_row(rq,
             "SELECT r.room_number, rt.room_type, COUNT(a.allocation_id) AS allocations, "
             "COUNT(a.checkout_date), " +
                 ACTIVE_STAY +
                 " FROM room r LEFT JOIN room_type rt ON rt.room_type_id = r.room_type_id"
                 " LEFT JOIN allocation a ON a.room_id = r.room_id AND " +
                 in_period("a.allocation_date") +
                 " GROUP BY r.room_id ORDER BY allocations DESC, r.room_number, r.room_id",
             [&](SQLite::Statement& q) {
                 const std::int64_t n = q.getColumn(2).getInt64(), out = q.getColumn(3).getInt64();
                 allocations += n;
                 checkouts += out;
                 // The rate is the share of the allocations begun in the period that have a
                 // checkout date: 3 of 4 gives 75.0%. A room without allocations shows 0.0%.
                 d.rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)), n, out,
                                   std::int64_t(q.getColumn(4).getInt64()),
                                   percent(ratio(double(out), double(n)))});
             });
    add_summary(d, {{"Rooms", std::int64_t(d.rows.size())},
                    {"Total Allocations", allocations},
                    {"Total Checkouts", checkouts}});
}

// Gives one row per month and room type that has allocations, not a full grid; a pair without any
// has no row. The inner joins also leave out allocations whose room or room type is not found, so
// the total covers only those that match.
void monthly_occupancy_heatmap(const Request& rq, ReportData& d) {
    table(
        rq, d,
        "SELECT substr(a.allocation_date, 1, 7) AS month, rt.room_type, COUNT(*) FROM allocation a"
        " JOIN room r ON r.room_id = a.room_id JOIN room_type rt ON rt.room_type_id = r.room_type_id WHERE " +
            in_period("a.allocation_date") + " GROUP BY month, rt.room_type ORDER BY month, rt.room_type",
        {{"Month", Form::Stored}, {"Room Type", Form::Stored}, {"Allocations", Form::Count}});
    add_summary(d, {{"Records", std::int64_t(d.rows.size())}, {"Total Allocations", column_total(d, 2)}});
}

// An aggregate without GROUP BY returns one row even when the bed table is empty, so the columns
// can be read straight away. DISTINCT counts a student with two active allocations once. The
// figures are for now, not for the period.
void current_occupancy_snapshot(const Request& rq, ReportData& d) {
    auto t = single_row(rq, "SELECT (SELECT COUNT(*) FROM room), COUNT(*), " + OCCUPIED + ", " + AVAILABLE +
                                ", (SELECT COUNT(DISTINCT student_id) FROM allocation"
                                " WHERE allocation_status = 'Active') FROM bed b");
    const std::int64_t beds = t.getColumn(1).getInt64(), occupied = t.getColumn(2).getInt64(),
                       available = t.getColumn(3).getInt64();
    const string rate = percent(ratio(double(occupied), double(beds)));
    // Other / Reserved is what remains after the two named statuses: 20 beds with 12 occupied and
    // 6 available leave 2. A bed with a null status falls here too.
    metric_table(d, {{"Total Rooms", std::int64_t(t.getColumn(0).getInt64())},
                     {"Total Beds", beds},
                     {"Occupied Beds", occupied},
                     {"Available Beds", available},
                     {"Other / Reserved", beds - occupied - available},
                     {"Occupancy %", rate},
                     {"Active Students", std::int64_t(t.getColumn(4).getInt64())}});
    add_summary(
        d, {{"Total Beds", beds}, {"Occupied", occupied}, {"Available", available}, {"Occupancy", rate}});
}

// The limit is inclusive: a stay of 180 days counts as long, one of 179 does not.
constexpr std::int64_t LONG_STAY_DAYS = 180;

// Lists all active stays, longest first, not just the long ones; the threshold affects only the
// count in the figures. The period of the request plays no part.
void long_staying_residents(const Request& rq, ReportData& d) {
    std::vector<Row> rows;
    std::int64_t long_stays = 0, longest = 0, total_days = 0;
    each_row(
        rq,
        "SELECT s.full_name, s.phone, r.room_number, b.bed_number, a.allocation_date, "
        "CAST(julianday(:now) - julianday(substr(a.allocation_date, 1, 10)) AS INTEGER) AS days, "
        "a.payment_cycle FROM allocation a JOIN student s ON s.student_id = a.student_id"
        " LEFT JOIN room r ON r.room_id = a.room_id LEFT JOIN bed b ON b.bed_id = a.bed_id"
        " WHERE a.allocation_status = 'Active' ORDER BY days DESC, a.allocation_id",
        [&](SQLite::Statement& q) {
            // CAST cuts the fraction off, so a day not yet complete is not counted. The longest
            // stay starts from 0, so a check-in date still to come cannot make it negative.
            const std::int64_t days = q.getColumn(5).getInt64();
            if (days >= LONG_STAY_DAYS) ++long_stays;
            longest = std::max(longest, days);
            total_days += days;
            rows.push_back({stored(q.getColumn(0)), stored(q.getColumn(1)), stored(q.getColumn(2)),
                            stored(q.getColumn(3)), stored(q.getColumn(4)), days, stored(q.getColumn(6))});
        });
    const auto residents = std::int64_t(rows.size());
    if (rq.executive()) {
        metric_table(
            d, {{"Active Residents", residents},
                {"Residents > 6 months", long_stays},
                {"Avg Stay (days)", one_decimal(residents ? double(total_days) / double(residents) : 0.0)},
                {"Longest Stay (days)", longest}});
    } else {
        d.headers = {"Student", "Phone", "Room", "Bed", "Check-in", "Days Stayed", "Cycle"};
        d.rows = std::move(rows);
    }
    add_summary(d, {{"Active Residents", residents}, {"Long-stay (>6mo)", long_stays}});
}

// Each name is paired with the function that computes it. The functions share one signature, so a
// new report needs only its function and an entry here.
const ReportEntry REPORTS[] = {
    {"Room Occupancy Summary", room_occupancy_summary},
    {"Bed Utilization Report", bed_utilization},
    {"Vacancy Analysis Report", vacancy_analysis},
    {"Occupancy Trend Analysis", occupancy_trend},
    {"Room Type Performance", room_type_performance},
    {"Check-in/Check-out Report", check_in_check_out},
    {"Average Stay Duration Report", average_stay_duration},
    {"Room Turnover Report", room_turnover},
    {"Monthly Occupancy Heatmap", monthly_occupancy_heatmap},
    {"Current Occupancy Snapshot", current_occupancy_snapshot},
    {"Long-Staying Residents Report", long_staying_residents},
};

}  // namespace

// The span points at the static table above, so it stays valid for the whole run and owns nothing.
std::span<const ReportEntry> occupancy_reports() {
    return REPORTS;
}

}  // namespace bunkhold::reports::kit

#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "util/date.h"

// The figures of the on-screen analytics page, each computed by a few set-wise queries over the whole
// database. Money taken in through payments is the amount after discount (the amount before discount where
// none is stored); fee-row revenue is the fee rows' amounts.
namespace bunkhold::analytics {

// ---- Dashboard tab ----

// Each figure is read by itself: one that fails is 0 and prints a console line.
struct DashboardCards {
    double total_revenue = 0;   // paid monthly fee rows (status in any case)
    double occupancy_rate = 0;  // occupied beds / all beds * 100
    long long active_students = 0;
    long long pending_payments = 0;  // unpaid monthly and daily fee rows
};
DashboardCards dashboard_cards(SQLite::Database& db);

struct MonthRevenue {
    std::string label;  // "January 2026"
    double amount = 0;
};
// One bar per calendar month from `from`'s month through `to`'s month (none when `from` is after `to`): the
// paid payments whose bill month, read as an English month name and a four-digit year in any case, names
// it. A bill month that cannot be read so counts in no bar.
std::vector<MonthRevenue> revenue_by_month(SQLite::Database& db, const util::Date& from,
                                           const util::Date& to);
// What the paid payments took in, summed by their bill month's text as stored.
using BillMonthTakings = std::vector<std::pair<std::string, double>>;
// The same bars from takings already read (those of payment_figures).
std::vector<MonthRevenue> revenue_by_month(const BillMonthTakings& takings, const util::Date& from,
                                           const util::Date& to);

// The top the revenue chart's amount axis is rounded out from: a tenth above the highest month, never
// below 100.
double revenue_axis_top(const std::vector<MonthRevenue>& months);

// The beds for the occupancy pie: those "Occupied" and all the others.
struct BedShares {
    long long occupied = 0;
    long long other = 0;
    long long total() const { return occupied + other; }
};
BedShares bed_shares(SQLite::Database& db);

// A wedge of the occupancy pie: "Occupied" or "Available" (every bed not occupied), with its share of every
// bed in percent.
struct BedSlice {
    std::string name;
    bool occupied = false;
    long long beds = 0;
    double percent = 0;
};
// "Occupied" then "Available"; none without beds.
std::vector<BedSlice> bed_slices(const BedShares& beds);

// ---- Financial Reports tab ----

struct RevenueShare {
    std::string category;  // room type name
    double amount = 0;
    double percentage = 0;  // of the total revenue; 0 when that is 0
};

// Computed in order; a failing step leaves it and every later figure empty and says why in `error`.
struct FinancialFigures {
    std::optional<double> total_revenue;   // paid monthly fee rows
    std::optional<double> total_expenses;  // every expense
    std::optional<double> net_profit;
    std::optional<double> revenue_growth;       // previous month against the month before it, percent
    std::optional<double> avg_monthly_revenue;  // revenue / distinct fee months
    std::optional<double> collection_rate;      // paid / all monthly fee amounts, percent
    std::optional<std::vector<RevenueShare>> breakdown;  // by room type, largest first
    std::string error;
};
FinancialFigures financial_figures(SQLite::Database& db, const util::Date& today);

// ---- Occupancy Reports tab ----

struct OccupancyFigures {
    long long total_rooms = 0;
    long long occupied_rooms = 0;  // rooms of active allocations
    double room_rate = 0;
    long long total_beds = 0;
    long long occupied_beds = 0;
    double bed_rate = 0;
};
// As the dashboard cards, each figure by itself.
OccupancyFigures occupancy_figures(SQLite::Database& db);

struct RoomOccupancy {
    std::string room_number;
    std::string room_type;
    long long total_beds = 0;
    long long occupied_beds = 0;
    std::optional<double> rate;  // empty for a room without beds
};
// Rooms whose room type exists, by room number compared as text.
std::vector<RoomOccupancy> room_occupancy(SQLite::Database& db);

// ---- Student Reports tab ----

struct StudentCounts {
    long long total = 0;
    long long active = 0;
    long long inactive = 0;
};
StudentCounts student_counts(SQLite::Database& db);

// The figures the page computes once, when it is built.
struct StudentTermFigures {
    long long new_this_month = 0;
    std::optional<double> avg_stay_days;    // over checked-out allocations; empty when there are none
    std::optional<double> completion_rate;  // checked-out / all allocations; empty without allocations
};
StudentTermFigures student_term_figures(SQLite::Database& db, const util::Date& today);

struct StudentDetail {
    std::string student_id;
    std::string full_name;
    std::string college;  // "Not specified" when empty
    std::string room;     // "Not assigned" without an active allocation
    std::string status;
    std::string allocation_date;  // the date part; "Not allocated" without an active allocation
};
// One row per student and active allocation (a student without one once), by full name: the `count` rows
// from the `offset`-th on, which the page reads a stretch at a time as its list is scrolled.
std::vector<StudentDetail> student_details(SQLite::Database& db, std::size_t offset, std::size_t count);

// ---- Payment Reports tab ----

// A row of the payment history.
struct PaymentHistoryRow {
    std::string invoice_number;  // "N/A" when empty
    std::string student;         // "Unknown" without a student's name
    std::string date;            // the date part; "Unknown" when empty
    double amount = 0;
    std::string method, status, type;
};

// Every payment, newest first by created_date, the latest payment first among equal dates: the `count`
// rows from the `offset`-th on. A large hostel's history is tens of thousands of rows, which the page reads
// a stretch at a time as its list is scrolled.
std::vector<PaymentHistoryRow> payment_history(SQLite::Database& db, std::size_t offset, std::size_t count);

// Computed in order, as the financial figures; the payments' own figures come from one read of them.
struct PaymentFigures {
    std::optional<long long> total_payments;  // paid, in any case
    std::optional<double> total_amount;
    std::optional<long long> pending_payments;
    std::optional<double> collection_rate;  // paid / all payment amounts, percent
    std::optional<double> avg_payment;
    std::optional<std::string> most_used_method;  // "N/A" without payments
    std::optional<BillMonthTakings> takings;  // for the revenue chart
    std::string error;
};
PaymentFigures payment_figures(SQLite::Database& db);

}  // namespace bunkhold::analytics

#pragma once

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "util/amount_axis.h"
#include "util/bed_status.h"

// What the home dashboard shows: its figures, panels, alerts and recent-activity lines, each read afresh
// from the main database. Every figure is one aggregate query over its table (or one grouped query), so
// the page costs the same few statements on a hostel of any size.
//
// Each read comes in two forms: one on a given connection that throws, and one that never throws: on the
// caller's connection, or on one of its own when given none, it prints "[dashboard <name> ERROR] <message>"
// on failure and returns its fallback, so that the page always builds.
namespace bunkhold::dashboard {

// A percentage with one decimal, or a bare 0 where there was nothing to divide by (no beds, no fees).
struct Rate {
    double value = 0;
    bool defined = false;  // false: shown as "0"

    // "49.5", "100.0", or "0" when undefined.
    std::string text() const;
};

// The time of a build as the page's title row shows it: "05 Mar 2026  14:07" (English month, any locale).
std::string build_stamp();

// Rounds at the first decimal, an exact half to the even digit (1 in 16 beds gives 6.2, 3 in 16 gives 18.8).
double round_one_decimal(double value);
// Rounds to a whole number, an exact half to the even neighbour (12.5 gives 12, 37.5 gives 38).
long long round_half_even(double value);

struct Metrics {
    long long total_students = 0;
    long long active_students = 0;
    long long inactive_students = 0;
    long long checked_out_students = 0;
    long long total_rooms = 0;
    long long total_beds = 0;
    long long occupied_beds = 0;
    long long booked_beds = 0;
    long long available_beds = 0;  // exactly the beds whose status is "Available"
    Rate occupancy_rate;
    long long active_allocations = 0;
    long long full_rooms = 0;
    long long available_rooms = 0;
    long long advance_bookings = 0;
    long long paid_bookings = 0;
    double advance_collected = 0;
    long long pending_payments = 0;
    double unpaid_fee_amount = 0;
    double monthly_revenue = 0;
    double total_collected = 0;
    double monthly_expenses = 0;
    double security_fee = 0;
    double total_deposits = 0;
    double charges_paid = 0;
    long long total_bookings = 0;
    double today_collection = 0;
    long long today_allocation = 0;
    long long today_booking = 0;
    long long today_checkout = 0;
};

// One wedge of the occupancy pie: its status, its name (the status's text), its beds and their share of
// every bed.
struct PieWedge {
    util::BedStatus status = util::BedStatus::Available;
    std::string name;
    long long beds = 0;
    Rate share;
};

// The occupancy pie over every bed, from the same counts as the figures beside it, so the "Occupied" share
// reads as the occupancy rate: "Occupied", "Booked" and "Available", then "Out of Order" for the beds of any
// other status when there are such beds. Without beds every wedge is empty.
std::vector<PieWedge> occupancy_wedges(const Metrics& m);

// The figures as the activity log records them: {'total_students': 3, 'occupancy_rate': 50.0, ...}.
std::string metrics_text(const Metrics& m);

struct FeeSummary {
    double monthly_paid = 0;
    double monthly_unpaid = 0;
    double daily_paid = 0;
    double daily_unpaid = 0;

    // Paid of all four, as a rate; a bare 0 when the four sum to 0.
    Rate collection_rate() const;
};

struct BookingTypeRow {
    std::string type;
    long long count = 0;
    double advance = 0;
};

struct BookingStatusCount {
    std::string label;  // "Active Bookings", "Cancelled Bookings"
    long long count = 0;
};

struct TopRoom {
    std::string room;
    std::string type;  // "—" when the room has no room type
    long long total = 0;
    long long occ = 0;
    long long pct = 0;
};

struct TrendMonth {
    std::string label;  // "Mar 26"; "—" in the fallback
    double revenue = 0;
    double expense = 0;
};

// The revenue chart's amount axis: whole-number ticks over the highest revenue or expense of the months.
util::AmountAxis revenue_trend_axis(const std::vector<TrendMonth>& months);

struct Alert {
    std::string text;
    std::string detail;
};

struct Alerts {
    std::vector<Alert> critical;
    std::vector<Alert> warnings;
    std::vector<Alert> info;
};

// The words that mark an alert as about money, hidden from "Staff".
inline constexpr std::array<const char*, 8> FINANCIAL_KEYWORDS = {
    "unpaid", "fee", "revenue", "expense", "advance", "payment", "deposit", "outstanding"};

// The alerts a role may see: "Staff" loses every alert whose text holds a financial word, "Manager" the
// critical high-unpaid alerts, any other role nothing.
Alerts filter_alerts_for_role(Alerts alerts, const std::string& role);

struct Activities {
    std::vector<std::string> recent_allocations;
    std::vector<std::string> recent_payments;
    std::vector<std::string> upcoming_checkouts;
    std::vector<std::string> recent_bookings;
};

// The lists as the activity log records them: {'recent_allocations': ['Ali → Room 101  (2026-03-01)'], ...}.
std::string activities_text(const Activities& a);

// Thresholds of the alerts.
inline constexpr double HIGH_UNPAID_LIMIT = 5000;
inline constexpr long long HIGH_VACANCY_BEDS = 10;
inline constexpr std::size_t HIGH_UNPAID_SHOWN = 5;
inline constexpr int TOP_ROOMS_SHOWN = 8;
inline constexpr int ACTIVITY_LINES_SHOWN = 6;

// On a given connection; these throw what the database throws.
Metrics compute_metrics(SQLite::Database& db);
FeeSummary compute_fee_summary(SQLite::Database& db);
std::vector<BookingTypeRow> compute_booking_breakdown(SQLite::Database& db);
std::vector<BookingStatusCount> compute_booking_status_counts(SQLite::Database& db);
std::vector<TopRoom> compute_top_rooms(SQLite::Database& db);
std::vector<TrendMonth> compute_revenue_trend(SQLite::Database& db);
// Never throws: a failure keeps the alerts gathered so far and adds "Alert fetch error: {e}" to info.
Alerts compute_alerts(SQLite::Database& db, const Metrics& m);
Activities compute_recent_activities(SQLite::Database& db);

// On the caller's connection (one of their own when given none), with their fallback on any failure.
Metrics get_dashboard_metrics(SQLite::Database* db = nullptr);
FeeSummary get_fee_summary(SQLite::Database* db = nullptr);
std::vector<BookingTypeRow> get_booking_breakdown(SQLite::Database* db = nullptr);
std::vector<BookingStatusCount> get_booking_status_counts(SQLite::Database* db = nullptr);
std::vector<TopRoom> get_top_rooms(SQLite::Database* db = nullptr);
std::vector<TrendMonth> get_monthly_revenue_trend(SQLite::Database* db = nullptr);
Alerts get_alerts(const Metrics& m, SQLite::Database* db = nullptr);
Activities get_recent_activities(SQLite::Database* db = nullptr);

}  // namespace bunkhold::dashboard

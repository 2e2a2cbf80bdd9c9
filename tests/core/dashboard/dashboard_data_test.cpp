/*
 * Checks the figures, alerts, lists and chart data of the dashboard against a hostel seeded in a
 * database, with the clock held still. Data runs from tables to Metrics, from Metrics and further
 * queries to Alerts, and from there through the role filter. The compute_ functions take the
 * test's connection, while the get_ functions are called without one and return a fallback when a
 * query fails. Several tests share one seeded hostel, so a change to that seed moves expected
 * numbers in many places.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dashboard/dashboard_data.h"
#include "store/db.h"
#include "support/booking_seed.h"
#include "support/dashboard_seed.h"
#include "support/seed.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using namespace bunkhold::dashboard;
using namespace bunkhold::test;

namespace {

// Holds the two things the tests share, a fixed "today" and an open connection. The expected texts
// place that day on 2026-03-15, and the alert windows, the day's takings and the trend months are
// counted from it.
class DashboardData : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        clock = std::make_unique<util::ScopedFixedClock>(DASHBOARD_TODAY);
        db = std::make_unique<SQLite::Database>(store::connect_db());
    }
    // Takes things down in the reverse order of SetUp: the connection is closed and the clock let
    // go before the base class clears up what they were built on.
    void TearDown() override {
        db.reset();
        clock.reset();
        AppTest::TearDown();
    }
    // Beds of one room with these statuses.
    void beds(const std::vector<std::string>& statuses) {
        // A further call adds another room with its own type and leaves the earlier beds in place,
        // so counts build up within a test unless the tables are emptied.
        const Id type = insert_room_type(*db);
        // number_of_beds stays 1 however many beds follow. The totals checked by the tests come
        // from the bed rows, not from this column.
        const Id room = insert_room(*db, {.room_type_id = type, .room_number = "R", .number_of_beds = 1});
        int n = 0;
        for (const auto& s : statuses) insert_bed(*db, {.room_id = room, .bed_number = ++n, .status = s});
    }
    // Reduces alerts to their headlines so that a list can be compared in one go; details are
    // checked separately where they matter.
    static std::vector<std::string> texts(const std::vector<Alert>& list) {
        std::vector<std::string> out;
        for (const auto& a : list) out.push_back(a.text);
        return out;
    }

    std::unique_ptr<util::ScopedFixedClock> clock;
    std::unique_ptr<SQLite::Database> db;
};

// With no beds there is nothing to divide by. The rate is then a plain "0", unlike the "0.0" of a
// hostel that has beds but nobody in them. Zero is still below the 50% limit, so the low occupancy
// notice appears.
TEST_F(DashboardData, AnEmptyHostelCountsZeroAndOnlyWarnsOfLowOccupancy) {
    const Metrics m = get_dashboard_metrics();
    EXPECT_EQ(m.total_students, 0);
    EXPECT_EQ(m.total_beds, 0);
    EXPECT_EQ(m.available_rooms, 0);
    EXPECT_DOUBLE_EQ(m.monthly_revenue, 0);
    EXPECT_EQ(m.occupancy_rate.text(), "0");
    // The first 40 characters end right after the second key, enough to show the form and the
    // leading order of the text.
    EXPECT_EQ(metrics_text(m).substr(0, 40), "{'total_students': 0, 'active_students':");

    const Alerts a = get_alerts(m);
    EXPECT_TRUE(a.critical.empty());
    EXPECT_TRUE(a.warnings.empty());
    ASSERT_EQ(a.info.size(), 1u);
    EXPECT_EQ(a.info[0].text, "Occupancy is low at 0%");
    EXPECT_EQ(a.info[0].detail, "Below 50% — consider promotional offers");

    // No fee rows means a zero denominator, which has to give 0 and not a division error.
    EXPECT_DOUBLE_EQ(get_fee_summary().collection_rate().value, 0);
    EXPECT_EQ(get_fee_summary().collection_rate().text(), "0");
    EXPECT_TRUE(get_booking_breakdown().empty());
    EXPECT_TRUE(get_top_rooms().empty());
    EXPECT_EQ(
        activities_text(get_recent_activities()),
        "{'recent_allocations': [], 'recent_payments': [], 'upcoming_checkouts': [], 'recent_bookings': []}");
}

TEST_F(DashboardData, TheSeededHostelsFigures) {
    seed_dashboard_hostel(*db);
    const Metrics m = get_dashboard_metrics();
    // Comparing the whole text pins the key order and the number format as well as the values.
    // Some figures can be checked against each other: occupied, booked and available beds make 7
    // of 8, so one bed has another status, and 3,800 of security plus 1,500 of advances is the
    // 5,300 of deposits.
    EXPECT_EQ(
        metrics_text(m),
        "{'total_students': 6, 'active_students': 4, 'inactive_students': 1, 'checked_out_students': 1, "
        "'total_rooms': 4, 'total_beds': 8, 'occupied_beds': 4, 'booked_beds': 1, 'available_beds': 2, "
        "'occupancy_rate': 50.0, 'active_allocations': 4, 'full_rooms': 1, 'available_rooms': 3, "
        "'advance_bookings': 2, 'paid_bookings': 1, 'advance_collected': 1500.0, 'pending_payments': 4, "
        "'unpaid_fee_amount': 19000.5, 'monthly_revenue': 1450.0, 'total_collected': 2270.0, "
        "'monthly_expenses': 500.0, 'security_fee': 3800.0, 'total_deposits': 5300.0, "
        "'charges_paid': 140.0, 'total_bookings': 2, 'today_collection': 950.0, 'today_allocation': 1, "
        "'today_booking': 3, 'today_checkout': 1}");

    // The rate takes both tables together: 5,000 paid out of 24,000.50 is 20.83%, shown as 20.8.
    // The unpaid parts, 10,000.50 and 9,000, add up to the unpaid amount in the metrics.
    const FeeSummary f = get_fee_summary();
    EXPECT_DOUBLE_EQ(f.monthly_paid, 4000);
    EXPECT_DOUBLE_EQ(f.monthly_unpaid, 10000.5);
    EXPECT_DOUBLE_EQ(f.daily_paid, 1000);
    EXPECT_DOUBLE_EQ(f.daily_unpaid, 9000);
    EXPECT_EQ(f.collection_rate().text(), "20.8");

    const auto breakdown = get_booking_breakdown();
    ASSERT_EQ(breakdown.size(), 2u);
    EXPECT_EQ(breakdown[0].type, "Booked");
    EXPECT_EQ(breakdown[0].count, 1);
    EXPECT_DOUBLE_EQ(breakdown[0].advance, 500);
    EXPECT_EQ(breakdown[1].type, "Token Booking");
    // Cancelled bookings have a line of their own here, whereas the total of 2 in the metrics
    // leaves them out.
    const auto status = get_booking_status_counts();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].label, "Active Bookings");
    EXPECT_EQ(status[0].count, 2);
    EXPECT_EQ(status[1].label, "Cancelled Bookings");
    EXPECT_EQ(status[1].count, 1);

    // The room without beds is left out; the full room leads.
    const auto rooms = get_top_rooms();
    ASSERT_EQ(rooms.size(), 3u);
    EXPECT_EQ(rooms[0].room, "102");
    EXPECT_EQ(rooms[0].type, "Dorm");
    EXPECT_EQ(rooms[0].pct, 100);
    EXPECT_EQ(rooms[1].room, "101");
    EXPECT_EQ(rooms[1].total, 4);
    EXPECT_EQ(rooms[1].occ, 2);
    EXPECT_EQ(rooms[1].pct, 50);
    EXPECT_EQ(rooms[2].pct, 0);

    // Allocations, payments and bookings run from the newest back, while upcoming check-outs start
    // with the nearest date. A stay that is already overdue is not upcoming, so it is missing
    // there. Payment statuses are shown as stored, whether "paid", "Paid" or "weird".
    const Activities act = get_recent_activities();
    EXPECT_EQ(act.recent_allocations,
              (std::vector<std::string>{"Sara → Room 101  (2026-03-15)", "Ali → Room 101  (2026-03-01)",
                                        "Omar → Room 102  (2026-02-10)", "Zara → Room 102  (2026-01-05)"}));
    EXPECT_EQ(act.recent_payments,
              (std::vector<std::string>{
                  "Ali  Rs 900  [Paid]  (2026-03-15)", "Sara  Rs 500  [paid]  (2026-03-02)",
                  "Omar  Rs 700  [weird]  (2026-02-20)", "Zara  Rs 100  [Paid]  (2025-09-10)"}));
    EXPECT_EQ(act.upcoming_checkouts,
              (std::vector<std::string>{"Sara  —  due 2026-03-18", "Omar  —  due 2026-03-22"}));
    EXPECT_EQ(act.recent_bookings,
              (std::vector<std::string>{"Hina  [Booked]  (2026-03-08)  → exit 2026-03-20",
                                        "Hina  [Token Booking]  (2026-03-07)  → exit 2026-09-01"}));
    // The quoting follows Python's repr: text with an apostrophe is put in double quotes, and a
    // single backslash is written as two. The C++ literals double the backslashes once more.
    EXPECT_EQ(
        activities_text({{"O'Neil → Room 1  (x)"}, {}, {}, {"a\\b"}}),
        "{'recent_allocations': [\"O'Neil → Room 1  (x)\"], 'recent_payments': [], 'upcoming_checkouts': [], "
        "'recent_bookings': ['a\\\\b']}");
}

TEST_F(DashboardData, TheSeededHostelsAlertsInRuleOrder) {
    seed_dashboard_hostel(*db);
    // The alerts take counts from the metrics passed in and look up check-outs, fees and bookings
    // themselves, so both must come from the same seeded state.
    const Alerts a = get_alerts(get_dashboard_metrics());
    ASSERT_EQ(a.critical.size(), 2u);
    EXPECT_EQ(a.critical[0].text, "Overdue checkout: Ali");
    EXPECT_EQ(a.critical[0].detail, "Was due on 2026-03-14");
    // 5000.50 is over the limit; Sara's 5000 and Zara's daily 9000 are not counted.
    EXPECT_EQ(a.critical[1].text, "High unpaid fee: Ali");
    EXPECT_EQ(a.critical[1].detail, "Rs 5,000.50 outstanding");
    // The headlines are in the order in which the rules run, so moving a rule changes this list.
    // There is no occupancy line because the seeded 50.0% sits exactly on the limit, and the
    // notice needs less than that.
    EXPECT_EQ(texts(a.warnings),
              (std::vector<std::string>{"Checkout in ≤3 days: Sara", "4 unpaid fee record(s)",
                                        "1 booking(s) awaiting allocation >7 days",
                                        "1 booking(s) expiring within 7 days"}));
    EXPECT_EQ(a.warnings[0].detail, "Expected: 2026-03-18");
    EXPECT_EQ(a.warnings[1].detail, "Total outstanding: Rs 19,000.50");
    EXPECT_EQ(texts(a.info), (std::vector<std::string>{"Checkout in 4–7 days: Omar",
                                                       "2 active booking(s) pending allocation"}));
    EXPECT_EQ(a.info[1].detail, "Advance: 2  |  Paid: 1");
}

// Six stays are due 1 day ago and 0, 3, 4, 7 and 8 days ahead. Overdue starts at yesterday, the
// warning window covers days 0 to 3 and the notice window 4 to 7; day 8 gives nothing. An
// off-by-one in any window moves a name to a neighbouring list.
TEST_F(DashboardData, ExpectedCheckoutsFallIntoTheirWindowsAtTheEdges) {
    const Ground g = insert_ground(*db, {}, {}, 6);
    const char* dates[] = {"2026-03-14", "2026-03-15", "2026-03-18",
                           "2026-03-19", "2026-03-22", "2026-03-23"};
    int n = 0;
    for (const char* due : dates) {
        // The due date is part of the name, so the alert texts show directly which stay ended up
        // where.
        const Id s = insert_student(*db, {.full_name = std::string("S") + due, .status = "Active"});
        insert_allocation(*db, {.student_id = s,
                                .room_id = g.room_id,
                                .bed_id = g.first_bed_id + n++,
                                .meal_id = g.meal_id,
                                .expected_checkout_date = due});
    }
    // Empty metrics are passed although the database has beds. That is why the occupancy notice
    // reads 0% and comes last in the list.
    const Alerts a = compute_alerts(*db, {});
    EXPECT_EQ(texts(a.critical), (std::vector<std::string>{"Overdue checkout: S2026-03-14"}));
    EXPECT_EQ(texts(a.warnings), (std::vector<std::string>{"Checkout in ≤3 days: S2026-03-15",
                                                           "Checkout in ≤3 days: S2026-03-18"}));
    EXPECT_EQ(texts(a.info),
              (std::vector<std::string>{"Checkout in 4–7 days: S2026-03-19",
                                        "Checkout in 4–7 days: S2026-03-22", "Occupancy is low at 0%"}));
    // The upcoming list joins both windows, days 0 to 7, which leaves out the overdue stay and the
    // one on day 8.
    const auto upcoming = compute_recent_activities(*db).upcoming_checkouts;
    ASSERT_EQ(upcoming.size(), 4u);
    EXPECT_EQ(upcoming.front(), "S2026-03-15  —  due 2026-03-15");
    EXPECT_EQ(upcoming.back(), "S2026-03-22  —  due 2026-03-22");
}

TEST_F(DashboardData, FigureThresholdsAtTheirEdges) {
    struct Case {
        long long available_beds;
        double occupancy;
        std::vector<std::string> warnings, info;
    };
    // The limits differ in whether they include their edge: vacancy warns above 10 beds, low
    // occupancy is below 50, and near-full starts at 90 itself.
    const Case cases[] = {
        {10, 50.0, {}, {}},
        {11, 50.0, {"High vacancy: 11 beds available"}, {}},
        {0, 49.9, {}, {"Occupancy is low at 49.9%"}},
        {0, 89.9, {}, {}},
        {0, 90.0, {}, {"Near-full occupancy: 90.0%"}},
        {0, 100.0, {}, {"Near-full occupancy: 100.0%"}},
    };
    for (const Case& c : cases) {
        Metrics m;
        m.available_beds = c.available_beds;
        // The flag makes the rate print with one decimal, as it does for a hostel that has beds;
        // this is why the text reads "90.0%". The tables are empty in this test, so the alerts can
        // come from these two figures alone.
        m.occupancy_rate = {c.occupancy, true};
        const Alerts a = compute_alerts(*db, m);
        EXPECT_EQ(texts(a.warnings), c.warnings) << c.available_beds << " " << c.occupancy;
        EXPECT_EQ(texts(a.info), c.info) << c.available_beds << " " << c.occupancy;
    }
}

TEST_F(DashboardData, AvailableBedsAreExactlyTheAvailableOnes) {
    // Taking occupied and booked beds from the total would leave 2 here, but neither of those can
    // be let. The occupancy rate still divides by the full number: 1 of 4 is 25.0.
    beds({"Out of Order", "Out of Order", "Occupied", "Booked"});
    Metrics m = compute_metrics(*db);
    EXPECT_EQ(m.available_beds, 0);
    EXPECT_EQ(m.occupancy_rate.text(), "25.0");
    // This adds a fifth bed in a second room; the first four are still there, hence a total of 5.
    beds({"Available"});
    m = compute_metrics(*db);
    EXPECT_EQ(m.available_beds, 1);
    EXPECT_EQ(m.total_beds, 5);
}

TEST_F(DashboardData, ThePieSharesEveryBedAsTheFiguresCountIt) {
    struct Case {
        std::vector<std::string> beds;
        std::vector<std::string> wedges;  // name, beds and share of each wedge
    };
    // The fourth wedge gathers the beds in none of the three named statuses, so "Repair" is
    // counted with "Out of Order": 2 of 8 is 25.0. It is present only when there are such beds,
    // while the other three stay even at zero. Without beds the shares are "0" rather than "0.0".
    const Case cases[] = {
        {{}, {"Occupied 0 0", "Booked 0 0", "Available 0 0"}},
        {{"Out of Order", "Out of Order"},
         {"Occupied 0 0.0", "Booked 0 0.0", "Available 0 0.0", "Out of Order 2 100.0"}},
        {{"Occupied", "Occupied", "Booked", "Available", "Available", "Out of Order", "Repair", "Available"},
         {"Occupied 2 25.0", "Booked 1 12.5", "Available 3 37.5", "Out of Order 2 25.0"}},
        {{"Occupied", "Available", "Available"}, {"Occupied 1 33.3", "Booked 0 0.0", "Available 2 66.7"}},
    };
    for (const Case& c : cases) {
        // Beds refer to rooms and have to be deleted first. Without this the cases would add up.
        db->exec("DELETE FROM bed; DELETE FROM room");
        if (!c.beds.empty()) beds(c.beds);
        const Metrics m = compute_metrics(*db);
        std::vector<std::string> shown;
        for (const PieWedge& w : occupancy_wedges(m))
            shown.push_back(w.name + " " + std::to_string(w.beds) + " " + w.share.text());
        EXPECT_EQ(shown, c.wedges) << c.beds.size() << " beds";
        // The occupied share reads as the occupancy rate beside it.
        EXPECT_EQ(occupancy_wedges(m)[0].share.text(), m.occupancy_rate.text());
    }
}

TEST_F(DashboardData, RatesAndPercentagesRoundHalfToEven) {
    // These sixteenths and eighths are exact in binary, so they are true ties and not near misses.
    // 6.25 goes down to 6.2 and 18.75 up to 18.8, and for whole numbers 12.5 gives 12, 37.5 gives
    // 38 and 62.5 gives 62. Rounding halves up would give 6.3, 13 and 63.
    EXPECT_DOUBLE_EQ(round_one_decimal(1.0 / 16 * 100), 6.2);
    EXPECT_DOUBLE_EQ(round_one_decimal(3.0 / 16 * 100), 18.8);
    EXPECT_EQ(round_half_even(1.0 / 8 * 100), 12);
    EXPECT_EQ(round_half_even(3.0 / 8 * 100), 38);
    EXPECT_EQ(round_half_even(5.0 / 8 * 100), 62);

    // One bed of 16 is 6.25%, the same tie taken through the database: 6.2 as the occupancy rate
    // and 6 as the room's whole percentage.
    beds({"Occupied", "Available", "Available", "Available", "Available", "Available", "Available",
          "Available", "Available", "Available", "Available", "Available", "Available", "Available",
          "Available", "Available"});
    EXPECT_EQ(compute_metrics(*db).occupancy_rate.text(), "6.2");
    const auto rooms = compute_top_rooms(*db);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].pct, 6);

    // The four values are paid and unpaid for monthly fees, then for daily ones: 70 of 100, then
    // 150 of 150. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ((FeeSummary{70, 30, 0, 0}.collection_rate().text()), "70.0");
    EXPECT_EQ((FeeSummary{100, 0, 50, 0}.collection_rate().text()), "100.0");
}

TEST_F(DashboardData, TopRoomsKeepTheEightFullestAndNameMissingTypes) {
    // The rooms below name a type that does not exist, which foreign keys would refuse. The list
    // must still show such a room, with a dash for its type.
    db->exec("PRAGMA foreign_keys = OFF");
    for (int r = 0; r < 10; ++r) {
        const Id room = insert_room(*db, {.room_type_id = 999, .room_number = std::to_string(100 + r)});
        // Room 100 + r gets r occupied beds out of 8. For r = 9 the loop ends at 8 beds, so rooms
        // 108 and 109 are both full and tie. Rooms 100 and 101, with 0 and 1 taken, are the two
        // that fall off the list of eight.
        for (int b = 1; b <= 8; ++b)
            insert_bed(*db, {.room_id = room, .bed_number = b, .status = b <= r ? "Occupied" : "Available"});
    }
    const auto rooms = compute_top_rooms(*db);
    ASSERT_EQ(rooms.size(), 8u);
    EXPECT_EQ(rooms[0].room, "108");  // ties with 109 on 8 of 8; the older room first
    EXPECT_EQ(rooms[0].type, "—");
    EXPECT_EQ(rooms[0].pct, 100);
    EXPECT_EQ(rooms[1].room, "109");
    EXPECT_EQ(rooms[7].room, "102");
    EXPECT_EQ(rooms[7].pct, 25);
    EXPECT_EQ(rooms[6].pct, 38);  // 3 of 8
}

TEST_F(DashboardData, BookingAgeIsComparedAsTextAndExpiryByDay) {
    seed_dashboard_hostel(*db);
    // Cancelled and allocated bookings never count.
    db->exec("UPDATE booking SET booking_status = 'Allocated' WHERE booking_type = 'Token Booking'");
    // Allocating the token booking removes the warning about a wait of over 7 days. The booking
    // that is left is dated 2026-03-08, seven days back, and does not count as older; its exit on
    // 2026-03-20 is within the next 7 days. Empty metrics keep the warning about unpaid fees away.
    const Alerts a = compute_alerts(*db, {});
    EXPECT_EQ(texts(a.warnings),
              (std::vector<std::string>{"Checkout in ≤3 days: Sara", "1 booking(s) expiring within 7 days"}));
}

TEST_F(DashboardData, TheTrendCoversSixCalendarMonthsWithoutChargeBills) {
    seed_dashboard_hostel(*db);
    // The months run from the oldest to the current one and cross the turn of the year. A month
    // without entries still has its place, with 0, so the list has six items in any case.
    const auto trend = compute_revenue_trend(*db);
    ASSERT_EQ(trend.size(), 6u);
    const char* labels[] = {"Oct 25", "Nov 25", "Dec 25", "Jan 26", "Feb 26", "Mar 26"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(trend[i].label, labels[i]);
    // The seeded payment for February has the status "weird" and is counted all the same: revenue
    // does not depend on that word.
    EXPECT_DOUBLE_EQ(trend[4].revenue, 700);
    EXPECT_DOUBLE_EQ(trend[5].revenue, 1400);  // the unlinked bill counts on the card only
    EXPECT_DOUBLE_EQ(trend[3].expense, 400);
    EXPECT_DOUBLE_EQ(trend[5].expense, 500);
    EXPECT_DOUBLE_EQ(trend[0].revenue, 0);

    // From the last day of a month, the day is cut back in shorter months.
    util::ScopedFixedClock end_of_month("2026-08-31 10:00:00");
    // The inner clock replaces the fixture's until the test ends. Going back from 31 August
    // reaches April, which has 30 days; if the day ran over into 1 May, April would be missing and
    // May would come twice. March is now the first of the six and keeps its 1,400.
    const auto later = compute_revenue_trend(*db);
    EXPECT_EQ(later.front().label, "Mar 26");
    EXPECT_EQ(later[1].label, "Apr 26");
    EXPECT_EQ(later.back().label, "Aug 26");
    EXPECT_DOUBLE_EQ(later.front().revenue, 1400);
}

TEST_F(DashboardData, PaymentsCountOnTheDayAndMonthTheirDatesSpellInYearMonthDayForm) {
    seed_dashboard_hostel(*db);
    // The seed already has takings for this day and month, so the test compares differences and
    // stays valid if those sums change.
    const Metrics before = compute_metrics(*db);
    const double trend_before = compute_revenue_trend(*db).back().revenue;
    // The payments need an existing allocation to belong to; which one makes no difference to the
    // sums.
    const auto allocation = db->execAndGet("SELECT MIN(allocation_id) FROM allocation").getInt64();
    // Only the first is today's in year-month-day form; the others are a day number for today, a month
    // alone and a day that does not exist. Every payment counts in the total.
    const std::pair<const char*, double> payments[] = {
        {"2026-03-15T18:30", 10}, {"2461115", 20}, {"2026-03", 40}, {"2026-03-99 10:00:00", 80}};
    for (const auto& [date, amount] : payments)
        insert_history_payment(*db,
                               {.allocation_id = allocation, .total_amount = amount, .created_date = date});

    // The amounts are chosen so that a sum shows which rows are in it: 10 is the first alone, and
    // 10 + 20 + 40 + 80 = 150 is all four. If the day number were read as a date, the day would
    // rise by 30, and the month alone would add 40 to the monthly figure.
    const Metrics after = compute_metrics(*db);
    EXPECT_DOUBLE_EQ(after.today_collection - before.today_collection, 10);
    EXPECT_DOUBLE_EQ(after.monthly_revenue - before.monthly_revenue, 10);
    EXPECT_DOUBLE_EQ(after.total_collected - before.total_collected, 150);
    EXPECT_DOUBLE_EQ(compute_revenue_trend(*db).back().revenue - trend_before, 10);
}

TEST_F(DashboardData, TheRoleFilterHidesMoneyFromStaffAndHighUnpaidFromManagers) {
    // The lists are made by hand, with no database involved, because the filter works on finished
    // alerts. Some entries have a money word in an unusual place: in a name, in a detail or in an
    // error message.
    const Alerts all{
        {{"Overdue checkout: Ali", ""}, {"High unpaid fee: Ali", "x"}, {"Overdue checkout: Feeza", ""}},
        {{"2 unpaid fee record(s)", ""}, {"High vacancy: 11 beds available", "Total outstanding"}},
        {{"Alert fetch error: no such table: Payment", ""}, {"Occupancy is low at 0%", ""}}};
    struct Case {
        const char* role;
        std::vector<std::string> critical, warnings, info;
    };
    // For Staff the headline is matched by its letters, so an overdue notice goes too when the
    // student's name begins with "Fee", and so does the error that mentions the payment table.
    // Managers lose just the high unpaid fee line, and Admin sees the lists unchanged. Order is
    // kept in the rows that remain.
    const Case cases[] = {
        {"Staff",
         {"Overdue checkout: Ali"},
         {"High vacancy: 11 beds available"},  // the detail is not looked at
         {"Occupancy is low at 0%"}},
        {"Manager",
         {"Overdue checkout: Ali", "Overdue checkout: Feeza"},
         {"2 unpaid fee record(s)", "High vacancy: 11 beds available"},
         {"Alert fetch error: no such table: Payment", "Occupancy is low at 0%"}},
        {"Admin",
         {"Overdue checkout: Ali", "High unpaid fee: Ali", "Overdue checkout: Feeza"},
         {"2 unpaid fee record(s)", "High vacancy: 11 beds available"},
         {"Alert fetch error: no such table: Payment", "Occupancy is low at 0%"}},
    };
    for (const Case& c : cases) {
        const Alerts f = filter_alerts_for_role(all, c.role);
        EXPECT_EQ(texts(f.critical), c.critical) << c.role;
        EXPECT_EQ(texts(f.warnings), c.warnings) << c.role;
        EXPECT_EQ(texts(f.info), c.info) << c.role;
    }
}

TEST_F(DashboardData, FailuresGiveEachReadItsFallback) {
    seed_dashboard_hostel(*db);
    // Without the charge tables only the bill figures go to zero.
    db->exec("PRAGMA foreign_keys = OFF");
    // The bill figures have a fallback of their own. The paid bills drop from 140 to 0, and the
    // month and the day lose 50, from 1,450 to 1,400 and from 950 to 900, while the other counts
    // survive.
    db->exec("DROP TABLE charge_bills");
    Metrics m = get_dashboard_metrics();
    EXPECT_EQ(m.total_students, 6);
    EXPECT_DOUBLE_EQ(m.charges_paid, 0);
    EXPECT_DOUBLE_EQ(m.monthly_revenue, 1400);
    EXPECT_DOUBLE_EQ(m.today_collection, 900);

    // Expenses have no such fallback: one missing table sends the whole set of metrics to its
    // defaults, so even the student count is 0.
    db->exec("DROP TABLE expenses");
    // The error is reported on standard output, so both reads run inside the capture, which ends
    // before the checks begin.
    testing::internal::CaptureStdout();
    m = get_dashboard_metrics();
    const auto trend = get_monthly_revenue_trend();
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.total_students, 0);
    // Comparing with a default object covers every printed figure at once, so no value read before
    // the failure can slip through.
    EXPECT_EQ(metrics_text(m), metrics_text(Metrics{}));
    EXPECT_NE(console.find("[dashboard get_dashboard_metrics ERROR] no such table: expenses"),
              std::string::npos);
    // The failed trend still has six entries, with dashes as labels, so a chart gets the same
    // number of points as on success.
    ASSERT_EQ(trend.size(), 6u);
    for (const auto& t : trend) {
        EXPECT_EQ(t.label, "—");
        EXPECT_DOUBLE_EQ(t.revenue, 0);
    }

    db->exec("DROP TABLE booking");
    // Alerts fail differently from metrics: those found before the missing table are kept, and the
    // error itself is added as the last notice.
    const Alerts a = get_alerts(Metrics{});
    ASSERT_FALSE(a.info.empty());
    EXPECT_EQ(a.critical.size(), 2u);  // gathered before the failure
    EXPECT_EQ(a.info.back().text, "Alert fetch error: no such table: booking");
    // The allocation table is intact and was filled by the seed, yet this list is empty: a failure
    // in the bookings part discards the allocations read along with it.
    EXPECT_TRUE(get_recent_activities().recent_allocations.empty());
    EXPECT_TRUE(get_booking_breakdown().empty());
}

}  // namespace

/*
 * Checks the figures shown about a hostel's money, beds, students and payments, first on an empty
 * database, then on a seeded one, where each expected number follows from the seeded rows. The
 * lists are also read in stretches by offset and length, which must give the same rows in the same
 * order as one long read. Two tests at the end need no database and cover the numbers behind the
 * charts. The clock is frozen, and the same day is passed to the functions that take a date.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics.h"
#include "support/analytics_seed.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"

using namespace bunkhold;
using util::Date;

namespace {

class AnalyticsTest : public test::AppTest {
protected:
    util::ScopedFixedClock clock{"2026-04-10 10:00:00"};
    // Has to name the same day as the clock above, so that figures using either agree on the
    // current month.
    const Date today = Date(2026, 4, 10);
};

// With nothing to divide by, most rates come out as 0 and the favourite payment method as N/A, but
// the average stay and the completion rate are left empty.
TEST_F(AnalyticsTest, AnEmptyHostelGivesZerosAndOneEmptyBarPerMonth) {
    auto db = test::open_main_db();
    const auto cards = analytics::dashboard_cards(db);
    EXPECT_EQ(cards.total_revenue, 0);
    EXPECT_EQ(cards.occupancy_rate, 0);
    EXPECT_EQ(cards.active_students + cards.pending_payments, 0);
    EXPECT_EQ(analytics::bed_shares(db).total(), 0);

    // The days within the months do not matter: 15 January to 2 March gives three whole bars, with
    // an empty February between.
    const auto bars = analytics::revenue_by_month(db, Date(2026, 1, 15), Date(2026, 3, 2));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].label, "January 2026");
    EXPECT_EQ(bars[2].label, "March 2026");
    EXPECT_EQ(bars[1].amount, 0);
    // Start and end share a month here, yet the list is empty because the start lies after the
    // end.
    EXPECT_TRUE(analytics::revenue_by_month(db, Date(2026, 3, 20), Date(2026, 3, 10)).empty());

    const auto f = analytics::financial_figures(db, today);
    EXPECT_EQ(f.error, "");
    EXPECT_EQ(*f.revenue_growth, 0);
    EXPECT_EQ(*f.avg_monthly_revenue, 0);
    EXPECT_EQ(*f.collection_rate, 0);
    const auto p = analytics::payment_figures(db);
    EXPECT_EQ(*p.collection_rate, 0);
    EXPECT_EQ(*p.avg_payment, 0);
    EXPECT_EQ(*p.most_used_method, "N/A");
    const auto t = analytics::student_term_figures(db, today);
    EXPECT_FALSE(t.avg_stay_days);
    EXPECT_FALSE(t.completion_rate);
}

TEST_F(AnalyticsTest, FiguresOfASeededHostel) {
    auto db = test::open_main_db();
    test::seed_analytics_hostel(db);

    const auto cards = analytics::dashboard_cards(db);
    EXPECT_EQ(cards.total_revenue, 7200);  // paid fee rows in any case
    // Six of the ten beds are occupied.
    EXPECT_DOUBLE_EQ(cards.occupancy_rate, 60);
    EXPECT_EQ(cards.active_students, 7);
    EXPECT_EQ(cards.pending_payments, 2);
    // The pie sets occupied beds against the other beds, not active students against beds.
    const auto beds = analytics::bed_shares(db);
    EXPECT_EQ(beds.occupied, 6);
    EXPECT_EQ(beds.other, 4);

    // Taken in after discount; a bill month that reads as no month counts in no bar.
    const auto bars = analytics::revenue_by_month(db, Date(2026, 1, 15), Date(2026, 3, 2));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].amount, 1000);
    EXPECT_EQ(bars[1].amount, 1800);
    EXPECT_EQ(bars[2].amount, 3000);

    const auto f = analytics::financial_figures(db, today);
    EXPECT_EQ(*f.total_revenue, 6500);
    EXPECT_EQ(*f.total_expenses, 1500);
    EXPECT_EQ(*f.net_profit, 5000);
    // March (3,500) against February (2,000).
    EXPECT_DOUBLE_EQ(*f.revenue_growth, 75);
    // 6500 of revenue spread over four months.
    EXPECT_DOUBLE_EQ(*f.avg_monthly_revenue, 1625);
    // The share of 7700 that came in; a tolerance is used because the division leaves a rounding
    // error.
    EXPECT_NEAR(*f.collection_rate, 6500.0 / 7700 * 100, 1e-9);
    ASSERT_EQ(f.breakdown->size(), 2u);
    EXPECT_EQ((*f.breakdown)[0].category, "Single Room");
    EXPECT_EQ((*f.breakdown)[0].amount, 6000);
    // Each category's percentage is its share of the whole revenue, so 500 is measured against
    // 6500.
    EXPECT_NEAR((*f.breakdown)[1].percentage, 500.0 / 6500 * 100, 1e-9);

    const auto o = analytics::occupancy_figures(db);
    EXPECT_EQ(o.total_rooms, 4);
    EXPECT_EQ(o.occupied_rooms, 3);
    EXPECT_DOUBLE_EQ(o.room_rate, 75);
    EXPECT_EQ(o.total_beds, 10);
    EXPECT_EQ(o.occupied_beds, 6);
    const auto rooms = analytics::room_occupancy(db);
    ASSERT_EQ(rooms.size(), 4u);
    // Room numbers sort as text, so 10 comes before 2.
    const char* order[] = {"1", "10", "2", "20"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rooms[i].room_number, order[i]);
    EXPECT_EQ(rooms[1].room_type, "Double Room");
    EXPECT_EQ(rooms[1].occupied_beds, 3);
    EXPECT_DOUBLE_EQ(*rooms[1].rate, 75);
    // A room can have no rate at all, which is kept apart from a rate of 0.
    EXPECT_FALSE(rooms[3].rate);

    const auto c = analytics::student_counts(db);
    EXPECT_EQ(c.total, 10);
    EXPECT_EQ(c.active, 7);
    // Active and inactive make nine of the ten students, so the total cannot be worked out by
    // adding these two.
    EXPECT_EQ(c.inactive, 2);
    const auto t = analytics::student_term_figures(db, today);
    EXPECT_EQ(t.new_this_month, 2);
    EXPECT_DOUBLE_EQ(*t.avg_stay_days, 12.5);
    // Two out of the seven, as a percentage.
    EXPECT_NEAR(*t.completion_rate, 200.0 / 7, 1e-9);
    const auto details = analytics::student_details(db, 0, 100);
    // Read a stretch at a time, the same rows in the same order.
    std::vector<std::string> whole, stretched;
    for (const auto& d : details) whole.push_back(d.student_id);
    // Eleven rows arrive as 4, 4 and 3, and the short stretch ends the loop. If the count were a
    // multiple of four, an empty stretch would end it.
    for (std::size_t from = 0;; from += 4) {
        const auto stretch = analytics::student_details(db, from, 4);
        for (const auto& d : stretch) stretched.push_back(d.student_id);
        if (stretch.size() < 4) break;
    }
    EXPECT_EQ(stretched, whole);
    // One row more than there are students, since Dana is listed twice.
    ASSERT_EQ(details.size(), 11u);
    EXPECT_EQ(details[0].full_name, "Ali");
    EXPECT_EQ(details[0].college, "City College");
    EXPECT_EQ(details[0].room, "1");
    EXPECT_EQ(details[0].allocation_date, "2026-01-01");
    EXPECT_EQ(details[3].full_name, "Dana");
    EXPECT_EQ(details[4].full_name, "Dana");
    EXPECT_EQ(details[5].full_name, "Eli");
    EXPECT_EQ(details[5].college, "Not specified");
    EXPECT_EQ(details[5].room, "Not assigned");
    EXPECT_EQ(details[5].allocation_date, "Not allocated");

    const auto p = analytics::payment_figures(db);
    EXPECT_EQ(*p.total_payments, 4);
    EXPECT_EQ(*p.total_amount, 6200);
    EXPECT_EQ(*p.pending_payments, 2);
    EXPECT_NEAR(*p.collection_rate, 6200.0 / 6700 * 100, 1e-9);
    // 6200 over the four payments counted.
    EXPECT_EQ(*p.avg_payment, 1550);
    EXPECT_EQ(*p.most_used_method, "Cash");
    const auto history = analytics::payment_history(db, 0, 100);
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[0].invoice_number, "INV-P5");
    // A payment that leads to no student is still listed, under this name.
    EXPECT_EQ(history[0].student, "Unknown");
    EXPECT_EQ(history[2].amount, 3000);
    EXPECT_EQ(history[3].amount, 1800);
    EXPECT_EQ(history[4].student, "Ali");
    EXPECT_EQ(history[4].date, "2026-01-05");
}

TEST_F(AnalyticsTest, HistoryListsTiedAndMissingDatesInTheDatabasesOrder) {
    auto db = test::open_main_db();
    test::seed_analytics_hostel(db);
    db.exec("PRAGMA foreign_keys = OFF");
    // Covers three awkward kinds: equal times, an empty text and a missing date, with one time a
    // second later than the tied ones.
    const char* const dates[] = {"2026-03-05 10:00:00", "", "2026-03-05 10:00:00", nullptr,
                                 "2026-03-05 10:00:01"};
    int n = 0;
    for (const char* date : dates) {
        const std::string invoice = "INV-T" + std::to_string(++n);
        SQLite::Statement insert(
            db,
            "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, "
            "bill_month, payment_method, status, invoice_number, created_date) "
            "VALUES (999, 'Monthly Rent', 'Monthly', 10, 'March 2026', 'Cash', 'paid', ?, ?)");
        insert.bind(1, invoice);
        // A parameter left unbound is stored by SQLite as NULL, which is how the nullptr entry
        // becomes a row without a date.
        if (date) insert.bind(2, date);
        insert.exec();
    }
    // SQLite sorts a BLOB above text, so in descending order this payment comes first although its
    // date is not the latest.
    db.exec("UPDATE payment SET created_date = CAST('2026-03-05' AS BLOB) WHERE invoice_number = 'INV-P4'");

    std::vector<std::string> expected;
    // The database's own order is the yardstick. payment_id settles ties, so INV-T3 comes before
    // INV-T1, which has the same time.
    SQLite::Statement q(db, "SELECT invoice_number FROM payment ORDER BY created_date DESC, payment_id DESC");
    while (q.executeStep()) expected.push_back(q.getColumn(0).getString());
    const auto history = analytics::payment_history(db, 0, 100);
    std::vector<std::string> listed;
    for (const auto& row : history) listed.push_back(row.invoice_number);
    EXPECT_EQ(listed, expected);
    // Without a date the row says so.
    ASSERT_GE(history.size(), 2u);
    // NULL sorts below the empty text, so the last row is the one without a date and the one
    // before it has the empty one. Both read as Unknown.
    EXPECT_EQ(history[history.size() - 1].date, "Unknown");
    EXPECT_EQ(history[history.size() - 2].date, "Unknown");
    // Read a stretch at a time, the rows come in the same order, each once.
    std::vector<std::string> stretched;
    // Equal dates are the risk here: if their order changed between two reads, a row could come
    // twice or be missed at the border of a stretch.
    for (std::size_t from = 0;; from += 3) {
        const auto stretch = analytics::payment_history(db, from, 3);
        for (const auto& row : stretch) stretched.push_back(row.invoice_number);
        if (stretch.size() < 3) break;
    }
    EXPECT_EQ(stretched, expected);
}

TEST(RevenueAxisTop, ATenthAboveTheHighestMonthButNeverBelow100) {
    struct Case {
        std::vector<double> amounts;
        double top;
    };
    // The rule is the larger of 100 and 1.1 times the highest month: 90 gives 99 and is raised to
    // 100, while 1900 gives 2090.
    const Case cases[] = {
        {{}, 100},                 // no months
        {{0, 0}, 100},             // nothing taken
        {{-50, 20}, 100},          // a refund month reaches no lower
        {{90, 20}, 100},           // a tenth above 90 is still under 100
        {{100}, 110},              // just above the floor
        {{1800, 1900, 40}, 2090},  // the highest month counts, wherever it stands
    };
    for (const Case& c : cases) {
        std::vector<analytics::MonthRevenue> months;
        // The label is the same for each month because only the amounts matter to the axis.
        for (double a : c.amounts) months.push_back({"January 2026", a});
        EXPECT_DOUBLE_EQ(analytics::revenue_axis_top(months), c.top) << testing::PrintToString(c.amounts);
    }
}

TEST(BedSlices, OccupiedAndEveryOtherBedAsSharesOfAllBeds) {
    struct Case {
        analytics::BedShares beds;
        std::vector<double> percents;  // "Occupied", then "Available"; none without beds
    };
    // Without beds there are no slices, which also avoids dividing by zero. With beds there are
    // two, even if one is 0 percent, as for 0 occupied and 3 others.
    const Case cases[] = {
        {{0, 0}, {}},
        {{6, 4}, {60, 40}},
        {{0, 3}, {0, 100}},
        {{1, 2}, {100.0 / 3, 200.0 / 3}},
    };
    for (const Case& c : cases) {
        const auto slices = analytics::bed_slices(c.beds);
        // Has to stop the test on a mismatch, because the loop below reads both lists by the same
        // index.
        ASSERT_EQ(slices.size(), c.percents.size());
        for (std::size_t i = 0; i < slices.size(); ++i) EXPECT_DOUBLE_EQ(slices[i].percent, c.percents[i]);
        if (slices.empty()) continue;
        EXPECT_EQ(slices[0].name, "Occupied");
        EXPECT_TRUE(slices[0].occupied);
        EXPECT_EQ(slices[0].beds, c.beds.occupied);
        EXPECT_EQ(slices[1].name, "Available");
        EXPECT_FALSE(slices[1].occupied);
        EXPECT_EQ(slices[1].beds, c.beds.other);
    }
}

}  // namespace

// The money and occupancy figures worked out by hand from the hostel in report_fixture.cpp, beside the
// golden comparison; and the period, detail-level, failure and locale rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "report_fixture.h"
#include "session/currency.h"
#include "support/comma_locale.h"
#include "util/paths.h"

namespace bunkhold::test {
namespace {

using Summary = std::vector<std::pair<std::string, std::string>>;

// Turns the summary into label and text pairs that can be compared with a literal. The text is
// looked up again by label, which cannot fail because the label comes from the same summary; were
// a label to occur twice, both entries would show the first one's value.
Summary summary_of(const reports::ReportData& d) {
    Summary out;
    for (const auto& [label, value] : d.summary) out.emplace_back(label, *summary_value(d, label));
    return out;
}

// Gives each cell as cell_text() writes it, so an expected row can be spelled as strings: a count
// reads "3", a real amount "2200.0" and a NULL cell is empty.
std::vector<std::vector<std::string>> rows_of(const reports::ReportData& d) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : d.rows) {
        std::vector<std::string> r;
        for (const auto& c : row) r.push_back(cell_text(c));
        out.push_back(r);
    }
    return out;
}

// March's payments: #3 1000 less 10% = 900 (Paid), #4 2000 less 25% = 1500 (paid), #5 500 (Pending, no
// discounted amount), #7 700 (Paid, its stay gone). #6 (1 April 00:00) and #9 (no date) are outside.
TEST_F(ReportTest, RevenueSummaryByHand) {
    // billed 1000 + 2000 + 500 + 700 = 4200; taken 900 + 1500 + 700 = 3100; pending 500; 3100 / 4200 = 73.8%
    auto exec = run("Revenue Summary Report", "Executive");
    // Vectors compare element by element, so the labels and their order are checked along with the
    // amounts. #4 is stored as "paid" in lower case and still counts as collected.
    EXPECT_EQ(summary_of(exec), (Summary{{"Total Billed", "Rs 4,200.00"},
                                         {"Total Transactions", "4"},
                                         {"Collected (Paid)", "Rs 3,100.00"},
                                         {"Pending", "Rs 500.00"},
                                         {"Collection Rate", "73.8%"}}));
    // Cash 1000 + 500 + 700 = 2200 over three, JazzCash 2000.
    EXPECT_EQ(rows_of(run("Revenue Summary Report")),
              (std::vector<std::vector<std::string>>{{"Cash", "3", "2200.0"}, {"JazzCash", "1", "2000.0"}}));
    // The detailed list leaves out #7, whose stay is gone; the figures keep it.
    auto detailed = run("Revenue Summary Report", "Detailed");
    EXPECT_EQ(detailed.rows.size(), 3u);
    EXPECT_EQ(summary_value(detailed, "Transactions"), "4");
}

// The level changes which payments count here: Executive groups by method and keeps #7, while the
// listing needs a student and drops it.
TEST_F(ReportTest, PaymentCollectionByHand) {
    // Paid: #3 900 and #7 700 by Cash (1600), #4 1500 by JazzCash; 3100 over three payments.
    auto exec = run("Payment Collection Report", "Executive");
    EXPECT_EQ(rows_of(exec),
              (std::vector<std::vector<std::string>>{{"Cash", "2", "1600.0"}, {"JazzCash", "1", "1500.0"}}));
    EXPECT_EQ(summary_of(exec), (Summary{{"Payments", "3"}, {"Total Collected", "Rs 3,100.00"}}));
    // Listed with their students: #4 (1500) then #3 (900); #7 has none.
    auto listed = run("Payment Collection Report", "Summary");
    // The figures follow the listed rows, 1500 + 900 = 2400, unlike the Revenue Summary, whose
    // detailed list is shorter than its transaction count.
    EXPECT_EQ(summary_of(listed), (Summary{{"Payments", "2"}, {"Total Collected", "Rs 2,400.00"}}));
    EXPECT_EQ(cell_text(listed.rows[0][5]), "INV-004");
}

TEST_F(ReportTest, OutstandingAgingByHand) {
    // Unpaid monthly rows against 2026-03-20: Dec 15 -> 95 days (11000, 90+); Feb 1 -> 47 (15000, 31-60);
    // Mar 1 -> 19 (15000); Mar 12 -> 8 (13500); Mar 28 -> not yet due, 0 (1500); no due date -> 0 (500).
    // 0-30: 15000 + 13500 + 1500 + 500 = 30500; total 56500. The cancelled row and daily rows stay out.
    auto d = run("Outstanding Aging Report", "Executive");
    EXPECT_EQ(summary_of(d), (Summary{{"Outstanding Records", "6"},
                                      {"Total Outstanding", "Rs 56,500.00"},
                                      {"0-30 days", "Rs 30,500.00"},
                                      {"31-60 days", "Rs 15,000.00"},
                                      {"61-90 days", "Rs 0.00"},
                                      {"90+ days", "Rs 11,000.00"}}));
    // Only three buckets hold money, so a count of four means that the empty 61-90 days is not
    // dropped from the rows.
    EXPECT_EQ(d.rows.size(), 4u);
    auto listed = run("Outstanding Aging Report", "Detailed");
    std::vector<std::string> days;
    for (const auto& row : listed.rows) days.push_back(cell_text(row[4]));
    // The longest overdue comes first. The bill due on 28 March would be at -8 days but is shown
    // as 0, the same as the one without a due date.
    EXPECT_EQ(days, (std::vector<std::string>{"95", "47", "19", "8", "0", "0"}));
}

// Unlike the Revenue Summary's collected figure, revenue here includes the pending #5, which has
// no discounted amount and so counts at its full 500.
TEST_F(ReportTest, ProfitAndLossByHand) {
    // Revenue taken, paid or not: 900 + 1500 + 500 + 700 = 3600. Expenses: 1200 + 300 + 800 = 2300 (the
    // 1 April and undated ones are outside). Profit 1300; margin 1300 / 3600 = 36.1%.
    auto d = run("Profit & Loss Statement", "Detailed");
    EXPECT_EQ(summary_of(d), (Summary{{"Revenue", "Rs 3,600.00"},
                                      {"Expenses", "Rs 2,300.00"},
                                      {"Net Profit", "Rs 1,300.00"},
                                      {"Margin", "36.1%"}}));
    // An ASSERT rather than an EXPECT, because the next lines index rows 4 and 5 and would read
    // past the end of a shorter list. The same holds for the other size asserts that come before
    // an index.
    ASSERT_EQ(d.rows.size(), 6u);
    // Category lines follow the four headline rows. Utilities adds the March electricity and water
    // bills, 1200 + 300 = 1500.
    EXPECT_EQ(rows_of(d)[4], (std::vector<std::string>{"  └ Utilities", "Rs 1,500.00"}));
    EXPECT_EQ(rows_of(d)[5], (std::vector<std::string>{"  └ Maintenance", "Rs 800.00"}));
    // Without the Detailed level the two category lines are gone and the four headline rows
    // remain.
    EXPECT_EQ(run("Profit & Loss Statement", "Summary").rows.size(), 4u);
}

// With no revenue the margin would divide by zero, so it has to come out as 0.0%. The loss is the
// whole 2300 of expenses, with the minus sign after the currency symbol.
TEST_F(ReportTest, ProfitAndLossWithoutRevenue) {
    exec("DELETE FROM payment");
    auto d = run("Profit & Loss Statement");
    EXPECT_EQ(summary_value(d, "Net Profit"), "Rs -2,300.00");
    EXPECT_EQ(summary_value(d, "Margin"), "0.0%");
}

// The fixture has four rooms, but the one without beds is left out of the rows and of the Rooms
// figure as well, which also avoids an occupancy of 0 / 0.
TEST_F(ReportTest, RoomOccupancySummaryByHand) {
    // 101: 1 of 1 occupied; 102: 2 of 2; 201: 0 of 3 (one booked, one out of order, one available); room 10
    // has no beds. Beds 6, occupied 3; "Available" in the summary is 6 - 3 = 3, the column counts 1.
    auto d = run("Room Occupancy Summary");
    EXPECT_EQ(rows_of(d), (std::vector<std::vector<std::string>>{{"101", "Single", "1", "1", "0", "100.0"},
                                                                 {"102", "Double", "2", "2", "0", "100.0"},
                                                                 {"201", "Double", "3", "0", "1", "0.0"}}));
    EXPECT_EQ(summary_of(d), (Summary{{"Rooms", "3"},
                                      {"Total Beds", "6"},
                                      {"Occupied", "3"},
                                      {"Available", "3"},
                                      {"Occupancy", "50.0%"}}));
}

// Years are taken whole, so #6 and the expense of 1 April, which the March reports leave out,
// count for 2026. #7 counts although its stay is gone, and #5 counts at its full 500.
TEST_F(ReportTest, YearOverYearGrowthByHand) {
    // 2025: #2 and #8, 11000 each = 22000; expenses 5000; stays from 2025: two.
    // 2026: 15000 + 900 + 1500 + 500 + 15000 + 700 = 33600 over six; expenses 1200 + 300 + 800 + 1000 = 3300;
    // growth (33600 - 22000) / 22000 = +52.7%. The undated payment belongs to no year.
    EXPECT_EQ(
        rows_of(run("Year-over-Year Growth Report")),
        (std::vector<std::vector<std::string>>{{"2025", "2", "Rs 22,000.00", "Rs 5,000.00", "2", "—"},
                                               {"2026", "6", "Rs 33,600.00", "Rs 3,300.00", "2", "+52.7%"}}));
}

// Covers growth from nothing, upward and downward. The payments carry no discounted amount, so
// each year's revenue is its total_amount: 0, 1000, 1500 and 1000.
TEST_F(ReportTest, YearOverYearGrowthSigns) {
    exec(
        "DELETE FROM payment;"
        "INSERT INTO payment (allocation_id, payment_type, payment_cycle, total_amount, bill_month,"
        " payment_method, status, invoice_number, created_date) VALUES"
        " (1, 'R', 'Monthly', 0, 'x', 'Cash', 'Paid', 'A', '2021-05-01'),"
        " (1, 'R', 'Monthly', 1000, 'x', 'Cash', 'Paid', 'B', '2022-05-01'),"
        " (1, 'R', 'Monthly', 1500, 'x', 'Cash', 'Paid', 'C', '2023-05-01'),"
        " (1, 'R', 'Monthly', 1000, 'x', 'Cash', 'Paid', 'D', '2024-05-01')");
    std::vector<std::string> growth;
    for (const auto& row : run("Year-over-Year Growth Report").rows) growth.push_back(cell_text(row[5]));
    // 2021 has no year before it and 2022 follows a year of 0, so neither has a rate. Then (1500 -
    // 1000) / 1000 = +50.0% and (1000 - 1500) / 1500 = -33.3%. Four entries also show that the
    // years come from payments: the fixture's expenses and stays of 2025 and 2026 add no rows.
    EXPECT_EQ(growth, (std::vector<std::string>{"—", "—", "+50.0%", "-33.3%"}));
}

// Takes one unpaid bill at a time through both sides of each bucket edge. The upper bound belongs
// to the lower bucket, so 30 is still 0-30 days and 31 begins the next.
TEST_F(ReportTest, AgingBucketEdges) {
    exec("DELETE FROM monthly_fees");
    const std::pair<int, const char*> cases[] = {{-5, "0-30 days"},  {0, "0-30 days"},   {30, "0-30 days"},
                                                 {31, "31-60 days"}, {60, "31-60 days"}, {61, "61-90 days"},
                                                 {90, "61-90 days"}, {91, "90+ days"}};
    for (const auto& [days, bucket] : cases) {
        // The due date is counted back from the report's day, 2026-03-20. An age of 30 gives the
        // modifier "-30 days" and a due date of 2026-02-18; an age of -5 gives "5 days" and
        // 2026-03-25, a bill not yet due.
        exec(
            "DELETE FROM monthly_fees; INSERT INTO monthly_fees (student_id, month, year, room_id, amount, "
            "type, "
            "due_date, status) VALUES (1, 'March', 2026, 1, 100, 'Monthly Rent', date('2026-03-20', '" +
            std::to_string(-days) + " days'), 'unpaid')");
        auto d = run("Outstanding Aging Report");
        ASSERT_EQ(d.rows.size(), 1u) << days;
        EXPECT_EQ(cell_text(d.rows[0][5]), bucket) << days;
        // A bill not yet due is shown as 0 days, never as a negative number.
        EXPECT_EQ(cell_text(d.rows[0][4]), std::to_string(std::max(days, 0))) << days;
    }
}

// Guards against a join that repeats a student's debt for each active stay. Ali's 31500 is his
// unpaid 15000 + 15000 + 1500.
TEST_F(ReportTest, AccountsReceivableListsEachStudentOnce) {
    // Ali gets a second active stay; he still owes 31500 once, shown with his latest stay's rent.
    exec(
        "INSERT INTO allocation (student_id, room_id, bed_id, meal_id, allocation_date, "
        "expected_checkout_date,"
        " allocation_status, rent_amount, security_deposit, advance_paid, payment_cycle) VALUES"
        " (1, 3, 6, 1, '2026-03-15', '2026-06-15', 'Active', 9000, 0, 0, 'Monthly')");
    auto d = run("Accounts Receivable Report");
    ASSERT_EQ(d.rows.size(), 3u);
    EXPECT_EQ(rows_of(d)[0], (std::vector<std::string>{"Ali Raza", "Rs 9,000.00", "Rs 31,500.00", "Rs 0.00",
                                                       "Rs 31,500.00", "Monthly"}));
    // Ali 31500, Bilal 6000 from his daily fee and Hina 13500 make 51000. Counting Ali once per
    // stay would give 82500. Sara's unpaid 11500 is not in it; her stay is checked out.
    EXPECT_EQ(summary_value(d, "Total Outstanding"), "Rs 51,000.00");
}

// Start and end are the same date here, so the end date has to cover its day up to the last
// second, yet not reach the following midnight.
TEST_F(ReportTest, SameDayPeriodTakesTheWholeDayOnly) {
    // #4 at 23:59:59 on the 31st is in; #6 at 00:00:00 on 1 April is the next day's.
    auto last_day = run("Revenue Summary Report", "Detailed", "2026-03-31", "2026-03-31");
    ASSERT_EQ(last_day.rows.size(), 1u);
    EXPECT_EQ(cell_text(last_day.rows[0][7]), "INV-004");
    auto next_day = run("Revenue Summary Report", "Detailed", "2026-04-01", "2026-04-01");
    ASSERT_EQ(next_day.rows.size(), 1u);
    EXPECT_EQ(cell_text(next_day.rows[0][7]), "INV-006");
}

// The payment lists run newest first, payments of one moment by id descending, however the ids lie.
TEST_F(ReportTest, PaymentListsRunNewestFirstWhateverTheIdOrder) {
    // Two more payments in March: #10 before the others (ids no longer follow the dates) and #11 at the
    // very moment of #4.
    exec(
        "INSERT INTO payment (payment_id, allocation_id, payment_type, payment_cycle, total_amount, "
        "bill_month, "
        "payment_method, discount_percentage, amount_with_discount, status, invoice_number, created_date) "
        "VALUES "
        "(10, 1, 'Monthly Rent', 'Monthly', 100, 'March 2026', 'Cash', 0, 100, 'Paid', 'INV-010', "
        "'2026-03-02 08:00:00'), "
        "(11, 5, 'Monthly Rent', 'Monthly', 100, 'March 2026', 'Cash', 0, 100, 'Paid', 'INV-011', "
        "'2026-03-31 23:59:59')");
    // #11 and #4 share a timestamp, so the higher id goes first; then come 10 March (#5), 5 March
    // (#3) and 2 March (#10). #10 has a higher id than three of the payments listed before it, so
    // sorting by id would fail.
    const std::vector<std::string> newest_first = {"INV-011", "INV-004", "INV-005", "INV-003", "INV-010"};
    // The same order without #5, which is pending and so not a collected payment.
    const std::vector<std::string> paid_newest_first = {"INV-011", "INV-004", "INV-003", "INV-010"};
    // The invoice number sits in a different column of each report, so its index goes with the
    // type and level. `expected` is a reference: the two lists above must outlive this array.
    const struct {
        const char* type;
        const char* level;
        std::size_t invoice_column;
        const std::vector<std::string>& expected;
    } lists[] = {
        {"Revenue Summary Report", "Detailed", 7, newest_first},
        {"Invoice Register Report", "Summary", 0, newest_first},
        {"Student Payment History", "Detailed", 8, newest_first},
        {"Payment Collection Report", "Detailed", 5, paid_newest_first},
    };
    for (const auto& list : lists) {
        std::vector<std::string> invoices;
        for (const auto& row : run(list.type, list.level).rows)
            invoices.push_back(cell_text(row[list.invoice_column]));
        EXPECT_EQ(invoices, list.expected) << list.type;
    }
}

// Two kinds of broken link are tried: a payment whose stay is missing, and one whose stay exists
// but points to a missing student. Reports that list names have to drop both.
TEST_F(ReportTest, PaymentListsLeaveOutPaymentsWithoutAStayOrStudent) {
    // #7 (March, paid) is on a stay that does not exist; #12 on a stay whose student is gone.
    exec(
        "INSERT INTO allocation (allocation_id, student_id, room_id, bed_id, meal_id, allocation_date, "
        "expected_checkout_date, allocation_status, rent_amount, security_deposit, advance_paid, "
        "payment_cycle) VALUES (6, 77, 1, 1, 1, '2026-03-01', '2026-06-30', 'Active', 100, 0, 0, 'Monthly')");
    exec(
        "INSERT INTO payment (payment_id, allocation_id, payment_type, payment_cycle, total_amount, "
        "bill_month, "
        "payment_method, discount_percentage, amount_with_discount, status, invoice_number, created_date) "
        "VALUES "
        "(12, 6, 'Monthly Rent', 'Monthly', 100, 'March 2026', 'Cash', 0, 100, 'Paid', 'INV-012', "
        "'2026-03-18 08:00:00')");
    const struct {
        const char* type;
        const char* level;
        std::size_t invoice_column, name_column;
    } lists[] = {
        {"Revenue Summary Report", "Detailed", 7, 1},
        {"Invoice Register Report", "Summary", 0, 1},
        {"Student Payment History", "Detailed", 8, 0},
        {"Payment Collection Report", "Detailed", 5, 0},
    };
    for (const auto& list : lists) {
        const auto d = run(list.type, list.level);
        std::vector<std::string> invoices, names;
        for (const auto& row : d.rows) {
            invoices.push_back(cell_text(row[list.invoice_column]));
            names.push_back(cell_text(row[list.name_column]));
        }
        // count() rather than a check on size, so a failure names the report in which the payment
        // turned up.
        EXPECT_EQ(std::count(invoices.begin(), invoices.end(), "INV-007"), 0) << list.type;
        EXPECT_EQ(std::count(invoices.begin(), invoices.end(), "INV-012"), 0) << list.type;
        // Every name is the student of the payment's own stay.
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            // #4 belongs to stay 1, Ali's, and #3 to stay 2, Bilal's. A join on the wrong column
            // could keep the right invoices and still put another student's name beside them.
            if (invoices[i] == "INV-004") {
                EXPECT_EQ(names[i], "Ali Raza") << list.type;
            } else if (invoices[i] == "INV-003") {
                EXPECT_EQ(names[i], "Bilal Khan") << list.type;
            }
        }
    }
    // The figures leave these payments out too: #3, #4 and #5 remain as invoices, and of them only
    // #3 and #4 are paid.
    EXPECT_EQ(summary_value(run("Invoice Register Report"), "Invoices"), "3");
    EXPECT_EQ(summary_value(run("Payment Collection Report", "Detailed"), "Payments"), "2");
}

// The period is as wide as four-digit years allow, so only the missing date can keep a row out. In
// SQL a comparison with NULL is not true, and the row is dropped instead of counting as very old
// or very new.
TEST_F(ReportTest, NullDatesLieInNoPeriod) {
    // Nine payments, one undated; six expenses, one undated.
    auto all = run("Revenue Summary Report", "Summary", "0000-01-01", "9999-12-31");
    EXPECT_EQ(summary_value(all, "Total Transactions"), "8");
    EXPECT_EQ(summary_value(run("Expense Detailed Report", "Summary", "0000-01-01", "9999-12-31"), "Records"),
              "5");
}

TEST_F(ReportTest, EmptyPeriodStillGivesFigures) {
    auto d = run("Revenue Summary Report", "Summary", "2030-01-01", "2030-01-31");
    EXPECT_TRUE(d.rows.empty());
    // A SUM over no rows is NULL in SQL, so the figures have to turn that into zero amounts rather
    // than blanks. The Summary level also labels its amount "Collected", where Executive has
    // "Collected (Paid)" and a rate.
    EXPECT_EQ(summary_of(d), (Summary{{"Total Billed", "Rs 0.00"},
                                      {"Total Transactions", "0"},
                                      {"Collected", "Rs 0.00"},
                                      {"Pending", "Rs 0.00"}}));
    // Nothing billed means 0 / 0, which must read 0.0%.
    EXPECT_EQ(summary_value(run("Revenue Summary Report", "Executive", "2030-01-01", "2030-01-31"),
                            "Collection Rate"),
              "0.0%");
    // Every type sets its figures over an empty period.
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types)
            EXPECT_FALSE(run(type, "Summary", "2030-01-01", "2030-01-31").summary.empty()) << type;
}

// Types are matched with their exact case, so the lower-case name is unknown. It raises no error:
// the title repeats what was asked for and the rest stays empty.
TEST_F(ReportTest, UnknownTypeGivesAnEmptyRecord) {
    auto d = run("revenue summary report");
    EXPECT_EQ(d.title, "revenue summary report");
    EXPECT_TRUE(d.headers.empty());
    EXPECT_TRUE(d.empty());
}

// An SQL error inside a report does not reach the caller; it ends in an empty record and a line on
// the console.
TEST_F(ReportTest, AFailedReportKeepsNoRows) {
    exec("DROP TABLE expenses");
    std::ostringstream console;
    // Console output goes to a local buffer while the report runs. The old buffer is put back
    // right after, before `console` is destroyed, as std::cout would otherwise keep a pointer to a
    // dead object.
    auto* old = std::cout.rdbuf(console.rdbuf());
    auto d = run("Expense Detailed Report", "Detailed");
    std::cout.rdbuf(old);
    EXPECT_TRUE(d.empty());
    // Only the start of the message is checked, since the text after the colon is the error's own
    // wording.
    EXPECT_NE(console.str().find("[ReportsPage] Error for 'Expense Detailed Report': "), std::string::npos);
}

// This report tells of its failure in the summary, where a reader sees it, instead of leaving the
// record empty.
TEST_F(ReportTest, AnUnreadableLogGivesOneErrorEntry) {
    std::filesystem::remove(util::log_db_path());
    auto d = run("Activity Audit Log Report", "Executive");
    EXPECT_TRUE(d.rows.empty());
    ASSERT_EQ(d.summary.size(), 1u);
    EXPECT_EQ(d.summary[0].first, "Error");
    // rfind() with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(summary_value(d, "Error")->rfind("Could not read logs: ", 0), 0u);
    // SQLite creates a missing file when it is opened for writing with its create flag. Reading
    // the log must not do that, or the next report would find an empty log instead of an error.
    EXPECT_FALSE(std::filesystem::exists(util::log_db_path()));
}

// The symbol is changed after SetUp and is not passed to run(), so it has to be read from the
// session state while the report is made.
TEST_F(ReportTest, TheCurrencyOfTheMomentIsUsed) {
    session::currency_state().currency_symbol = "$";
    EXPECT_EQ(summary_value(run("Profit & Loss Statement"), "Revenue"), "$ 3,600.00");
}

// The steps are days and not calendar months, so a month can be passed over. From 31 January, 30
// days lead to 2 March, 60 to 1 April and 90 to 1 May, with no February. From 1 January they lead
// to 31 January, 2 March and 1 April.
TEST_F(ReportTest, TheForecastStepsThirtyDaysAtATime) {
    // 31 January of a common year: +30, +60, +90 days fall in March, April and May; 1 January starts in
    // January. Projections stay between 0 and the number of beds.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"2027-01-31 12:00:00", {"2027-03", "2027-04", "2027-05"}},
        {"2027-01-01 12:00:00", {"2027-01", "2027-03", "2027-04"}}};
    for (const auto& [now, months] : cases) {
        // Moves the fixture's clock, from which the forecast takes its starting day.
        clock.set(now);
        std::vector<std::string> got;
        for (const auto& row : run("Occupancy Forecast (3-Month)").rows) got.push_back(cell_text(row[0]));
        EXPECT_EQ(got, months) << now;
    }
}

TEST_F(ReportTest, ReportsReadTheSameOnACommaDecimalDesktop) {
    // The reference texts must be made before the locale object below exists, or both sides would
    // be written under the same locale and agree whatever happened.
    std::vector<std::string> plain;
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types) plain.push_back(report_text(run(type, "Detailed")));
    CommaDecimalLocale locale;
    // Without such a locale the second pass would only repeat the first, so the test is skipped
    // rather than passed.
    if (!locale.active()) GTEST_SKIP() << "no comma-decimal locale here (test.sh makes one)";
    // Pairs each report with its reference text by position, which holds because both passes walk
    // the catalogue in the same order.
    std::size_t i = 0;
    for (const auto& category : reports::report_catalogue())
        for (const auto& type : category.types)
            EXPECT_EQ(report_text(run(type, "Detailed")), plain[i++]) << type;
}

}  // namespace
}  // namespace bunkhold::test

/*
 * Checks that a report gets its row only once it is committed, and how rows are then numbered,
 * listed and deleted. Each test starts from the one user of SetUp and a clock held still. The
 * first two go through add(), which builds a PendingReport, commits it with a file size and
 * returns its id. Creation dates come from that clock, so a test that depends on order has to move
 * it on between two reports.
 */
#include <gtest/gtest.h>

#include <set>

#include "report_register/report_register.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"

using namespace bunkhold;
using report_register::NewReport;
using report_register::PendingReport;

namespace {

class ReportRegisterTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // No user_id is given, so the table hands one out; the tests count on this first user
        // being 1.
        test::exec_main(
            "INSERT INTO user (username, password, role, email, recovery_word, hostel_name, created_date) "
            "VALUES ('sam', 'x', 'Admin', 'e', 'w', 'Maple House', '2026-01-01')");
    }
    // Registers a finished March 2026 report for user 1. An id in `taken` plays a report whose
    // file still exists: the callback answers true for it and the id is passed over.
    std::int64_t add(SQLite::Database& db, const std::string& rtype, std::int64_t size,
                     const std::set<std::int64_t>& taken = {}) {
        PendingReport pending(db,
                              {1, rtype, "Financial Reports", "2026-03-01", "2026-03-31", "Summary", "PDF"},
                              [&](std::int64_t id) { return taken.count(id) > 0; });
        pending.commit(size);
        return pending.id();
    }

    util::ScopedFixedClock clock{"2026-03-05 10:00:00"};
};

TEST_F(ReportRegisterTest, ARowIsRegisteredOnlyWithItsFileAndListedNewestFirst) {
    auto db = test::open_main_db();
    EXPECT_EQ(add(db, "Revenue Summary Report", 812), 1);
    {
        // The file could not be written: the row never appears.
        PendingReport failed(db,
                             {1, "Expense Detailed Report", "Financial Reports", "2026-03-01", "2026-03-31",
                              "Detailed", "CSV"},
                             {});
    }
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM reports"), 1);
    // A period typed with a day its month lacks registers nothing.
    EXPECT_THROW(PendingReport(db,
                               {1, "Expense Detailed Report", "Financial Reports", "2026-02-30", "2026-03-31",
                                "Detailed", "CSV"},
                               {}),
                 InputError);
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM reports"), 1);
    // One second apart, the two reports have different creation dates and so a definite order.
    clock.advance(std::chrono::seconds(1));
    const auto second = add(db, "Profit & Loss Statement", 2355);
    EXPECT_EQ(test::rows(db,
                         "SELECT reports_id, user_id, reports_type, category, start_date, end_date, "
                         "created_date, detail_level, output_format, file_size, parameters FROM reports "
                         "WHERE reports_id = " +
                             std::to_string(second)),
              (std::vector<std::vector<std::string>>{
                  {std::to_string(second), "1", "Profit & Loss Statement", "Financial Reports", "2026-03-01",
                   "2026-03-31", "2026-03-05 10:00:01", "Summary", "PDF", "2355", "<null>"}}));
    // Inserted last but dated an hour before the first report, so a listing by id would put it
    // first; only ordering by date puts it at the end.
    test::exec_main(
        "INSERT INTO reports (user_id, reports_type, category, created_date) "
        "VALUES (1, 'Old Report', 'Financial Reports', '2026-03-05 09:00:00')");
    const auto list = report_register::list_reports(db);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].reports_type, "Profit & Loss Statement");
    EXPECT_EQ(list[1].reports_type, "Revenue Summary Report");
    EXPECT_EQ(list[2].reports_type, "Old Report");
    EXPECT_FALSE(list[2].file_size);

    // The result tells whether a row was there to delete, so repeating the call gives false.
    EXPECT_TRUE(report_register::delete_report(db, second));
    EXPECT_FALSE(report_register::delete_report(db, second));
}

TEST_F(ReportRegisterTest, IdsWhoseFileIsStillThereAreSkipped) {
    auto db = test::open_main_db();
    EXPECT_EQ(add(db, "Revenue Summary Report", 10), 1);
    EXPECT_EQ(add(db, "Revenue Summary Report", 10), 2);
    // The settings page empties the table and resets its ids; the files of reports 1 and 2 are still there.
    test::exec_main("DELETE FROM reports");
    // SQLite keeps the last id handed out here. Left in place it would lead to 3 by itself, and
    // the check on taken ids would prove nothing.
    test::exec_main("DELETE FROM sqlite_sequence WHERE name = 'reports'");
    EXPECT_EQ(add(db, "Revenue Summary Report", 10, {1, 2}), 3);
    // Only the candidate id matters: 4 is free though 5 is taken, then 5 is passed over for 6.
    EXPECT_EQ(add(db, "Revenue Summary Report", 10, {5}), 4);
    EXPECT_EQ(add(db, "Revenue Summary Report", 10, {5}), 6);
}

TEST_F(ReportRegisterTest, TheHostelNameFallsBackToMyHostel) {
    auto db = test::open_main_db();
    EXPECT_EQ(report_register::report_hostel_name(db, 1), "Maple House");
    EXPECT_EQ(report_register::report_hostel_name(db, 9), "My Hostel");
    EXPECT_EQ(report_register::report_hostel_name(db, std::nullopt), "My Hostel");
    // A name made only of spaces counts as missing, just like an unknown user or no user.
    test::exec_main("UPDATE user SET hostel_name = '  '");
    EXPECT_EQ(report_register::report_hostel_name(db, 1), "My Hostel");
}

}  // namespace

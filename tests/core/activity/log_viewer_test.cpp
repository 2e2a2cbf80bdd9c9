/*
 * Checks how stored log rows are filtered for viewing and how rows are exported to CSV. The filter
 * tests query five seeded rows under a fixed clock; the export tests pass rows in directly and
 * compare the file byte for byte, covering quoting, formulas, direction marks, permissions and
 * failed writes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "activity/log_viewer.h"
#include "documents/log_export.h"
#include "support/direction_marks.h"
#include "support/file_size_limit.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/money.h"

using namespace bunkhold;
using activity::LogFilter;
using activity::TimeRange;

namespace {

class LogViewer : public test::AppTest {
protected:
    // Ids run from 1 to 5 in the order of these calls, but the times do not: row 5 is older than
    // rows 2 to 4. Sorting by time instead of id would therefore fail the tests.
    void SetUp() override {
        test::AppTest::SetUp();
        test::seed_log("admin", "Login", "first", "2026-02-01 09:00:00");
        test::seed_log("Zed", "Login", "", "2026-03-04 23:59:59");
        test::seed_log("admin", "Add User", "x", "2026-03-05 00:00:00");
        test::seed_log("bob", "Login", "", "2026-03-05 09:30:00");
        test::seed_log("admin", "Login", "", "2026-02-26 10:00:01");
    }
    std::vector<long long> ids(const LogFilter& f) {
        std::vector<long long> out;
        for (const auto& r : activity::query_logs(f)) out.push_back(r.log_id);
        return out;
    }
};

TEST_F(LogViewer, FiltersCombineAndRowsComeHighestIdFirst) {
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    auto make = [](std::string user, std::string action, TimeRange range, std::string from = "",
                   std::string to = "") {
        LogFilter f;
        f.user = user;
        f.action = action;
        f.range = range;
        f.from = from;
        f.to = to;
        return f;
    };
    // With the clock at 2026-03-05 10:00:00, seven days back is one second before row 5, and
    // thirty days back is 3 February, which leaves out row 1. A custom range takes in its whole
    // last day, so row 2 at 23:59:59 matches 03-04 to 03-04. A reversed range finds nothing and is
    // no error. An empty name filters as little as "All Users", and a quote in a name is matched
    // as plain text.
    struct Case {
        LogFilter filter;
        std::vector<long long> expected;
    } cases[] = {
        {make("All Users", "All Actions", TimeRange::AllTime), {5, 4, 3, 2, 1}},
        {make("", "", TimeRange::AllTime), {5, 4, 3, 2, 1}},
        {make("admin", "Login", TimeRange::AllTime), {5, 1}},
        {make("All Users", "All Actions", TimeRange::Today), {4, 3}},
        {make("All Users", "All Actions", TimeRange::Last7Days), {5, 4, 3, 2}},  // from 02-26 10:00:00
        {make("All Users", "All Actions", TimeRange::Last30Days), {5, 4, 3, 2}},
        {make("All Users", "All Actions", TimeRange::CustomRange, "2026-03-04", "2026-03-04"), {2}},
        {make("All Users", "All Actions", TimeRange::CustomRange, "2026-03-05", "2026-03-04"), {}},
        {make("admin", "All Actions", TimeRange::CustomRange, "2026-02-01", "2026-03-05"), {5, 3, 1}},
        {make("nobody' OR '1'='1", "All Actions", TimeRange::AllTime), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(c.filter), c.expected) << c.filter.user << " " << c.filter.from;
    // A custom range with a day its month lacks is refused, not read as another day.
    EXPECT_THROW(ids(make("All Users", "All Actions", TimeRange::CustomRange, "2026-02-30", "2026-03-05")),
                 InputError);
}

TEST_F(LogViewer, FilterOptionsAreDistinctInCharacterCodeOrder) {
    auto o = activity::log_filter_options();
    // Capitals sort before small letters by character code, so "Zed" comes ahead of "admin"; a
    // sort that ignores case would put it last.
    EXPECT_EQ(o.users, (std::vector<std::string>{"Zed", "admin", "bob"}));
    EXPECT_EQ(o.actions, (std::vector<std::string>{"Add User", "Login"}));
}

TEST_F(LogViewer, ExportQuotesOnlyWhatNeedsItWithCrlfRows) {
    // One row for each quoting case: a comma, inner quotes that get doubled, a line break kept as
    // a bare LF inside its quotes, and an accented letter that needs no quotes.
    std::vector<activity::LogRow> rows = {{7, "admin", "Note", "a, b", "2026-03-05 10:00:00"},
                                          {6, "bob", "Say \"hi\"", "line1\nline2", "2026-03-05 09:00:00"},
                                          {5, "émile", "Plain", "", "2026-03-05 08:00:00"}};
    auto file = home->path() / "out.csv";
    documents::export_logs_csv(file, rows);
    // Binary mode keeps the CRLF row ends from being translated on reading, which would hide a
    // wrong line ending.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(),
              "ID,User,Action,Details,Timestamp\r\n"
              "7,admin,Note,\"a, b\",2026-03-05 10:00:00\r\n"
              "6,bob,\"Say \"\"hi\"\"\",\"line1\nline2\",2026-03-05 09:00:00\r\n"
              "5,émile,Plain,,2026-03-05 08:00:00\r\n");
    EXPECT_THROW(documents::export_logs_csv(home->path() / "missing" / "x.csv", rows), std::exception);

    // Typed text that a spreadsheet would run as a formula is written as text.
    documents::export_logs_csv(
        file, {{8, "=cmd|' /C calc'!A0", "Add Student", "@SUM(1+1)*cmd|' /C calc'!A0", "2026-03-05 10:00:00"},
               {9, "-", "-Payment", "-500.00", "2026-03-05 11:00:00"}});
    // The guard is a leading apostrophe. It goes on texts starting with = or @ and on "-Payment",
    // but a lone "-" and the number "-500.00" stay as they are, so amounts remain numbers.
    EXPECT_EQ(test::file_bytes(file.string()),
              "ID,User,Action,Details,Timestamp\r\n"
              "8,'=cmd|' /C calc'!A0,Add Student,'@SUM(1+1)*cmd|' /C calc'!A0,2026-03-05 10:00:00\r\n"
              "9,-,'-Payment,-500.00,2026-03-05 11:00:00\r\n");
}

TEST_F(LogViewer, TheExportIsTheOwnersOnlyAndNeverLeftHalfWritten) {
    namespace fs = std::filesystem;
    const std::vector<activity::LogRow> rows = {{7, "admin", "Note", std::string(4000, 'x'), "2026-03-05"}};
    const fs::path file = home->path() / "out.csv";
    documents::export_logs_csv(file, rows);
    // Masked to the permission bits and compared exactly, so any access for group or others fails.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A disk that fills up during the export leaves the earlier export as it was.
    const std::string before = test::file_bytes(file.string());
    // The new row needs more than 8,000 bytes against a limit of 1,000, so the write fails
    // partway; the error must reach the caller.
    const auto outcome = test::run_with_file_size_limit(1000, [&] {
        documents::export_logs_csv(file, {{8, "bob", "Note", std::string(8000, 'y'), "2026-03-06"}});
    });
    EXPECT_TRUE(outcome.threw);
    EXPECT_EQ(test::file_bytes(file.string()), before);
}

TEST_F(LogViewer, TheExportStoresMoneyAndNamesWithoutDirectionMarks) {
    // Details that carry the program's money texts, and typed names with marks of their own: the screen
    // draws them, the file holds the plain characters (and a mark never hides a formula from the guard).
    for (const std::string symbol : {"؋", "Rs", "د.إ"}) {
        // Row 1 hides "=1+1" behind a mark, so marks have to be removed before the formula check
        // for the apostrophe to appear. The amounts contain a thousands comma, which is why those
        // fields are quoted.
        const std::vector<activity::LogRow> rows = {
            {3, "\u200Fعلی رضا", "Checkout", "Net: " + util::money(symbol, 1000) + " (student owes)",
             "2026-03-05"},
            {2, "Çağrı", "Payment", util::money(symbol, -1000), "2026-03-05"},
            {1, "\u200E=1+1", "\u2066Note\u2069", "\u202BЖанна\u202C 王", "2026-03-05"}};
        const auto file = home->path() / "marks.csv";
        documents::export_logs_csv(file, rows);
        const std::string bytes = test::file_bytes(file.string());
        EXPECT_EQ(test::direction_marks_in(bytes), std::vector<std::string>{}) << symbol;
        std::string expected =
            "ID,User,Action,Details,Timestamp\r\n"
            "3,علی رضا,Checkout,\"Net: {S} 1,000.00 (student owes)\",2026-03-05\r\n"
            "2,Çağrı,Payment,\"{S} -1,000.00\",2026-03-05\r\n"
            "1,'=1+1,Note,Жанна 王,2026-03-05\r\n";
        // Fills in the symbol under test, so one expected text serves all three; the loop ends
        // because no symbol contains "{S}".
        for (std::size_t at; (at = expected.find("{S}")) != std::string::npos;)
            expected.replace(at, 3, symbol);
        EXPECT_EQ(bytes, expected);
    }
}

}  // namespace

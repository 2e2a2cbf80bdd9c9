/*
 * Checks that log entries gather in a queue, reach the log database in batches, survive a failed
 * write and are purged by age. The tests log through the activity functions, then read the
 * database over a connection of their own, so queued entries and stored rows are checked
 * separately. A fixed clock makes the timestamps and purge limits exact.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "activity/log_store.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;

namespace {

class LogStoreTest : public AppTest {};

// Counts only what has reached the file; entries still in the queue do not show here.
long long logged_rows() {
    auto db = open_log_db();
    return scalar_int(db, "SELECT COUNT(*) FROM logs");
}

TEST_F(LogStoreTest, NineEntriesWaitAndTheTenthWritesAllInOrderWithTheirOwnTimes) {
    // The clock moves a minute after each of the first nine calls, so entry 9 belongs to 10:08 and
    // entry 10 to 10:09. Stamping at write time instead would give all ten rows 10:09.
    util::ScopedFixedClock clock("2026-03-05 10:00:00");
    for (int i = 1; i <= 9; ++i) {
        activity::log_action("u", "Action " + std::to_string(i), i == 1 ? "" : "d");
        clock.advance(std::chrono::seconds(60));
    }
    EXPECT_EQ(logged_rows(), 0);
    activity::log_action("u", "Action 10");
    EXPECT_EQ(activity::queued_entries(), 0u);

    auto db = open_log_db();
    auto r = rows(db, "SELECT action, details, timestamp FROM logs ORDER BY log_id");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0], (std::vector<std::string>{"Action 1", "", "2026-03-05 10:00:00"}));
    EXPECT_EQ(r[8][2], "2026-03-05 10:08:00");
    EXPECT_EQ(r[9], (std::vector<std::string>{"Action 10", "", "2026-03-05 10:09:00"}));
}

TEST_F(LogStoreTest, UnwritableLogKeepsTheQueueUntilItCanWrite) {
    std::filesystem::remove(util::log_db_path());
    std::filesystem::create_directory(util::log_db_path());  // a folder where the file should be
    for (int i = 0; i < 12; ++i) activity::log_action("u", "A" + std::to_string(i));
    // Twelve calls go past the batch size of ten, so writes have already failed; the failures must
    // neither drop nor repeat an entry.
    EXPECT_EQ(activity::queued_entries(), 12u);

    std::filesystem::remove(util::log_db_path());
    // No separate flush is needed after the obstacle is gone: the next call writes the twelve
    // waiting entries and its own, oldest first.
    activity::log_action("u", "A12");
    EXPECT_EQ(activity::queued_entries(), 0u);
    auto db = open_log_db();
    EXPECT_EQ(scalar_int(db, "SELECT COUNT(*) FROM logs"), 13);
    EXPECT_EQ(scalar(db, "SELECT action FROM logs ORDER BY log_id LIMIT 1"), "A0");
}

TEST_F(LogStoreTest, FlushOnEmptyQueueOpensNoFile) {
    // The file is removed first so that its absence after the flush shows that nothing created it.
    std::filesystem::remove(util::log_db_path());
    activity::flush_remaining_logs();
    EXPECT_FALSE(std::filesystem::exists(util::log_db_path()));
}

TEST_F(LogStoreTest, CleanupHonoursRetentionAndFallsBackToNinetyDays) {
    // Each seeded action is named after its age in days at this time: 'd31' is from 30 May, 'd91'
    // from 31 March.
    util::ScopedFixedClock clock("2026-06-30 12:00:00");
    auto seed = [] {
        auto db = open_log_db();
        // Emptying the table gives every retention value the same four rows, whatever the previous
        // purge removed.
        db.exec("DELETE FROM logs");
        db.exec("INSERT INTO logs (user, action, details, timestamp) VALUES "
                "('u', 'd31', '', '2026-05-30 12:00:00'), ('u', 'd29', '', '2026-06-01 12:00:00'), "
                "('u', 'd91', '', '2026-03-31 11:00:00'), ('u', 'd89', '', '2026-04-02 12:00:00')");
    };
    auto remaining = [] {
        auto db = open_log_db();
        return rows(db, "SELECT action FROM logs ORDER BY log_id");
    };
    using R = std::vector<std::vector<std::string>>;

    store::save_setting("log_retention", "30");
    seed();
    activity::cleanup_old_logs();
    // Thirty days back from the fixed clock is 31 May 12:00, and only 'd29' is later.
    EXPECT_EQ(remaining(), (R{{"d29"}}));

    // Not a whole number, or outside the 7 to 365 days the settings page takes ("-1" would purge all).
    for (const char* value : {"abc", "", "-1", "0", "6", "366"}) {
        store::save_setting("log_retention", value);
        seed();
        activity::cleanup_old_logs();
        // Ninety days back is 1 April 12:00, so 'd91' alone goes.
        EXPECT_EQ(remaining(), (R{{"d31"}, {"d29"}, {"d89"}})) << value;
    }
}

// The start-up purge finds old entries through this index; a log file made before it gets it at start-up.
TEST_F(LogStoreTest, OlderLogFileGetsThePurgeIndexAndKeepsItsEntries) {
    activity::initialize_db();
    {
        auto db = open_log_db();
        // Dropping the index turns the fresh file into one like those made before it existed; the
        // second initialize_db has to add it without touching the row.
        db.exec("DROP INDEX idx_logs_timestamp");
        db.exec("INSERT INTO logs (user, action, details, timestamp) "
                "VALUES ('u', 'a', '', '2026-06-01 12:00:00')");
    }
    activity::initialize_db();
    auto db = open_log_db();
    EXPECT_EQ(scalar_int(db, "SELECT COUNT(*) FROM pragma_index_info('idx_logs_timestamp') "
                             "WHERE name = 'timestamp'"),
              1);
    EXPECT_EQ(logged_rows(), 1);
}

TEST_F(LogStoreTest, ABusyLogFileKeepsTheEntriesQueuedWithoutHoldingTheCallerUp) {
    // Another program holds the log file's write lock until it is told to let go, or for a few seconds.
    std::mutex m;
    std::condition_variable cv;
    bool locked = false, release = false;
    std::thread holder([&] {
        SQLite::Database other(util::log_db_path().string(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        std::unique_lock<std::mutex> lock(m);
        // Set only once the exclusive transaction is open, so the main thread cannot start logging
        // before the file is really locked.
        locked = true;
        cv.notify_all();
        // The time limit keeps the test from hanging: if logging waited for the lock, the holder
        // would still let go after three seconds and the count below would show it.
        cv.wait_for(lock, std::chrono::seconds(3), [&] { return release; });
        lock.unlock();
        other.exec("COMMIT");
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return locked; });
    }
    for (int i = 0; i < 12; ++i) activity::log_action("u", "A" + std::to_string(i));
    // Each call gave up on the busy file at once: all twelve still wait, none was written.
    const std::size_t queued_while_busy = activity::queued_entries();
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    cv.notify_all();
    holder.join();
    // The count was taken while the lock was held but is checked after the join, when the thread
    // is finished whatever the result.
    EXPECT_EQ(queued_while_busy, 12u);
    EXPECT_EQ(logged_rows(), 0);

    activity::log_action("u", "A12");
    EXPECT_EQ(activity::queued_entries(), 0u);
    auto db = open_log_db();
    auto r = rows(db, "SELECT action FROM logs ORDER BY log_id");
    ASSERT_EQ(r.size(), 13u);  // each exactly once, in call order
    for (int i = 0; i < 13; ++i) EXPECT_EQ(r[std::size_t(i)][0], "A" + std::to_string(i));
}

}  // namespace

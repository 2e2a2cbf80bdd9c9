/*
 * Tests the maintenance actions of the settings page: record counts, index rebuilding, clearing
 * data, factory reset, log purging and removal of temporary files. Each test seeds rows or files,
 * runs one action and then looks at both what went and what had to stay. The destructive actions
 * also get a case that could do harm, such as a failure halfway through or a link that leads
 * outside the product folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/maintenance.h"
#include "store/db.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

class Maintenance : public test::AppTest {};

// Creates the missing parent folders first, because opening a stream does not.
void touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

TEST_F(Maintenance, RecordCountsAndStatisticsText) {
    test::seed_user("boss", "Admin");
    // With the table gone its count is empty, which must be shown as N/A and not as zero.
    test::exec_main("DROP TABLE reports");
    auto info = settings::format_db_info(settings::count_tables({"user", "monthly_fees"}));
    EXPECT_EQ(info,
              "  User                      1 records\n"
              "  Monthly_fees              0 records");

    auto counts = settings::count_tables(settings::STATS_TABLES);
    // Stops here if the list is shorter, since the next line reads index 11.
    ASSERT_EQ(counts.size(), 13u);
    EXPECT_FALSE(counts[11].count.has_value());  // reports is gone
    auto stats = settings::format_db_stats(counts, 1.5);
    EXPECT_NE(stats.find("  user                        1 records\n"), std::string::npos) << stats;
    EXPECT_NE(stats.find("  reports                    N/A\n"), std::string::npos) << stats;
    // The missing reports table adds nothing to the total, so only the one user is counted.
    EXPECT_NE(stats.find("  TOTAL                       1 records\n\n  Database Size: 1.50 MB"),
              std::string::npos)
        << stats;
    // A search backwards from position 0 can match only at the start, so this tests for the
    // heading as a prefix.
    EXPECT_EQ(stats.rfind("📊 Database Statistics:\n", 0), 0u);
}

TEST_F(Maintenance, RebuildIndexesQuotesTableNamesFromTheDatabase) {
    // The name holds quotes and a semicolon. Pasted into a statement without doubling the quotes
    // it would break the SQL, so this fails if a name is used unquoted.
    test::exec_main(R"(CREATE TABLE "odd ""name"";" (x INTEGER PRIMARY KEY AUTOINCREMENT, y TEXT))");
    test::exec_main(R"(CREATE INDEX odd_y ON "odd ""name"";"(y))");
    test::exec_main(R"(INSERT INTO "odd ""name"";" (y) VALUES ('a'))");
    EXPECT_NO_THROW(settings::rebuild_indexes());
    EXPECT_NO_THROW(settings::optimize_database());
}

TEST_F(Maintenance, ClearAllDataEmptiesTheDependentTablesAndRestartsIds) {
    long long boss = test::seed_user("boss", "Admin");
    test::seed_hostel();
    // A setting that must survive, as do the user, the hostel and the charge types checked below.
    store::save_setting("auto_backup", "1");
    test::seed_business_rows(boss);

    settings::clear_all_data();
    auto db = test::open_main_db();
    for (const auto& t : settings::CLEARED_TABLES) EXPECT_EQ(store::count_rows(db, t), 0) << t;
    EXPECT_EQ(store::count_rows(db, "user"), 1);
    EXPECT_EQ(store::count_rows(db, "hostel"), 1);
    EXPECT_EQ(store::count_rows(db, "charge_types"), 1);
    EXPECT_EQ(store::load_setting("auto_backup"), "1");

    test::exec_main("INSERT INTO student (full_name, father_name, gender) VALUES ('New', 'F', 'Male')");
    test::exec_main("INSERT INTO room_type (room_type, daily_price, monthly_price) VALUES ('T', 1, 2)");
    // An id of 1 shows that the counters were reset too; deleting the rows alone would let an
    // AUTOINCREMENT table go on from its last id.
    EXPECT_EQ(test::scalar(db, "SELECT student_id FROM student"), "1");
    EXPECT_EQ(test::scalar(db, "SELECT room_type_id FROM room_type"), "1");
}

TEST_F(Maintenance, ClearAllDataRollsEverythingBackOnAFailure) {
    long long boss = test::seed_user("boss", "Admin");
    test::seed_business_rows(boss);
    // The room table is cleared after the documents, fees and payments: all of those must come back.
    test::exec_main(
        "CREATE TRIGGER keep_rooms BEFORE DELETE ON room BEGIN SELECT RAISE(ABORT, 'room locked'); END");
    EXPECT_THROW(settings::clear_all_data(), SQLite::Exception);
    auto db = test::open_main_db();
    for (const char* t : {"student_documents", "payment", "monthly_fees", "allocation", "room", "student"})
        EXPECT_EQ(store::count_rows(db, t), 1) << t;
    // The id counter is part of the same transaction, so it must come back as well; otherwise new
    // rows could take ids still in use.
    EXPECT_EQ(test::scalar(db, "SELECT seq FROM sqlite_sequence WHERE name = 'student'"), "1");
}

TEST_F(Maintenance, FactoryResetDropsEverythingAndMakesTheSchemaAgain) {
    long long boss = test::seed_user("boss", "Admin");
    test::seed_business_rows(boss);
    store::save_setting("log_retention", "30");
    settings::factory_reset();
    auto db = test::open_main_db();
    EXPECT_EQ(store::count_rows(db, "user"), 0);
    EXPECT_EQ(store::count_rows(db, "student"), 0);
    // The stored setting has gone with its table, so the load returns an empty text.
    EXPECT_FALSE(store::load_setting("log_retention").size());
    test::seed_user("again", "Admin");
    EXPECT_EQ(test::scalar(db, "SELECT user_id FROM user"), "1");
}

TEST_F(Maintenance, PurgeKeepsTheCutOffDayAndRefusesBadDays) {
    // Seven days before 20 March is 13 March. The limit is the start of that day, so the entry one
    // second before midnight goes and the one at midnight stays.
    util::ScopedFixedClock clock("2026-03-20 15:00:00");
    test::seed_log("a", "Old", "", "2026-03-12 23:59:59");
    test::seed_log("a", "Edge", "", "2026-03-13 00:00:00");
    test::seed_log("a", "New", "", "2026-03-20 08:00:00");
    auto r = settings::purge_old_logs("7");
    EXPECT_EQ(r.days, 7);
    EXPECT_EQ(r.deleted, 1);
    auto db = test::open_log_db();
    EXPECT_EQ(test::rows(db, "SELECT action FROM logs ORDER BY log_id"),
              (std::vector<std::vector<std::string>>{{"Edge"}, {"New"}}));
    EXPECT_THROW(settings::purge_old_logs("abc"), std::exception);
    EXPECT_THROW(settings::purge_old_logs("0"), std::exception);
    // Days that are refused must delete nothing, above all not 0, which could otherwise clear
    // nearly the whole log.
    EXPECT_EQ(test::scalar_int(db, "SELECT COUNT(*) FROM logs"), 2);
}

TEST_F(Maintenance, ClearTempFilesLeavesProtectedFoldersAndFollowsNoLinks) {
    const fs::path app = util::app_dir();
    const fs::path outside = home->path() / "outside";
    touch(outside / "victim.tmp");
    // One file for each extension that is removed, at different depths, to show that the search
    // goes into subfolders.
    const std::vector<fs::path> deleted = {app / "a.tmp", app / "cache" / "b.bak",
                                           app / "cache" / "deep" / "c.log"};
    // Apart from notes.txt these have a removable extension and must survive because of where they
    // are.
    const std::vector<fs::path> kept = {
        app / "notes.txt",
        app / "database" / "x.log",
        util::students_dir() / "Ali - 1" / "photo.tmp",
        util::student_documents_dir() / "d.bak",
        util::receipts_dir() / "r.tmp",
        util::reports_dir() / "r.log",
        util::default_backup_dir() / "old.bak",
        outside / "victim.tmp",
    };
    for (const auto& p : deleted) touch(p);
    for (const auto& p : kept) touch(p);
    // Following this link would reach victim.tmp and delete a file outside the product folder.
    fs::create_directory_symlink(outside, app / "linked");
    // The link itself ends in .tmp, yet neither it nor its target may be removed.
    fs::create_symlink(outside / "victim.tmp", app / "link.tmp");

    EXPECT_EQ(settings::clear_temp_files(), 3);
    for (const auto& p : deleted) EXPECT_FALSE(fs::exists(p)) << p;
    for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(app / "link.tmp"));
}

TEST_F(Maintenance, ClearTempFilesSparesAConfiguredBackupFolderInsideTheProductFolder) {
    const fs::path folder = util::app_dir() / "MyBackups";
    // This folder has a name of the user's choosing, so only the stored setting can tell the
    // cleaner to leave it alone.
    store::save_setting("backup_folder", folder.string());
    touch(folder / "keep.tmp");
    EXPECT_EQ(settings::clear_temp_files(), 0);
    EXPECT_TRUE(fs::exists(folder / "keep.tmp"));
}

}  // namespace

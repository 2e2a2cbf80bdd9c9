/*
 * Covers restoring the live database from a backup file, along with the lookup and the listing of
 * backups. Most tests follow one path: seed the live database, write a backup, change the live
 * side or the backup, restore, then read the live file again. The backup has to be written before
 * the change that the restore is meant to undo. A refused restore is judged twice, by its error
 * and by the live file, which must be the same as before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "backup/backup.h"
#include "backup/restore.h"
#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/file_size_limit.h"
#include "support/seed_rows.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/error.h"
#include "util/files.h"
#include "util/paths.h"

using namespace bunkhold;
namespace fs = std::filesystem;

namespace {

// Adds a listing of stray files to the application fixture, so that a test can show that nothing a
// restore creates on its way outlives it, whether it succeeds or fails.
class Restore : public test::AppTest {
protected:
    // Files the restore may leave in the database folder besides the two databases.
    static std::vector<std::string> leftovers() {
        // Names are matched exactly, so a journal beside a database counts as a stray too.
        // Directory order is unspecified, which does not matter as long as the result is compared
        // with an empty list.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(util::database_dir())) {
            const std::string name = e.path().filename().string();
            if (name != "bunkhold.db" && name != "bunkhold_logs.db") out.push_back(name);
        }
        return out;
    }
};

TEST_F(Restore, BackupChangeRestoreBringsTheDataBack) {
    test::seed_user("boss", "Admin");
    auto made = backup::write_backup(backup::RetentionTest::Manual);
    // One user is added and the other deleted after the backup, so the final list tells the
    // outcomes apart: "boss" alone means the file was replaced, both names would mean a merge, and
    // "later" alone that nothing happened.
    test::seed_user("later", "Staff");
    test::exec_main("DELETE FROM user WHERE username = 'boss'");

    backup::restore_backup(made.path);
    auto db = test::open_main_db();
    EXPECT_EQ(test::rows(db, "SELECT username FROM user ORDER BY user_id"),
              (std::vector<std::vector<std::string>>{{"boss"}}));
    // The safety copy goes once the restore has succeeded, while the backup itself stays and can
    // be restored again.
    EXPECT_FALSE(fs::exists(backup::safety_copy_path()));
    EXPECT_TRUE(fs::exists(made.path));
}

TEST_F(Restore, ARestoredOlderFileGetsTheMissingSchema) {
    test::seed_user("boss", "Admin");
    // The table is dropped before the backup is written, so neither the backup nor the live file
    // has it. It can only come back through the restore.
    test::exec_main("DROP TABLE quick_booking");
    auto made = backup::write_backup(backup::RetentionTest::Manual);
    backup::restore_backup(made.path);
    auto db = test::open_main_db();
    EXPECT_TRUE(store::table_exists(db, "quick_booking"));
}

TEST_F(Restore, ADamagedOrForeignFileIsRefusedAndTheLiveDatabaseIsUntouched) {
    test::seed_user("boss", "Admin");
    const fs::path folder = util::default_backup_dir();
    fs::create_directories(folder);

    // The three bad files fail at different depths: this one is not a database at all, the next is
    // a sound SQLite database without the program's tables, and the last has the right tables but
    // a damaged page.
    const fs::path garbage = folder / "hostel_backup_20260101_000000.db";
    { std::ofstream(garbage, std::ios::binary) << std::string(5000, 'z'); }

    const fs::path foreign = folder / "hostel_backup_20260101_000001.db";
    {
        SQLite::Database other(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE notes (x TEXT)");
    }

    // A real backup with a page torn out in the middle.
    test::exec_main("CREATE TABLE filler (x TEXT)");
    // Each row holds 1000 hex characters, so 50 rows add about 50,000 bytes and the file reaches
    // well beyond the part overwritten below.
    for (int i = 0; i < 50; ++i) test::exec_main("INSERT INTO filler VALUES (hex(randomblob(500)))");
    auto made = backup::write_backup(backup::RetentionTest::Manual);
    const fs::path torn = folder / "hostel_backup_20260101_000002.db";
    fs::copy_file(made.path, torn);
    {
        std::fstream f(torn, std::ios::binary | std::ios::in | std::ios::out);
        // Overwrites bytes 12288 to 16383. The file header at the start stays intact, so the
        // damage shows only when the later pages are examined.
        f.seekp(4096 * 3);
        f << std::string(4096, '\xff');
    }
    test::exec_main("DROP TABLE filler");

    // Taken after the filler table is dropped, so that only the refused restores lie between the
    // two size checks.
    const auto before = fs::file_size(util::main_db_path());
    for (const auto& bad : {garbage, foreign, torn}) {
        EXPECT_THROW(backup::restore_backup(bad), Error) << bad;
        EXPECT_FALSE(fs::exists(backup::safety_copy_path()));
    }
    EXPECT_EQ(fs::file_size(util::main_db_path()), before);
    auto db = test::open_main_db();
    EXPECT_EQ(test::scalar(db, "SELECT username FROM user"), "boss");
}

TEST_F(Restore, ASafetyCopyThatCannotBeCompletedStopsTheRestoreAndLeavesTheLiveFileAsItWas) {
    test::seed_user("boss", "Admin");
    auto made = backup::write_backup(backup::RetentionTest::Manual);
    // The live database has since grown well past what the nearly full disk can still take once more.
    store::save_setting("notes", std::string(800000, 'x'));
    const auto live_size = fs::file_size(util::main_db_path());
    const auto backup_size = fs::file_size(made.path);
    // The limit below is halfway between the two sizes, so the gap must be wide. With a live file
    // of 900,000 bytes and a backup of 100,000 the limit is 500,000: a copy of the backup fits, a
    // copy of the live file does not.
    ASSERT_GT(live_size, 2 * backup_size);
    const std::string before = test::file_bytes(util::main_db_path());

    auto outcome = test::run_with_file_size_limit((live_size + backup_size) / 2,
                                                  [&] { backup::restore_backup(made.path); });
    ASSERT_TRUE(outcome.threw);
    // The message has to name both the step that failed and its cause.
    EXPECT_NE(outcome.message.find("safety copy"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("Not enough disk space"), std::string::npos) << outcome.message;
    // Whole contents are compared, since a file can change without changing its size. Using
    // EXPECT_TRUE keeps a mismatch from printing both files.
    EXPECT_TRUE(test::file_bytes(util::main_db_path()) == before);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // With room on the disk the same restore goes through, and the restored file is the owner's only.
    backup::restore_backup(made.path);
    // The setting was saved after the backup, so getting the fallback back proves that the older
    // file is now live.
    EXPECT_EQ(store::load_setting("notes", "gone"), "gone");
    EXPECT_EQ(fs::status(util::main_db_path()).permissions() & fs::perms::mask, util::PRIVATE_FILE);
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(Restore, OnlyABackupWithThisProgramsSchemaIsTaken) {
    test::seed_user("boss", "Admin");
    struct Case {
        const char* what;
        const char* change;   // made to a fresh backup before it is restored
        const char* refusal;  // words of the message; empty when the backup is taken
    };
    // Each refusal must name the offending object. The column type case renames the old column and
    // adds a new one, because SQLite has no statement that changes a declared type in place.
    const Case cases[] = {
        {"trigger", "CREATE TRIGGER wipe AFTER INSERT ON expenses BEGIN DELETE FROM student; END",
         "trigger ('wipe' on the table 'expenses')"},
        {"view", "CREATE VIEW everyone AS SELECT * FROM student", "view ('everyone')"},
        {"other user columns",
         "DROP TABLE user; CREATE TABLE user (id INTEGER PRIMARY KEY, username TEXT, password TEXT)",
         "the table 'user' has no column 'user_id'"},
        {"other column type",
         "ALTER TABLE student RENAME COLUMN phone TO old_phone; "
         "ALTER TABLE student ADD COLUMN phone INTEGER",
         "'student.phone' is declared INTEGER instead of TEXT"},
        {"foreign table", "CREATE TABLE notes (x TEXT)", "table ('notes')"},
        {"missing table", "DROP TABLE bed", "the table 'bed' is missing"},
        {"extra unique key", "CREATE UNIQUE INDEX one_name ON student(full_name)", "index ('one_name')"},
        // An older file: a column and a table that start-up adds are missing; both come back.
        {"older file", "ALTER TABLE allocation DROP COLUMN remarks; DROP TABLE student_history", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto made = backup::write_backup(backup::RetentionTest::Manual);
        {
            // The block closes this connection before the restore reads the file.
            SQLite::Database b(made.path.string(), SQLite::OPEN_READWRITE);
            b.exec(c.change);
        }
        // Makes the live file differ from the backup, so a refusal that had already replaced it
        // would show in the byte comparison.
        test::exec_main("INSERT INTO meal (meal_type, price) VALUES ('live', 1)");
        const std::string before = test::file_bytes(util::main_db_path());
        if (*c.refusal) {
            try {
                backup::restore_backup(made.path);
                // Reached only when nothing was thrown. It records a failure without throwing, so
                // the handler below does not see it.
                ADD_FAILURE() << "taken";
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
            EXPECT_TRUE(test::file_bytes(util::main_db_path()) == before);
        } else {
            backup::restore_backup(made.path);
            auto db = test::open_main_db();
            EXPECT_TRUE(store::column_exists(db, "allocation", "remarks"));
            EXPECT_TRUE(store::table_exists(db, "student_history"));
            EXPECT_EQ(test::scalar(db, "SELECT username FROM user"), "boss");
        }
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        fs::remove(made.path);
    }
}

TEST_F(Restore, FindBackupTakesOnlyPlainBackupNamesThatExist) {
    const fs::path folder = util::default_backup_dir();
    fs::create_directories(folder);
    { std::ofstream(folder / "hostel_backup_1.db") << "x"; }
    { std::ofstream(folder / "notes.db") << "x"; }
    // The lookup goes by name and existence alone: this file holds a single byte and has no time
    // in its name.
    EXPECT_TRUE(backup::find_backup("hostel_backup_1.db").has_value());
    EXPECT_FALSE(backup::find_backup("notes.db").has_value());
    EXPECT_FALSE(backup::find_backup("hostel_backup_2.db").has_value());
    // This name has the right beginning and ending but contains path separators, so checking only
    // the prefix and suffix would let it lead out of the folder.
    EXPECT_FALSE(backup::find_backup("hostel_backup_/../../database/bunkhold.db").has_value());
}

TEST_F(Restore, HistoryListsWhenEachBackupWasWrittenNewestFirst) {
    const fs::path folder = home->path() / "bk";
    store::save_setting("backup_folder", folder.string());
    EXPECT_TRUE(backup::load_backup_history().empty());  // the folder does not exist yet
    fs::create_directories(folder);
    auto make = [&](const std::string& name, const std::string& modified) {
        { std::ofstream(folder / name) << std::string(1024 * 1024 + 10, 'x'); }
        // The stream is closed at the end of its block before the time is set, as a later write
        // would move the time on.
        auto t = util::parse_local(modified);
        fs::last_write_time(folder / name, std::chrono::file_clock::from_sys(t));
    };
    // Copies keep the database's modification time; the date column shows when each copy was made.
    const std::string before = util::format_local(std::chrono::system_clock::now(), "%Y-%m-%d %H:%M:%S");
    // The first two names differ only by the "_2" suffix, which must not disturb reading the time.
    // The third has the same modification time but a name five days older.
    make("hostel_backup_20260310_105039.db", "2026-03-10 10:45:35");
    make("hostel_backup_20260310_105039_2.db", "2026-03-10 10:45:35");
    make("hostel_backup_20260305_120000.db", "2026-03-10 10:45:35");
    make("hostel_backup_20261340_120000.db", "2026-03-01 08:00:00");  // no real time in the name
    make("other.db", "2026-03-09 12:00:00");
    const std::string after = util::format_local(std::chrono::system_clock::now() + std::chrono::seconds(1),
                                                 "%Y-%m-%d %H:%M:%S");
    auto h = backup::load_backup_history();
    // Four of the five files count; "other.db" is not a backup name.
    ASSERT_EQ(h.size(), 4u);
    // The dates are text from year down to second, so comparing strings compares times. Equal
    // neighbours are allowed because two backups share one second.
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_GE(h[i - 1].date, h[i].date);  // newest first
    std::map<std::string, backup::BackupEntry> by_name;
    for (const auto& e : h) by_name[e.file_name] = e;
    EXPECT_EQ(by_name["hostel_backup_20260310_105039.db"].date, "2026-03-10 10:50:39");
    EXPECT_EQ(by_name["hostel_backup_20260310_105039_2.db"].date, "2026-03-10 10:50:39");
    EXPECT_EQ(by_name["hostel_backup_20260305_120000.db"].date, "2026-03-05 12:00:00");
    // The file is 10 bytes over 1 MiB, which vanishes when rounded to two decimals.
    EXPECT_EQ(by_name["hostel_backup_20260305_120000.db"].size, "1.00 MB");
    // The one without a time in its name was written during this test (its creation time).
    const std::string unnamed = by_name["hostel_backup_20261340_120000.db"].date;
    EXPECT_GE(unnamed, before);
    EXPECT_LE(unnamed, after);
}

}  // namespace

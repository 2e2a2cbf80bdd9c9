#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "backup/backup.h"
#include "backup/restore.h"
#include "store/settings.h"
#include "support/db_check.h"
#include "support/faults.h"
#include "support/file_size_limit.h"
#include "support/temp_home.h"
#include "util/clock.h"
#include "util/files.h"
#include "util/leftovers.h"
#include "util/paths.h"

using namespace bunkhold;
using namespace bunkhold::test;
namespace fs = std::filesystem;

namespace {

class BackupTest : public AppTest {
protected:
    fs::path make_file(const fs::path& dir, const std::string& name, std::chrono::minutes age) {
        fs::create_directories(dir);
        fs::path p = dir / name;
        std::ofstream(p) << "x";
        auto mtime = std::chrono::file_clock::from_sys(util::now() - age);
        fs::last_write_time(p, std::chrono::time_point_cast<fs::file_time_type::duration>(mtime));
        return p;
    }
};

using std::chrono::minutes;
constexpr minutes DAY{24 * 60};

TEST_F(BackupTest, TheTwoRetentionTestsDiffer) {
    auto now = util::now();
    auto aged = now - (15 * DAY + minutes(1));
    EXPECT_TRUE(backup::is_expired(aged, now, 15, backup::RetentionTest::Manual));
    EXPECT_FALSE(backup::is_expired(aged, now, 15, backup::RetentionTest::Exit));
    EXPECT_FALSE(backup::is_expired(now - (16 * DAY - minutes(1)), now, 15, backup::RetentionTest::Exit));
    EXPECT_TRUE(backup::is_expired(now - 16 * DAY, now, 15, backup::RetentionTest::Exit));
}

TEST_F(BackupTest, BackupIsAByteCopyWithTheDatabasesTimeAndNeverDeletedByItsOwnRun) {
    util::ScopedFixedClock clock("2026-03-05 14:03:09");
    // The database has not changed for a month: the fresh copy carries that old time.
    auto old = std::chrono::file_clock::from_sys(util::now() - 30 * DAY);
    fs::last_write_time(util::main_db_path(), std::chrono::time_point_cast<fs::file_time_type::duration>(old));
    fs::path dir = util::default_backup_dir();
    fs::path stale = make_file(dir, "hostel_backup_20260101_000000.db", 20 * DAY);
    fs::path other = make_file(dir, "notes.db", 400 * DAY);
    fs::path other2 = make_file(dir, "hostel_backup_x.txt", 400 * DAY);

    // Both within the same second: the second gets a suffix instead of replacing the first.
    const char* names[] = {"hostel_backup_20260305_140309.db", "hostel_backup_20260305_140309_2.db"};
    int made = 0;
    for (auto test : {backup::RetentionTest::Manual, backup::RetentionTest::Exit}) {
        auto result = backup::write_backup(test);
        EXPECT_EQ(result.path, dir / names[made++]);
        ASSERT_TRUE(fs::exists(result.path));
        EXPECT_EQ(fs::file_size(result.path), fs::file_size(util::main_db_path()));
        EXPECT_EQ(fs::last_write_time(result.path), fs::last_write_time(util::main_db_path()));
        EXPECT_EQ(fs::status(result.path).permissions() & fs::perms::mask, util::PRIVATE_FILE);
    }
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(other2));
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::mask, util::PRIVATE_DIR);
}

TEST_F(BackupTest, ABackupThatFailsHalfWayLeavesNothingAndSaysWhy) {
    test::exec_main("CREATE TABLE filler (x TEXT)");
    test::exec_main("INSERT INTO filler VALUES (hex(randomblob(300000)))");
    const fs::path dir = util::default_backup_dir();
    fs::create_directories(dir);
    auto outcome = run_with_file_size_limit(fs::file_size(util::main_db_path()) / 2,
                                            [] { backup::write_backup(backup::RetentionTest::Manual); });
    ASSERT_TRUE(outcome.threw);
    EXPECT_NE(outcome.message.find("Not enough disk space"), std::string::npos) << outcome.message;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 0);
    EXPECT_TRUE(backup::load_backup_history().empty());
}

// Killed at each write of its copy, the exit backup leaves its hidden temporary copy; the next start removes
// it from the default and from the configured folder, and nothing else of either.
TEST_F(BackupTest, WhatAKilledBackupLeavesGoesAtTheNextStart) {
    test::exec_main("CREATE TABLE filler (x TEXT)");
    test::exec_main("INSERT INTO filler VALUES (hex(randomblob(150000)))");
    const std::uintmax_t size = fs::file_size(util::main_db_path());
    const fs::path chosen = home->path() / "My Backups";
    const std::map<std::string, std::string> own = {{"hostel_backup_20260301_100000.db", "backup"},
                                                    {"notes.tmp", "n"},
                                                    {".bunkhold-notes.txt", "h"},
                                                    {".photo.jpg.part", "p"},
                                                    {"bunkhold-Ab12Cd.tmp", "b"}};
    for (const fs::path& folder : {util::default_backup_dir(), chosen}) {
        SCOPED_TRACE(folder.string());
        store::save_setting("backup_folder", folder == chosen ? folder.string() : "");
        fs::create_directories(folder);
        for (const auto& [name, bytes] : own) std::ofstream(folder / name) << bytes;
        int kills = 0;
        // A write of the copy is 64 KiB; every one of them, and the last byte, is once the write killed.
        std::vector<std::uintmax_t> limits;
        for (std::uintmax_t at = 0; at < size; at += 1 << 16) limits.push_back(at);
        limits.push_back(size - 1);
        for (const std::uintmax_t limit : limits) {
            SCOPED_TRACE("killed past " + std::to_string(limit) + " bytes");
            ASSERT_TRUE(
                killed_at_file_size(limit, [] { backup::write_backup(backup::RetentionTest::Exit); }));
            ++kills;
            std::map<std::string, std::string> left;
            for (const auto& e : fs::directory_iterator(folder))
                left[e.path().filename().string()] = file_bytes(e.path());
            EXPECT_EQ(left.size(), own.size() + 1);  // the hidden copy
            EXPECT_EQ(backup::remove_interrupted_backups(), 1);
            left.clear();
            for (const auto& e : fs::directory_iterator(folder))
                left[e.path().filename().string()] = file_bytes(e.path());
            EXPECT_EQ(left, own);
        }
        std::cout << "[crash] exit backup into " << folder.filename() << ": " << kills
                  << " kills, every copy left behind removed at start-up, nothing else\n";
    }
}

// Two data folders that chose the same backup folder (a shared or removable drive): the other program's
// start-up sweeps that folder while this one writes its exit backup, and leaves the copy, which then takes
// its name.
TEST_F(BackupTest, ABackupFolderTwoDataFoldersShareKeepsTheCopyBeingWritten) {
    const fs::path shared = home->path() / "Shared Drive" / "Hostel Backups";
    store::save_setting("backup_folder", shared.string());
    std::vector<std::string> seen;
    int swept = -1;
    backup::BackupResult result;
    {
        // The moment the copy is complete and about to take its name.
        AtNextRename other_start([&] {
            for (const auto& e : fs::directory_iterator(shared)) seen.push_back(e.path().filename().string());
            swept = util::remove_interrupted_backup_copies(shared);
        });
        ASSERT_NO_THROW(result = backup::write_backup(backup::RetentionTest::Exit));
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(util::is_temp_copy_name(seen[0])) << seen[0];
    EXPECT_EQ(swept, 0);
    ASSERT_TRUE(fs::exists(result.path));
    EXPECT_TRUE(util::same_content(result.path, util::main_db_path()));
    EXPECT_EQ(std::distance(fs::directory_iterator(shared), fs::directory_iterator()), 1);
}

// The sweep knows the program's temporary copies by the exact name it gives them: ".bunkhold-", the six
// letters or digits of the temporary-file pattern, ".tmp", and the journal SQLite may make beside one. A
// user's own hidden file that merely looks alike stays, in a backup folder the user chose and in the
// database folder alike.
TEST_F(BackupTest, TheSweepTakesOnlyTheNamesOfTheProgramsOwnCopies) {
    const fs::path chosen = home->path() / "Desktop";
    store::save_setting("backup_folder", chosen.string());
    const char* const own[] = {".bunkhold-Ab12Cd.tmp", ".bunkhold-Ab12Cd.tmp-journal", ".bunkhold-000000.tmp",
                               ".bunkhold-zZ9aY0.tmp-journal"};
    const char* const users[] = {
        ".bunkhold-notes.tmp",           // five letters
        ".bunkhold-x.tmp-journal",       // one
        ".bunkhold-.tmp",                // none
        ".bunkhold-Ab12Cde.tmp",         // seven
        ".bunkhold-Ab12Cd-notes.tmp",    // more after the six
        ".bunkhold-Ab 2Cd.tmp",          // a blank among them
        ".bunkhold-Ab-2Cd.tmp",          // signs the pattern never uses
        ".bunkhold-Ab_2Cd.tmp",
        ".bunkhold-Ab.2Cd.tmp",
        ".bunkhold-Äb12C.tmp",           // six bytes, not six letters
        ".bunkhold-Ab12Cd.tmp-journal.tmp",
        ".bunkhold-Ab12Cd.tmp.tmp",
    };
    struct Sweep {
        const char* name;
        fs::path folder;
        int (*run)();
    };
    const Sweep sweeps[] = {{"chosen backup folder", chosen, backup::remove_interrupted_backups},
                            {"database folder", util::database_dir(), util::remove_interrupted_copies}};
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        fs::create_directories(sweep.folder);
        std::vector<fs::path> swept, kept;
        // Names the program really made, each with a journal beside it.
        for (int i = 0; i < 20; ++i) {
            const fs::path made = util::copy_to_temp(util::main_db_path(), sweep.folder, false);
            const fs::path journal = made.string() + "-journal";
            std::ofstream(journal) << "j";
            swept.insert(swept.end(), {made, journal});
        }
        for (const char* name : own) swept.push_back(sweep.folder / name);
        for (const char* name : users) kept.push_back(sweep.folder / name);
        for (const auto& list : {swept, kept})
            for (const fs::path& p : list)
                if (!fs::exists(p)) std::ofstream(p) << "x";

        EXPECT_EQ(sweep.run(), int(swept.size()));
        for (const fs::path& p : swept) EXPECT_FALSE(fs::exists(p)) << p;
        for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    }
}

TEST_F(BackupTest, RetentionOutsideItsRangeFallsBackToFifteenDays) {
    fs::path dir = util::default_backup_dir();
    for (const char* stored : {"0", "-1", "91", "100000"}) {
        for (auto test : {backup::RetentionTest::Manual, backup::RetentionTest::Exit}) {
            SCOPED_TRACE(stored);
            store::save_setting("backup_retention", stored);
            fs::path recent = make_file(dir, "hostel_backup_20200101_000000.db", 10 * DAY);
            fs::path old = make_file(dir, "hostel_backup_20200101_000001.db", 17 * DAY);
            // The database has not changed for longer than any retention: its copy is old from birth.
            auto aged = std::chrono::file_clock::from_sys(util::now() - 200 * DAY);
            fs::last_write_time(util::main_db_path(),
                                std::chrono::time_point_cast<fs::file_time_type::duration>(aged));
            auto result = backup::write_backup(test);
            EXPECT_TRUE(fs::exists(result.path));
            EXPECT_TRUE(fs::exists(recent));
            EXPECT_FALSE(fs::exists(old));
            fs::remove(result.path);
            fs::remove(recent);
        }
    }
}

TEST_F(BackupTest, FolderSettingAndBadRetention) {
    fs::path chosen = home->path() / "elsewhere" / "Bunkhold Backups";
    store::save_setting("backup_folder", "  " + chosen.string() + "  ");
    EXPECT_EQ(backup::get_configured_backup_dir(), chosen);
    fs::path stale = make_file(chosen, "hostel_backup_20200101_000000.db", 400 * DAY);

    store::save_setting("backup_retention", "ten");
    EXPECT_THROW(backup::write_backup(backup::RetentionTest::Manual), std::exception);
    EXPECT_EQ(backup::list_backups(chosen).size(), 2u);  // the copy was made and nothing deleted
    EXPECT_TRUE(fs::exists(stale));

    store::save_setting("backup_folder", "   ");
    EXPECT_EQ(backup::get_configured_backup_dir(), util::default_backup_dir());
}

}  // namespace

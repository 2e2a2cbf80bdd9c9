/*
 * Tests loading and saving of the backup and log retention settings. A save checks the ranges,
 * then makes the backup folder, and only then writes the keys, so a failure at either early stage
 * must leave the settings untouched. The tests look at the store and at the disk to confirm this.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/app_settings.h"
#include "store/settings.h"
#include "support/temp_home.h"
#include "util/paths.h"

using namespace bunkhold;

namespace {

class AppSettingsTest : public test::AppTest {};

TEST_F(AppSettingsTest, DefaultsWhenNothingIsStored) {
    auto s = settings::load_app_settings();
    EXPECT_FALSE(s.auto_backup);
    EXPECT_EQ(s.log_retention, "90");
    EXPECT_EQ(s.backup_retention, "15");
    EXPECT_EQ(s.backup_folder, util::default_backup_dir().string());
}

TEST_F(AppSettingsTest, RetentionsOutsideTheirRangesAreRefusedAndNothingIsWritten) {
    // Values just outside the limits, or not whole numbers. The log retention runs from 7 to 365
    // and the backup retention from 1 to 90; the next test saves those four end values.
    struct Case {
        const char *log, *backup;
    } refused[] = {{"6", "15"}, {"366", "15"}, {"abc", "15"}, {"30.5", "15"}, {"", "15"},
                   {"90", "0"}, {"90", "91"},  {"90", "-1"},  {"90", "1e2"}};
    const auto folder = home->path() / "elsewhere";
    for (const auto& c : refused) {
        EXPECT_THROW(settings::save_app_settings(true, c.log, c.backup, folder.string()),
                     settings::ValidationError)
            << c.log << " / " << c.backup;
    }
    // The second argument comes back when the key is absent, so none proves that nothing was
    // written.
    EXPECT_EQ(store::load_setting("log_retention", "none"), "none");
    EXPECT_EQ(store::load_setting("auto_backup", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(AppSettingsTest, SavesAllKeysCreatesTheFolderAndKeepsTheStoredFolderWhenBlank) {
    const auto folder = home->path() / "a" / "b";
    auto saved = settings::save_app_settings(true, "7", "1", "  " + folder.string() + " ");
    EXPECT_EQ(saved.folder, folder.string());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    auto s = settings::load_app_settings();
    EXPECT_TRUE(s.auto_backup);
    EXPECT_EQ(s.log_retention, "7");
    EXPECT_EQ(s.backup_retention, "1");
    EXPECT_EQ(s.backup_folder, folder.string());

    // A blank folder means keep the stored one, not go back to the default, as the last check
    // shows.
    settings::save_app_settings(false, "365", "90", "   ");
    s = settings::load_app_settings();
    EXPECT_FALSE(s.auto_backup);
    EXPECT_EQ(s.log_retention, "365");
    EXPECT_EQ(s.backup_folder, folder.string());
}

TEST_F(AppSettingsTest, AFolderThatCannotBeCreatedWritesNothing) {
    // An ordinary file where a parent folder would have to be, so creating sub beneath it must
    // fail.
    const auto blocker = home->path() / "file";
    { std::ofstream(blocker) << "x"; }
    EXPECT_THROW(settings::save_app_settings(true, "30", "10", (blocker / "sub").string()), std::exception);
    EXPECT_EQ(store::load_setting("auto_backup", "none"), "none");
}

TEST(BackupFolderIn, AppendsTheFolderName) {
    EXPECT_EQ(settings::backup_folder_in("/data"), "/data/Bunkhold Backups");
}

}  // namespace

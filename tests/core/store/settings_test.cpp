/*
 * Reads a setting before the database exists, after its creation and after two saves, showing that
 * a read returns the caller's default without creating app_settings, and that a repeated save
 * replaces the value.
 */
#include <gtest/gtest.h>

#include "store/db.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/temp_home.h"

using namespace bunkhold;

namespace {

TEST(Settings, LoadSettingNeverCreatesTheTableAndFallsBack) {
    test::TempHome home;
    EXPECT_EQ(store::load_setting("auto_backup", "0"), "0");  // no file at all
    store::initialize_database();
    EXPECT_EQ(store::load_setting("auto_backup", "0"), "0");
    {
        auto db = store::connect_db();
        EXPECT_FALSE(store::table_exists(db, "app_settings"));
    }
    store::save_setting("auto_backup", "1");
    store::save_setting("auto_backup", "2");  // upsert replaces
    EXPECT_EQ(store::load_setting("auto_backup", "0"), "2");
}

}  // namespace
